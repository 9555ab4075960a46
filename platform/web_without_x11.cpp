// What the X11 files give the window loop, in the browser, which has no X
// display: no X screen to ask for its depth, no X window to place by hand,
// no X connection to lose.
#include "platform/display_loss.h"
#include "platform/screen_colours.h"
#include "platform/x11_window_place.h"

namespace fc {

int X11ScreenDepth() { return 0; }

bool PlaceWindowWithoutManager(SDL_Window*, int, int, int, int) { return false; }

void InstallDisplayLossExit() {}

}  // namespace fc
