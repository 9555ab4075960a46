// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11_window_place.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fc {

namespace {

bool g_badWindow = false;

int NoteBadWindow(Display*, XErrorEvent*) {
  g_badWindow = true;
  return 0;
}

// The window that a property of `window` names (a WINDOW-typed property
// with one item), or None.
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return named;
}

bool ListsAtom(Display* display, Window window, Atom property, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_ATOM && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

// An EWMH window manager names a window of its own on the root window and
// on that window itself; a manager that died leaves the root's name to a
// window that is gone.
bool FullscreenManagerRuns(Display* display, Window root) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || supported == None || fullscreen == None) return false;
  const Window manager = WindowProperty(display, root, check);
  if (manager == None) return false;
  g_badWindow = false;
  XErrorHandler previous = XSetErrorHandler(NoteBadWindow);
  const Window named = WindowProperty(display, manager, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !g_badWindow && named == manager && ListsAtom(display, root, supported, fullscreen);
}

}  // namespace

bool PlaceWindowWithoutManager(SDL_Window* window, int x, int y, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  if (FullscreenManagerRuns(display, DefaultRootWindow(display))) return false;
  XMoveResizeWindow(display, info.info.x11.window, x, y, unsigned(width), unsigned(height));
  XFlush(display);
  return true;
}

}  // namespace fc
