// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader over a data file read from disk: the game's own sections
// and keys, a key taken from the input itself, several elements and both
// separators; every element found also goes through the colour parser.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "res/ini_reader.h"
#include "res/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  fc::fuzz::WriteFile("fuzz.ini", data, size);
  // The first word of the input, so that keys the file really has are found.
  std::string ownKey;
  for (size_t i = 0; i < size && i < 64 && data[i] != '=' && data[i] != ' ' && data[i] != '\n'; ++i)
    ownKey += char(data[i]);
  const char* sections[] = {nullptr, "", "[Mouse]", "[Sound]", "[Levels]"};
  const char* keys[] = {"Resp_scr_0", "Sound1", "Level1", "Mouse0", ownKey.c_str()};
  int stream = fc::DOB_StreamOpen("fuzz.ini");
  if (stream < 0) return 0;
  char out[fc::kIniLineBytes];
  for (const char* section : sections) {
    for (const char* key : keys) {
      // Each look-up reads the file from the top: a few element numbers
      // keep the target fast.
      const struct {
        int element;
        char separator;
      } lookups[] = {{0, ','}, {1, ','}, {3, ','}, {2, ' '}};
      for (const auto& l : lookups) {
        if (fc::DOB_IniGetElement(stream, key, l.element, l.separator, out, section) == 1) {
          if (std::strlen(out) >= sizeof(out)) __builtin_trap();
          fc::DOB_ParseHex(out);
        }
      }
    }
  }
  fc::DOB_StreamClose(stream);
  // Lines straight from the input, element by element.
  std::string line(reinterpret_cast<const char*>(data), size < 2048 ? size : 2048);
  int position = 0;
  for (int n = 0; n < 64 && position < int(line.size()); ++n) {
    if (fc::DOB_IniNextElement(line.c_str(), position, ',', out) != 1) break;
    if (line[position] != '\0') ++position;
  }
  return 0;
}
