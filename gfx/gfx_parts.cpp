// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/gfx_parts.h"

#include <atomic>

namespace fc {

namespace {
GfxParts& DefaultParts() {
  // Never destroyed: the odd-width exit may run while its lock is held, and
  // images may still point at its surfaces while the process winds down.
  static GfxParts* parts = new GfxParts();
  return *parts;
}

std::atomic<GfxParts*> g_bound{nullptr};
}  // namespace

void BindGfx(GfxParts* parts) { g_bound.store(parts, std::memory_order_release); }

GfxParts& BoundGfx() {
  GfxParts* parts = g_bound.load(std::memory_order_acquire);
  return parts ? *parts : DefaultParts();
}

}  // namespace fc
