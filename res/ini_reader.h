// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the game's two text tables, "rsp_scr\mouse.ini" and
// "Flitcatcher.cfg": one element of one key of one section per call, read
// straight from an open data stream, plus the hexadecimal parser for their
// colours. Game thread only (it drives the stream's read position).
#pragma once

#include <cstdint>

namespace fc {

// Longest line and longest element, terminating zero included. A longer
// line keeps its first 1023 characters; the rest of it is skipped, never
// read as a line of its own (where a long value could plant a key).
constexpr int kIniLineBytes = 1024;

// Looks up element `element` (counted from 1) of the key line `key` inside
// `section` ("[Mouse]"; null or empty: the whole file), elements being split
// by `separator`. `out` must hold kIniLineBytes bytes and is meaningful only
// for result 1.
//   3: the section was not found;
//   2: the key is not in the section;
//   0: the key has fewer elements, this one or an earlier one is empty, or a
//      comment starts before it;
//   1: found, the text is in out.
int DOB_IniGetElement(int stream, const char* key, int element, char separator, char* out,
                      const char* section);

// Reads the element that starts at line[position] into out (kIniLineBytes
// bytes). 1 when it has text, 0 when it is empty, 2 when a comment starts
// before any text. position ends on the separator or the end of the element,
// or one character before a comment that follows some text.
int DOB_IniNextElement(const char* line, int& position, char separator, char* out);

// Hexadecimal text to a number: leading spaces and tabs, any '+' and '-'
// signs (each '-' flips the sign), an optional "0x", then digits up to the
// first other character. Null or empty text gives 0.
int32_t DOB_ParseHex(const char* text);

}  // namespace fc
