// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/scene_view.h"

namespace fc {

SceneView& Scene() {
  static SceneView view;
  return view;
}

}  // namespace fc
