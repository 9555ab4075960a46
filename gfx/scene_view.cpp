/*
 * Holds the one SceneView, built on the first Scene() call.
 */
#include "gfx/scene_view.h"

namespace fc {

SceneView& Scene() {
  static SceneView view;
  return view;
}

}  // namespace fc
