// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/ini_reader.h"

#include <cstring>

#include "res/streams.h"

namespace fc {

namespace {

const char* SkipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

bool IsCommentStart(char c) { return c == '#' || c == ';'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

}  // namespace

int DOB_IniNextElement(const char* line, int& position, char separator, char* out) {
  out[0] = '\0';
  int first = -1;      // first character that is neither a blank nor '='
  char openQuote = 0;  // the quote that opened the current quoted stretch
  int i = position;
  bool comment = false;
  for (; !IsLineEnd(line[i]); ++i) {
    char c = line[i];
    // Before the text starts, blanks and '=' are padding, even when a blank
    // is the separator.
    if (first < 0 && (c == ' ' || c == '=')) continue;
    if (IsCommentStart(c)) {
      comment = true;
      break;
    }
    if (IsQuote(c)) {
      if (openQuote == 0) openQuote = c;
      else if (openQuote == c) openQuote = 0;
    } else if (c == separator && openQuote == 0) {
      break;
    }
    if (first < 0) first = i;
  }
  if (first < 0) {
    position = i;
    return comment ? 2 : 0;
  }
  // Stopping one short of the comment makes the caller's step over the
  // separator land on it, so the list ends there.
  position = comment ? i - 1 : i;

  int end = i;
  while (end > first && line[end - 1] == ' ') --end;
  if (end - first >= 2 && IsQuote(line[first]) && line[end - 1] == line[first]) {
    ++first;
    --end;
  }
  int length = end - first;
  if (length > kIniLineBytes - 1) length = kIniLineBytes - 1;
  std::memcpy(out, line + first, static_cast<size_t>(length));
  out[length] = '\0';
  return 1;
}

int DOB_IniGetElement(int stream, const char* key, int element, char separator, char* out,
                      const char* section) {
  const bool inSection = section && *section;
  char line[kIniLineBytes];
  DOB_StreamSeek(stream, 0);

  if (inSection) {
    for (;;) {
      if (DOB_StreamReadLineCut(stream, line, sizeof(line)) != 0) return 3;
      const char* p = SkipSpaces(line);
      if (!IsCommentStart(*p) && std::strstr(p, section)) break;
    }
  }

  const size_t keyLength = std::strlen(key);
  const char* keyLine = nullptr;
  for (;;) {
    if (DOB_StreamReadLineCut(stream, line, sizeof(line)) != 0) return 2;
    const char* p = SkipSpaces(line);
    if (inSection && *p == '[') return 2;
    if (IsCommentStart(*p)) continue;
    // The character after the name must end it, so "Sound1" is not "Sound10".
    if (std::strncmp(p, key, keyLength) == 0 && (p[keyLength] == '=' || p[keyLength] == ' ')) {
      keyLine = p;
      break;
    }
  }

  int position = static_cast<int>(keyLength);
  int result = 0;
  for (int n = 1; n <= element; ++n) {
    // Over the '=' or blank after the key, later over the separator; never
    // past the end of the text.
    if (keyLine[position] != '\0') ++position;
    result = DOB_IniNextElement(keyLine, position, separator, out);
    if (result != 1) return 0;
  }
  return element >= 1 ? result : 0;
}

int32_t DOB_ParseHex(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  for (; *p == '+' || *p == '-'; ++p) {
    if (*p == '-') negative = !negative;
  }
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  uint32_t value = 0;
  for (;; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    else break;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  // Unsigned arithmetic, so "80000000" and its negation wrap instead of overflowing.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace fc
