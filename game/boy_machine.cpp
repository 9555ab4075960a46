// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boy_machine.h"

#include "core/frame_size.h"
#include "game/boy_moves.h"
#include "game/game_session.h"
#include "game/play_scene.h"

namespace fc {

using namespace boy;

namespace {

constexpr uint32_t kSideRange = 140;
constexpr uint32_t kJumpUpSpeed = 20;
constexpr uint32_t kJumpUpTicks = 7;
constexpr uint32_t kHighJumpSpeed = 35;
constexpr uint32_t kHighJumpTicks = 18;
// A right side jump from standing needs this much room before the world's
// right edge.
constexpr uint32_t kRightEdgeRoom = 12;
// The mirrored air boxes sit this much further left.
constexpr int32_t kAirMirrorShift = 10;
// Below the view's top the falling boy pulls the camera down with him.
constexpr uint32_t kFallFollowBand = 68;
constexpr uint32_t kScreenHeight = kFrameHeight;
constexpr uint32_t kScreenWidth = kFrameWidth;
constexpr uint32_t kHalfScreen = kScreenWidth / 2;

// Combined with Ground this gives exactly StandLeft or StandRight, which is how walks, squats and
// jumps return to standing.
uint32_t Facing(uint32_t state) { return state & (Left | Right); }

// Turning round shifts the boy by half a frame. At either edge of the world
// that would take him past it (a squat turned round at the right edge
// would), so the shift stops at the edge: x 0 on the left, the walking
// limit on the right.
uint32_t LessBy(uint32_t value, uint32_t by) { return value > by ? value - by : 0; }
uint32_t MoreBy(uint32_t value, uint32_t by, uint32_t limit) { return value + by < limit ? value + by : limit; }

}  // namespace

void BoyMachine::Select(uint32_t newStrip, uint32_t newFrame) {
  strip = newStrip;
  frame = newFrame;
}

void BoyMachine::StandPose() {
  if (FacingLeft()) {
    // The left strip is the right one mirrored as a whole, so its order is reversed: standing is
    // frame 0 facing right and frame 1 facing left.
    Select(StripStayLeft, 1);
  } else {
    Select(StripStayRight, 0);
  }
}

void BoyMachine::SquatPose() {
  if (FacingLeft()) {
    Select(StripStayLeft, 0);
  } else {
    Select(StripStayRight, 1);
  }
}

void BoyMachine::Reset(const GameSession& s) {
  // The walking strip is selected only for its size: the default width 173 gives x = 320 - 86 =
  // 234. StandPose then picks the real picture and needs the new state for the facing.
  Select(StripWalkRight, 5);
  x = kHalfScreen - FrameWidth() / 2;
  y = s.GroundY - FrameHeight();
  state = StandRight;
  StandPose();
  butterfliesToTest = 10;
  motionTimer = 0;
}

void BoyMachine::NoteScreenX(const GameSession& s) {
  const uint32_t w = FrameWidth();
  if (x < s.CameraX) {
    // Wholly left of the view, the old screenX stays. Partly cut off at the left edge, he counts
    // as being at 0.
    if (x + w < s.CameraX) return;
    screenX = 0;
  } else {
    if (x > s.CameraX + s.ViewWidth) return;
    screenX = x - s.CameraX;
  }
}

void BoyMachine::Step(GameSession& s, PlayScene& scene) {
  const uint32_t now = s.FrameTime;
  const CommandMove command = MoveOf(s.BoyCommand);
  const MoveRow* move = FindMove(state, s.BoyCommand, afterWalk != 0);
  if (command.endsAfterWalk) afterWalk = 0;
  if (command.consumed) s.BoyCommand = cmd::None;
  if (!move) {
    Idle(s, scene);
    return;
  }
  const uint32_t side = command.side != 0 ? command.side : Facing(state);
  const bool left = side == Left;
  const uint16_t effects = move->effects;

  // Moves that find no room do nothing at all.
  if ((effects & kRoomAhead) && !left && x + FrameWidth() + 10 > s.WorldWidth - kRightEdgeRoom) return;
  uint32_t range = 0;
  if (move->launch == Launch::SideJump) {
    sideStep = 10;
    range = SideJumpRange(s, left);
    if (range < 10) return;
  }

  const uint32_t fromHeight = FrameHeight();
  if (effects & kStandUp) y -= squatDrop;
  if (move->nextState != kKeepState) state = move->nextState | side;
  state |= move->addState;
  if (move->strip != kKeepStrip) Select(move->strip + (left ? 1u : 0u), move->frame[left ? 1 : 0]);
  if (effects & kFeetKept) y = y + fromHeight - FrameHeight();
  if (effects & kFeetOnWalkLine) y = y + strips[StripWalkRight].height - FrameHeight();
  if (effects & kCrouch) y += squatDrop;
  if (effects & kHalfTurn) {
    // The walking limit: the last x at which a walking frame ends inside the world.
    const uint32_t walkWidth = strips[StripWalkRight].width;
    const uint32_t rightLimit = s.WorldWidth > walkWidth + 1 ? s.WorldWidth - walkWidth - 1 : 0;
    x = left ? LessBy(x, FrameWidth() / 2) : MoreBy(x, FrameWidth() / 2, rightLimit);
  }
  if (effects & kTimerZero) animationTimer = 0;
  if (effects & kTimerNow) animationTimer = now;
  if (effects & kConsume) s.BoyCommand = cmd::None;

  switch (move->launch) {
    case Launch::None: break;
    case Launch::UpJump:
      motionTimer = 0;
      verticalSpeed = kJumpUpSpeed;
      phaseTicks = ticksLeft = kJumpUpTicks;
      break;
    case Launch::HighJump:
      motionTimer = 0;
      verticalSpeed = kHighJumpSpeed;
      phaseTicks = ticksLeft = kHighJumpTicks;
      break;
    case Launch::SideJump:
      sideRange = range;
      sideTarget = left ? x - range : x + range;
      break;
  }

  switch (move->then) {
    case Then::Nothing: break;
    case Then::WalkStep:
      if (left) {
        WalkStepLeft(s);
      } else {
        WalkStepRight(s);
      }
      break;
    case Then::Tick: Tick(s, scene); break;
    case Then::SweepTick: GroundSweepTick(s, scene); break;
  }
  if (effects & kNetCue) scene.PlayCue("NetFlipping");
}

// How far a side jump from here goes: 140 px, less where the world ends
// sooner; under 10 px he does not jump.
uint32_t BoyMachine::SideJumpRange(const GameSession& s, bool left) const {
  if (left) return x < kSideRange ? x : kSideRange;
  const uint32_t w = FrameWidth();
  if (x + w + kSideRange <= s.WorldWidth) return kSideRange;
  return x + w < s.WorldWidth ? s.WorldWidth - x - w : 0;
}

void BoyMachine::Idle(GameSession& s, PlayScene& scene) {
  const uint32_t now = s.FrameTime;
  switch (state) {
    case StandLeft:
    case StandRight:
      // The window is checked only here, while he idles. The unsigned difference stays right even
      // when the clock wraps.
      if (afterWalk && now - animationTimer >= afterWalkWindow) afterWalk = 0;
      return;
    case WalkLeft:
    case WalkRight:
      // The walk stops in the first frame without its key; Up may still
      // turn it into a side jump for a moment.
      state = Ground | Facing(state);
      StandPose();
      afterWalk = 1;
      animationTimer = now;
      return;
    case SquatLeft:
    case SquatRight:
      // Counted from the start of the squat, not from the release of Down: after a hold longer
      // than squatHold he stands up in the first idle frame.
      if (now - animationTimer >= squatHold) {
        y -= squatDrop;
        state = Ground | Facing(state);
        StandPose();
      }
      return;
    case SweepLeft:
    case SweepRight:
      GroundSweepTick(s, scene);
      return;
    default:
      if (InJump()) Tick(s, scene);
      return;
  }
}

void BoyMachine::WalkStepLeft(GameSession& s) {
  const uint32_t now = s.FrameTime;
  if (now - animationTimer < walkInterval) return;
  // Leaving before the timer and frame change keeps his legs still at the world's edge.
  if (x == 0) return;
  animationTimer = now;
  x = x > walkStep ? x - walkStep : 0;
  FollowLeft(s, walkStep);
  // Frames count down because the mirrored strip runs backwards; this shows the same sequence of
  // steps as counting up does facing right.
  frame = frame == 0 ? strips[strip].frames - 1 : frame - 1;
}

void BoyMachine::WalkStepRight(GameSession& s) {
  const uint32_t now = s.FrameTime;
  if (now - animationTimer < walkInterval) return;
  const uint32_t w = FrameWidth();
  if (x + w >= s.WorldWidth - 1) return;
  animationTimer = now;
  x += walkStep;
  if (x > s.WorldWidth - w - 1) x = s.WorldWidth - w - 1;
  FollowRight(s, walkStep);
  frame = frame + 1 >= strips[strip].frames ? 0 : frame + 1;
}

// The camera keeps the boy near the middle of the screen while there is
// world to show on the side he walks to, and stops at the world's edges.
void BoyMachine::FollowLeft(GameSession& s, uint32_t step) {
  const uint32_t half = FrameWidth() / 2;
  const uint32_t c = kHalfScreen - half;
  const bool inner = x >= c && x + kHalfScreen <= s.WorldWidth - half - 1;
  // With a walking frame c is 320 - 86 = 234. The second condition keeps the camera going once he
  // is too near the edge for inner, until CameraX reaches 0.
  if (screenX <= c && (inner || (s.CameraX > 0 && s.CameraX < kHalfScreen))) {
    s.CameraMoved = 1;
    s.CameraX = s.CameraX > step ? s.CameraX - step : 0;
  }
}

void BoyMachine::FollowRight(GameSession& s, uint32_t step) {
  const uint32_t half = FrameWidth() / 2;
  const uint32_t c = kHalfScreen - half;
  const bool inner = x >= c && x + kHalfScreen <= s.WorldWidth - half - 1;
  if (screenX >= c &&
      (inner || (s.CameraX + kScreenWidth < s.WorldWidth - 1 && s.CameraX > kHalfScreen))) {
    s.CameraMoved = 1;
    s.CameraX += step;
    // Stops at WorldWidth - 641, for example 639 in a world 1280 wide. The world must be wider
    // than the screen, or this unsigned subtraction wraps.
    if (s.CameraX + kScreenWidth > s.WorldWidth - 1) s.CameraX = s.WorldWidth - kScreenWidth - 1;
  }
}

void BoyMachine::Tick(GameSession& s, PlayScene& scene) {
  const uint32_t now = s.FrameTime;
  if (now - animationTimer <= motionInterval) return;
  animationTimer = now;
  if (state & Sweep) AdvanceAirSweep(s, scene);
  // Movement has its own timer because AirSweepStart clears animationTimer: the net may advance
  // early, but he gets no extra step of flight from it.
  if (now - motionTimer < motionInterval) return;
  motionTimer = now;

  const uint32_t w = FrameWidth();
  const uint32_t h = FrameHeight();
  // Side jumps ignore Rising and Falling here; x against the halfway point decides between up and
  // down, so a sweep that ends early doesn't change the path.
  if (state & Moving) {
    const uint32_t rise = sideStep * 3 / 2;
    if (state & Left) {
      x = x >= sideStep ? x - sideStep : sideStep - x;
      FollowLeft(s, sideStep);
      if (x > sideTarget + sideRange / 2 && x > sideStep) {
        y -= rise;
      } else if (y + h < s.GroundY) {
        y += rise;
      } else {
        Land();
      }
    } else {
      x += sideStep;
      if (x > s.WorldWidth - w - 1) x = s.WorldWidth - w - 1;
      FollowRight(s, sideStep);
      if (x < sideTarget - sideRange / 2 && x + w < s.WorldWidth - 1) {
        y -= rise;
      } else if (y + h < s.GroundY) {
        y += rise;
      } else {
        Land();
      }
    }
    return;
  }

  if (state & Rising) {
    // The turn at the top takes one tick without movement. The fall then gets as many steps as the
    // rise had.
    if (ticksLeft == 0) {
      ticksLeft = phaseTicks;
      state = (state & ~Rising) | Falling;
      return;
    }
    y -= verticalSpeed;
    if (y <= s.CameraY && s.CameraY > 0) {
      s.CameraY = s.CameraY > verticalSpeed ? s.CameraY - verticalSpeed : 0;
      s.CameraMoved = 1;
    }
    // After the last step of a high jump the speed goes from 1 to -1, held as a wrapped unsigned
    // value. The fall adds gravity before moving, so it starts at 1 again and repeats the rise in
    // reverse.
    verticalSpeed -= gravity;
    ticksLeft -= 1;
    return;
  }

  if (state & Falling) {
    if (ticksLeft == 0) {
      Land();
      s.BoyCommand = cmd::None;
      return;
    }
    verticalSpeed += gravity;
    y += verticalSpeed;
    if (y <= s.CameraY + kFallFollowBand && s.CameraY + verticalSpeed + kScreenHeight < s.WorldHeight - 1) {
      s.CameraY += verticalSpeed;
    } else {
      // Out of the band, or with no room left to scroll, the camera goes straight to the bottom of
      // the world. WorldHeight must be at least the screen height, or this wraps.
      s.CameraY = s.WorldHeight - kScreenHeight;
    }
    s.CameraMoved = 1;
    ticksLeft -= 1;
  }
}

void BoyMachine::EndAirSweep() {
  state &= ~Sweep;
  // A sweep that ends on the way up turns the jump into a fall as long as
  // the rise so far, so he still comes down on the ground line.
  if (state & Rising) {
    // Six steps into a high jump 12 of 18 are left, so the fall gets 18 - 12 = 6 steps.
    ticksLeft = phaseTicks - ticksLeft;
    state = (state & ~Rising) | Falling;
  }
}

void BoyMachine::AdvanceAirSweep(GameSession& s, PlayScene& scene) {
  if (FacingLeft()) {
    if (frame == 0) {
      EndAirSweep();
      Select(strip, 5);
    } else {
      Select(strip, frame - 1);
    }
    uint32_t box;
    if (strip == StripJumpRight) {
      box = (frame >= 1 && frame <= 3) ? 0 : frame == 4 ? 1 : 2;
    } else {
      // The frame has already moved on, so a sweep to the left tests box 0 at frames 4, 3 and 2,
      // box 1 at frame 1, and box 2 at frame 0 and at the closing frame 5.
      box = (frame >= 2 && frame <= 4) ? 0 : frame == 1 ? 1 : 2;
    }
    CatchLoop(s, scene, box);
  } else {
    if (frame >= 5) {
      EndAirSweep();
      Select(strip, 0);
    } else {
      Select(strip, frame + 1);
    }
    if (frame == 3) CatchLoop(s, scene, 0);
  }
}

void BoyMachine::GroundSweepTick(GameSession& s, PlayScene& scene) {
  const uint32_t now = s.FrameTime;
  if (now - animationTimer < sweepInterval) return;
  const uint32_t walkHeight = strips[StripWalkRight].height;
  if (FacingLeft()) {
    if (frame > 0) {
      Select(StripSweepLeft, frame - 1);
    } else {
      // FrameHeight still means the sweep frame here; StandPose must come after this line.
      y = y + FrameHeight() - walkHeight;
      state = StandLeft;
      StandPose();
    }
  } else {
    if (frame < 5) {
      Select(StripSweepRight, frame + 1);
    } else {
      y = y + FrameHeight() - walkHeight;
      state = StandRight;
      StandPose();
    }
  }
  uint32_t box;
  if (strip == StripSweepRight) {
    // The frame advances before the test, so facing right frame 1 uses box 0, frames 2 and 3 box
    // 1, and frames 4 and 5 box 2.
    box = frame <= 1 ? 0 : frame <= 3 ? 1 : 2;
  } else {
    box = frame >= 4 ? 0 : frame >= 2 ? 1 : 2;
  }
  CatchLoop(s, scene, box);
  animationTimer = now;
}

void BoyMachine::Land() {
  // Reads the height of the jump frame, so it has to run before StandPose changes the strip.
  y = y + FrameHeight() - strips[StripStayRight].height;
  state = Ground | Facing(state);
  StandPose();
}

int32_t BoyMachine::FindHit(PlayScene& scene, const CatchBox& box, bool ground, uint32_t first) const {
  // Widened to signed 64 bits so that unsigned positions and signed box offsets mix without
  // wrapping.
  const int64_t bx = x;
  const int64_t by = y;
  const int64_t w = FrameWidth();
  const int64_t shift = ground ? 0 : kAirMirrorShift;
  int64_t left, right;
  if (FacingLeft()) {
    // Mirrors the box within the frame: at x 300 and width 205, air box 0 covers 300 to 440 facing
    // right and 355 to 495 facing left.
    left = bx + w - box.right - shift;
    right = bx + w - box.left - shift;
  } else {
    left = bx + box.left;
    right = bx + box.right;
  }
  const int64_t top = by + box.top;
  const int64_t bottom = by + box.bottom;
  for (uint32_t i = first; i < butterfliesToTest; ++i) {
    const ButterflyMachine* b = scene.Butterfly(i);
    if (!b || !b->FreeToCatch()) continue;
    const int64_t px = NetTestX(*b);
    const int64_t py = NetTestY(*b);
    // The edges themselves don't count as hits.
    if (left < px && px < right && top < py && py < bottom) return static_cast<int32_t>(i);
  }
  return -1;
}

void BoyMachine::CatchLoop(GameSession& s, PlayScene& scene, uint32_t box) {
  const bool ground = (state & Ground) != 0;
  const CatchBox& b = ground ? groundBoxes[box] : airBoxes[box];
  uint32_t first = 0;
  while (first < static_cast<uint32_t>(kButterflySlots)) {
    const int32_t hit = FindHit(scene, b, ground, first);
    if (hit < 0) return;
    // FindHit returns only slots it found occupied, so the pointer isn't null here.
    scene.Butterfly(static_cast<uint32_t>(hit))->Catch(s, scene);
    // In Super the net takes one butterfly per frame.
    if (s.Difficulty == Difficulty::Super) return;
    // Going on behind the hit slot ends the loop even if the same butterfly could still be hit.
    first = static_cast<uint32_t>(hit) + 1;
  }
}

}  // namespace fc
