// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The event words from the window thread to the game thread, the one event
// queue with its lock, the frame wait that paces every screen loop (35 ms,
// one sleep to the frame's end, one event per frame), the game clock, the
// key poll, the ready notice and the pause acknowledgement.
//
// Posting runs on either thread; everything else on the game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/ranked_mutex.h"

namespace fc {

using DobEvent = uint32_t;

constexpr DobEvent DOB_EVENT_KEYDOWN = 0x00010000;
constexpr DobEvent DOB_EVENT_KEYUP = 0x00020000;
constexpr DobEvent DOB_EVENT_SYSTEM = 0x01000000;
constexpr DobEvent DOB_EVENT_USER(uint32_t n) { return (n + 0x1000) << 16; }
constexpr DobEvent DOB_EVENT_USER10 = DOB_EVENT_USER(10);
constexpr DobEvent DOB_EVENT_USER11 = DOB_EVENT_USER(11);
constexpr DobEvent DOB_EVENT_USER12 = DOB_EVENT_USER(12);
constexpr DobEvent DOB_EVENT_USER13 = DOB_EVENT_USER(13);
constexpr DobEvent DOB_EVENT_USER14 = DOB_EVENT_USER(14);
constexpr DobEvent DOB_EVENT_USER15 = DOB_EVENT_USER(15);
constexpr DobEvent DOB_EVENT_USER16 = DOB_EVENT_USER(16);
constexpr DobEvent DOB_EVENT_USER17 = DOB_EVENT_USER(17);
constexpr DobEvent DOB_EVENT_USER18 = DOB_EVENT_USER(18);
constexpr DobEvent DOB_EVENT_USER19 = DOB_EVENT_USER(19);
constexpr DobEvent DOB_EVENT_USER20 = DOB_EVENT_USER(20);
constexpr DobEvent DOB_EVENT_USER21 = DOB_EVENT_USER(21);

constexpr uint32_t DOB_UP = 129;
constexpr uint32_t DOB_DOWN = 130;
constexpr uint32_t DOB_LEFT = 131;
constexpr uint32_t DOB_RIGHT = 132;
constexpr uint32_t DOB_SELECT = 133;
constexpr uint32_t DOB_KEYA = 146;
constexpr uint32_t DOB_KEYB = 147;
constexpr uint32_t DOB_KEYC = 148;
constexpr uint32_t DOB_MOUSEOVER = 149;
constexpr uint32_t DOB_SYS_QUIT = 257;

// Words the game tests as a whole.
constexpr DobEvent kSelectPressed = DOB_EVENT_KEYDOWN | DOB_SELECT;  // 0x00010085
constexpr DobEvent kPausePressed = DOB_EVENT_KEYDOWN | DOB_KEYB;     // 0x00010093
constexpr DobEvent kBackPressed = DOB_EVENT_KEYDOWN | DOB_KEYC;      // 0x00010094
constexpr DobEvent kQuitEvent = DOB_EVENT_SYSTEM | DOB_SYS_QUIT;     // 0x01000101

constexpr DobEvent EventType(DobEvent e) { return e & 0xFFFF0000u; }
constexpr uint32_t EventCode(DobEvent e) { return e & 0xFFFFu; }

// The frame period, and the shortest sleep of a frame wait.
constexpr uint32_t kFramePeriodMs = 35;
constexpr uint32_t kFrameStepMs = 7;

// Bits of DOB_PollKeys.
constexpr uint32_t kKeySelect = 1;
constexpr uint32_t kKeyLeft = 2;
constexpr uint32_t kKeyRight = 4;
constexpr uint32_t kKeyUp = 8;
constexpr uint32_t kKeyDown = 16;

// Appends type | code (or a ready-made word) while the engine runs.
void DOB_PostEvent(uint32_t type, uint32_t code);
void DOB_PostEventWord(DobEvent word);

// Enters the hold point, posts the present request, sleeps out the rest of
// the 35 ms frame in one sleep of at least extraMs + 7 ms, takes at most one
// word from the queue (0 when empty) and leaves the hold point. Time spent
// held or blocked on the event lock is left out of the game clock.
DobEvent DOB_WaitFrame(uint32_t extraMs = 0);

// Milliseconds since the game thread started, without held time; 0 while the
// engine is not running.
uint32_t DOB_GameClock();

// Sleeps only while the engine is running.
void DOB_Sleep(uint32_t ms);

// True when the quit word waits in the queue (nothing is taken from it).
bool DOB_QuitPending();

// A long pause of a screen that runs its sequence inside one frame: the game
// thread waits ms at its hold point, in 7 ms steps, so the window presents
// and may hold it meanwhile. Returns false, cut short, as soon as the quit
// word waits: the caller stops and lets the frame loop take it.
bool DOB_RestAtHoldPoint(uint32_t ms);

// Held arrows (bits 2, 4, 8, 16) plus bit 1 when the current word is exactly
// 0x00010085; 0 while the engine is not running.
uint32_t DOB_PollKeys(DobEvent current);

// The first call posts the ready message to the window; later calls do nothing.
void DOB_NotifyReady();

void DOB_SetPauseAcknowledged(bool acknowledged);
bool DOB_PauseAcknowledged();

// --- used by the shell and by tests ---

// Called by the game thread as it starts: records the clock base, sets the
// engine running, clears the pause acknowledgement and the frame state.
void StartGameClock();

// The held-key cell behind DOB_PollKeys, written by the window thread.
void SetHeldKey(uint32_t bit, bool held);
void ClearHeldKeys();

// Runs inside every frame wait just before the word is taken (tests that
// play the window's part on the game thread); an empty one removes it.
void SetFrameFetchHook(std::function<void()> hook);

// Asked by every frame wait before it posts the present request: false
// when nothing on screen would change (nothing was drawn into the back
// buffer since the window last copied it), and the request is left out.
// Game thread; an empty one removes it (every frame wait then asks).
void SetPresentWantedHook(std::function<bool()> hook);

// Where the window lets the game put its frames up itself (an output that
// any thread may present through): the frame wait calls it, on the game
// thread inside its safe stretch, in place of posting the present request,
// and posts the request only when it returns false (not now: minimised,
// closing, or the present failed). Set by the window loop from any thread;
// null removes it.
void SetGamePresentHook(std::shared_ptr<const std::function<bool()>> hook);

// Frame waits since the start (any thread reads it).
uint64_t FrameWaitCount();

// Words posted since the start (any thread), and words the frame wait has
// taken (game thread). The queue keeps its order, so the word a fetch has
// just returned is the TakenEventCount()-th word posted: comparing it with a
// PostedEventCount() read earlier tells whether it was posted before then.
uint64_t PostedEventCount();
uint64_t TakenEventCount();

// Number of words waiting (tests).
size_t PendingEventCount();
// Drops every waiting word and resets the ready notice (tests).
void ResetEventsForTest();

}  // namespace fc
