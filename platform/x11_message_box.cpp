// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11_message_box.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>

#include "platform/shutdown_signals.h"

namespace fc {

namespace {

constexpr size_t kBoxColumns = 64;
constexpr int kPadding = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kSignalLookMs = 100;

struct BoxLayout {
  int width = 0, height = 0, lineHeight = 0, ascent = 0;
  int buttonX = 0, buttonY = 0;
};

void Draw(Display* d, Window w, GC gc, XFontStruct* font, const std::vector<std::string>& lines,
          const BoxLayout& box) {
  XClearWindow(d, w);
  int y = kPadding + box.ascent;
  for (const std::string& line : lines) {
    XDrawString(d, w, gc, kPadding, y, line.data(), int(line.size()));
    y += box.lineHeight;
  }
  XDrawRectangle(d, w, gc, box.buttonX, box.buttonY, kButtonWidth, kButtonHeight);
  const int okWidth = XTextWidth(font, "OK", 2);
  XDrawString(d, w, gc, box.buttonX + (kButtonWidth - okWidth) / 2,
              box.buttonY + (kButtonHeight + box.ascent - font->descent) / 2, "OK", 2);
  XFlush(d);
}

bool OnButton(const BoxLayout& box, int x, int y) {
  return x >= box.buttonX && x <= box.buttonX + kButtonWidth && y >= box.buttonY &&
         y <= box.buttonY + kButtonHeight;
}

// True when the event closes the box.
bool Closes(const XEvent& event, Atom deleteWindow, const BoxLayout& box) {
  switch (event.type) {
    case KeyPress: {
      XKeyEvent key = event.xkey;
      const KeySym sym = XLookupKeysym(&key, 0);
      return sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space;
    }
    case ButtonRelease: return event.xbutton.button == Button1 && OnButton(box, event.xbutton.x, event.xbutton.y);
    case ClientMessage: return Atom(event.xclient.data.l[0]) == deleteWindow;
    default: return false;
  }
}

}  // namespace

std::vector<std::string> WrapBoxText(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line;
    size_t at = start;
    while (at < end) {
      size_t blank = text.find(' ', at);
      if (blank == std::string::npos || blank > end) blank = end;
      const std::string word = text.substr(at, blank - at);
      if (!line.empty() && line.size() + 1 + word.size() > columns) {
        lines.push_back(line);
        line.clear();
      }
      if (!word.empty()) line += (line.empty() ? "" : " ") + word;
      at = blank + 1;
    }
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

bool ShowX11MessageBox(const std::string& caption, const std::string& text) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const int screen = DefaultScreen(d);
  XFontStruct* loaded = XLoadQueryFont(d, "-misc-fixed-medium-r-normal--18-*-*-*-*-*-iso8859-1");
  if (!loaded) loaded = XLoadQueryFont(d, "9x15");
  if (!loaded) loaded = XLoadQueryFont(d, "fixed");
  XFontStruct* font = loaded ? loaded : XQueryFont(d, XGContextFromGC(DefaultGC(d, screen)));
  if (!font) {
    XCloseDisplay(d);
    return false;
  }

  const std::vector<std::string> lines = WrapBoxText(text, kBoxColumns);
  BoxLayout box;
  box.ascent = font->ascent;
  box.lineHeight = font->ascent + font->descent + 2;
  int textWidth = kButtonWidth;
  for (const std::string& line : lines) textWidth = std::max(textWidth, XTextWidth(font, line.data(), int(line.size())));
  box.width = textWidth + 2 * kPadding;
  box.buttonX = (box.width - kButtonWidth) / 2;
  box.buttonY = kPadding + int(lines.size()) * box.lineHeight + kPadding;
  box.height = box.buttonY + kButtonHeight + kPadding;

  const unsigned long black = BlackPixel(d, screen), white = WhitePixel(d, screen);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), (DisplayWidth(d, screen) - box.width) / 2,
                                       (DisplayHeight(d, screen) - box.height) / 2, unsigned(box.width),
                                       unsigned(box.height), 1, white, black);
  XStoreName(d, w, caption.c_str());
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->min_width = hints->max_width = box.width;
    hints->min_height = hints->max_height = box.height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &deleteWindow, 1);
  XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonReleaseMask);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, gc, white);
  XSetBackground(d, gc, black);
  XSetFont(d, gc, font->fid);
  XMapRaised(d, w);
  XFlush(d);

  bool done = false;
  while (!done && PendingShutdownSignal() == 0) {
    while (!done && XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == Expose && event.xexpose.count == 0) Draw(d, w, gc, font, lines, box);
      done = Closes(event, deleteWindow, box);
    }
    if (done) break;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, kSignalLookMs);
  }

  XFreeGC(d, gc);
  XDestroyWindow(d, w);
  if (loaded) XFreeFont(d, loaded);
  else XFreeFontInfo(nullptr, font, 1);
  XCloseDisplay(d);
  return true;
}

}  // namespace fc
