// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The data streams over a disk file (the fallback for names without a data
// block): sizes, whole loads, line reads, seeks and reads of sizes the input
// itself chooses.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "res/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  fc::fuzz::WriteFile("fuzz.dat", data, size);
  int bytes = 0;
  std::unique_ptr<uint8_t[]> whole(fc::DOB_DataLoad("FUZZ.DAT", &bytes));
  if (whole && (bytes != int(size) || std::memcmp(whole.get(), data, size) != 0)) __builtin_trap();
  if (!whole && size > 0) __builtin_trap();
  if (fc::DOB_DataGetSize("fuzz.dat") != int(size)) __builtin_trap();

  int stream = fc::DOB_StreamOpen("fuzz.dat");
  if (stream < 0) return 0;
  char line[256];
  // The input's first bytes steer the walk over itself.
  for (size_t i = 0; i < size && i < 32; ++i) {
    switch (data[i] & 3) {
      case 0: fc::DOB_StreamReadLine(stream, line, 1 + data[i] % sizeof(line)); break;
      case 1: fc::DOB_StreamSeek(stream, int(data[i] >> 2) * 3); break;
      case 2: {
        std::vector<char> buffer(1 + data[i]);
        if (fc::DOB_StreamRead(stream, buffer.data(), int(buffer.size())) > int(buffer.size()))
          __builtin_trap();
        break;
      }
      default: fc::DOB_StreamReadLine(stream, line, 2); break;
    }
  }
  fc::DOB_StreamClose(stream);
  return 0;
}
