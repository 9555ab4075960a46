// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of typing a name: raw key-down words of text mode in, the typed
// name and the way the entry ends out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scores/name_entry.h"

namespace fc {
namespace {

constexpr DobEvent Raw(uint32_t key) { return DOB_EVENT_KEYDOWN | key; }

std::vector<DobEvent> Typing(const std::string& keys) {
  std::vector<DobEvent> words;
  // The cast keeps a character above 127 from being sign-extended where char is signed, which
  // would set bits outside the key code.
  for (char c : keys) words.push_back(Raw(static_cast<unsigned char>(c)));
  return words;
}

TEST(NameEntry, KeysMakeTheName) {
  struct Case {
    const char* what;
    std::vector<DobEvent> words;
    std::string typed;
    // The result of the last word only: "A1B9" edits the name twice but ends in Ignored because of
    // the 9.
    NameKey last;
  };
  const DobEvent enter = Raw(rawkey::kEnter), escape = Raw(rawkey::kEscape), backspace = Raw(rawkey::kBackspace);
  // Takes both lists by value, so calls can be nested to chain three parts, as in twelve letters,
  // Backspace, then Z.
  auto then = [](std::vector<DobEvent> a, std::vector<DobEvent> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Edited does not prove that the name changed: a letter beyond the twelfth and Backspace on an
  // empty name report it too, while keys that have no part in a name report Ignored. In "@AZ[" the
  // outer two characters are the codes just before A and just after Z.
  const Case cases[] = {
      {"letters", Typing("ANN"), "ANN", NameKey::Edited},
      {"the space bar", Typing("AN N "), "AN N ", NameKey::Edited},
      {"a thirteenth letter is ignored", Typing("ABCDEFGHIJKLM"), "ABCDEFGHIJKL", NameKey::Edited},
      {"a blank after twelve is ignored too", Typing("ABCDEFGHIJKL "), "ABCDEFGHIJKL", NameKey::Edited},
      {"Backspace removes the last character", then(Typing("ABC"), {backspace}), "AB", NameKey::Edited},
      {"Backspace on an empty name does nothing", {backspace, backspace}, "", NameKey::Edited},
      {"Backspace makes room again", then(Typing("ABCDEFGHIJKL"), then({backspace}, Typing("Z"))), "ABCDEFGHIJKZ",
       NameKey::Edited},
      {"digits are ignored", Typing("A1B9"), "AB", NameKey::Ignored},
      {"lower-case codes are other keys (the numeric pad)", Typing("a"), "", NameKey::Ignored},
      {"A and Z are the ends of the letters", Typing("@AZ["), "AZ", NameKey::Ignored},
      {"a key release is ignored", {DOB_EVENT_KEYUP | 'A'}, "", NameKey::Ignored},
      {"the select word of a click is ignored", {kSelectPressed}, "", NameKey::Ignored},
      {"a user event is ignored", {DOB_EVENT_USER(10) | 'A'}, "", NameKey::Ignored},
      {"Enter finishes", then(Typing("BOB"), {enter}), "BOB", NameKey::Done},
      {"Escape finishes like Enter", then(Typing("BOB"), {escape}), "BOB", NameKey::Done},
      {"an empty name can be finished", {enter}, "", NameKey::Done},
      {"the back key finishes differently", then(Typing("BO"), {kBackPressed}), "BO", NameKey::Back},
      {"the quit word", then(Typing("BO"), {kQuitEvent}), "BO", NameKey::Quit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameEntry entry;
    NameKey last = NameKey::Ignored;
    // The loop does not stop at Done, Back or Quit, so the cases that end the entry put that word
    // last.
    for (DobEvent w : c.words) last = entry.Apply(w);
    EXPECT_EQ(entry.Typed(), c.typed);
    EXPECT_EQ(last, c.last);
    // The cursor is added to the full name as well, so twelve letters give thirteen characters,
    // and it is still there after the entry has ended.
    EXPECT_EQ(entry.WithCursor(), c.typed + "_");
  }
}

}  // namespace
}  // namespace fc
