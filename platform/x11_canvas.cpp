// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11_canvas.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace fc {

struct X11Canvas::Impl {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  int completionType = -1;  // -1: no shared memory
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool attached = false;
  std::vector<uint32_t> heap;  // the image's pixels without shared memory
};

namespace {

// Set by the error handler that stands in while the memory is attached.
bool g_attachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
  g_attachFailed = true;
  return 0;
}

Bool IsCompletion(Display*, XEvent* event, XPointer type) {
  return event->type == *reinterpret_cast<int*>(type) ? True : False;
}

}  // namespace

X11Canvas::X11Canvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<X11Canvas> X11Canvas::Open(SDL_Window* window, std::string& why) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    why = "the window is not an X11 window";
    return nullptr;
  }
  const char* name = XDisplayString(info.info.x11.display);
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(name);
  if (!impl->display) {
    why = std::string("a second connection to ") + (name ? name : "the display") + " was refused";
    return nullptr;
  }
  impl->window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(impl->display, impl->window, &attributes) || !attributes.visual) {
    XCloseDisplay(impl->display);
    why = "the window's visual is unknown";
    return nullptr;
  }
  const Visual* v = attributes.visual;
  // SDL may choose a DirectColor visual; its pixels are laid out the same.
  if ((v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "the window's visual is not XRGB TrueColor or DirectColor (class %d, masks %lx %lx %lx)",
                  v->c_class, v->red_mask, v->green_mask, v->blue_mask);
    why = detail;
    XCloseDisplay(impl->display);
    return nullptr;
  }
  impl->visual = attributes.visual;
  impl->depth = attributes.depth;
  impl->gc = XCreateGC(impl->display, impl->window, 0, nullptr);
  XSetGraphicsExposures(impl->display, impl->gc, False);
  if (XShmQueryExtension(impl->display)) impl->completionType = XShmGetEventBase(impl->display) + ShmCompletion;
  return std::unique_ptr<X11Canvas>(new X11Canvas(std::move(impl)));
}

X11Canvas::~X11Canvas() {
  DropImage();
  if (impl_->gc) XFreeGC(impl_->display, impl_->gc);
  XCloseDisplay(impl_->display);
}

void X11Canvas::DropImage() {
  Impl& x = *impl_;
  if (!x.image) return;
  // The server may still be reading the memory.
  Pixels();
  if (x.attached) {
    XShmDetach(x.display, &x.shm);
    XSync(x.display, False);
    shmdt(x.shm.shmaddr);
    x.attached = false;
  }
  x.image->data = nullptr;  // never XDestroyImage's to free
  XDestroyImage(x.image);
  x.image = nullptr;
  x.heap = {};
  pixels_ = nullptr;
  pitchBytes_ = 0;
  width_ = height_ = 0;
  shared_ = false;
}

bool X11Canvas::Resize(int width, int height, std::string& error) {
  DropImage();
  Impl& x = *impl_;
  if (width <= 0 || height <= 0) {
    error = "the window has no size";
    return false;
  }
  if (x.completionType >= 0) {
    x.image = XShmCreateImage(x.display, x.visual, unsigned(x.depth), ZPixmap, nullptr, &x.shm, unsigned(width),
                              unsigned(height));
    if (x.image && x.image->bits_per_pixel == 32) {
      x.shm.shmid = shmget(IPC_PRIVATE, size_t(x.image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
      void* at = x.shm.shmid >= 0 ? shmat(x.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (at != reinterpret_cast<void*>(-1)) {
        x.shm.shmaddr = x.image->data = static_cast<char*>(at);
        x.shm.readOnly = False;
        // A server on another machine refuses the memory with an error,
        // which would otherwise end the process.
        g_attachFailed = false;
        XErrorHandler previous = XSetErrorHandler(NoteAttachError);
        const Status status = XShmAttach(x.display, &x.shm);
        XSync(x.display, False);
        XSetErrorHandler(previous);
        x.attached = status && !g_attachFailed;
        if (!x.attached) shmdt(at);
      }
      // Freed once both sides have let go of it.
      if (x.shm.shmid >= 0) shmctl(x.shm.shmid, IPC_RMID, nullptr);
    }
    if (!x.attached) {
      if (x.image) {
        x.image->data = nullptr;
        XDestroyImage(x.image);
        x.image = nullptr;
      }
      x.completionType = -1;  // not tried again
    }
  }
  if (!x.image) {
    x.heap.assign(size_t(width) * size_t(height), 0);
    x.image = XCreateImage(x.display, x.visual, unsigned(x.depth), ZPixmap, 0, reinterpret_cast<char*>(x.heap.data()),
                           unsigned(width), unsigned(height), 32, width * 4);
  }
  if (!x.image || x.image->bits_per_pixel != 32 || x.image->byte_order != LSBFirst) {
    DropImage();
    error = "the X server takes no 32-bit XRGB image";
    return false;
  }
  pixels_ = reinterpret_cast<uint32_t*>(x.image->data);
  pitchBytes_ = size_t(x.image->bytes_per_line);
  width_ = width;
  height_ = height;
  shared_ = x.attached;
  return true;
}

uint32_t* X11Canvas::Pixels() {
  Impl& x = *impl_;
  if (!x.image) return nullptr;
  if (putPending_) {
    XEvent event;
    XIfEvent(x.display, &event, IsCompletion, reinterpret_cast<XPointer>(&x.completionType));
    putPending_ = false;
    // Nothing else is asked for here; whatever the server sends every
    // client (a keyboard mapping change) is dropped.
    while (XEventsQueued(x.display, QueuedAlready) > 0) XNextEvent(x.display, &event);
  }
  return pixels_;
}

bool X11Canvas::Put(const CanvasRect* rects, size_t count) {
  Impl& x = *impl_;
  if (!x.image) return false;
  size_t last = count;  // the last rectangle with pixels in it
  for (size_t i = 0; i < count; ++i)
    if (rects[i].width > 0 && rects[i].height > 0) last = i;
  if (last == count) return true;
  for (size_t i = 0; i <= last; ++i) {
    const CanvasRect& r = rects[i];
    if (r.width <= 0 || r.height <= 0) continue;
    if (shared_) {
      // Only the last put of a present reports back.
      XShmPutImage(x.display, x.window, x.gc, x.image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height),
                   i == last ? True : False);
    } else {
      XPutImage(x.display, x.window, x.gc, x.image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height));
    }
  }
  putPending_ = shared_;
  XFlush(x.display);
  return true;
}

}  // namespace fc
