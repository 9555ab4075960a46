// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The DOB_Stream and DOB_Data family: handle-based streams over data blocks,
// disk files in the current directory and the saved values, and whole-block
// reads built on them. Callers: the INI reader, the sound configuration, the
// mouse response screens, image decoding, the help viewer and the player
// list. Game thread only (the table has no lock); DOB_StreamShutdown runs in
// the engine shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fc {

// Every operation does nothing and returns the value in brackets while the
// engine is not running. Handles are positive; 0 and negatives are never
// valid, and an invalid or closed handle gives the same neutral value.

// The largest disk file read in place of a data block, in bytes.
constexpr size_t kDataFileMaxBytes = size_t(64) << 20;

// A new input stream (-1): the saved value for "users_list", else the data
// block of that name, else the file "./" + the lower-cased name ('\' read as
// '/'); a disk file whose name ends in ".bmp" reads as the bitmap marker.
// A disk file counts only as a regular file of at most kDataFileMaxBytes
// (no folder, FIFO or device) and is read whole when the stream opens.
// -1 when none of them opens.
int DOB_StreamOpen(const std::string& name);

// A new output stream (-1): "users_list" goes to the value store when the
// stream is closed (-1 if the store cannot be opened or created); any other
// name truncates the file "./" + name. If that file does not open, the handle
// is still given out and writes through it do nothing.
int DOB_StreamCreate(const std::string& name);

// Up to count bytes (0); the number actually read, fewer at the end.
int DOB_StreamRead(int handle, void* buffer, int count);

// Writes count bytes (0). 1 for any valid handle, even when nothing could be
// written (no file, input stream, a saved value past 1024 bytes).
int DOB_StreamWrite(int handle, const void* buffer, int count);

// One line into buffer (-1): characters up to the line feed, which is
// consumed but not stored, or size - 1 characters; a carriage return before
// the line feed stays. Always zero-terminated. 0 when a line was read, -1
// when the stream was already at its end.
int DOB_StreamReadLine(int handle, char* buffer, int size);

// As DOB_StreamReadLine, except that a line longer than size - 1 characters
// is cut there and the rest of it is skipped: the next call reads the next
// line, never the tail of this one.
int DOB_StreamReadLineCut(int handle, char* buffer, int size);

// Moves to offset bytes from the start and clears the end and failure
// states (0). 1; 0 for an invalid handle or a place the stream refuses
// (before the start, past the end of an in-memory block), which leaves the
// old place.
int DOB_StreamSeek(int handle, int offset);

// Destroys the stream, which writes a disk file or a saved value out, and
// frees the handle for reuse (0). 1, or 0 for an invalid handle and for a
// saved value that could not be written (the old value then stays).
int DOB_StreamClose(int handle);

// Why the last DOB_StreamCreate or DOB_StreamClose of a saved value failed
// (the folder, the step and the system's reason); empty after a success.
const std::string& DOB_StreamLastError();

// Closes every stream still open, writing them out as DOB_StreamClose does,
// and frees the table. Runs in the engine shutdown after the running flag is
// cleared, so it does not check it.
void DOB_StreamShutdown();

// Size of the named data in bytes (0), or -1 when it cannot be found. For
// "users_list": the bytes read, or -1 when there are none.
int DOB_DataGetSize(const std::string& name);

// Opens the named data, reads up to count bytes into buffer and closes it
// again (0). 1 when it opened and at least one byte was read, else 0.
int DOB_DataRead(const std::string& name, void* buffer, int count);

// The whole named data in a new buffer of exactly its size (null); *size (if
// given) gets the size, or 0 on failure. Null when the data is missing or
// empty. The caller frees the buffer with DOB_DataFree (or delete[]).
uint8_t* DOB_DataLoad(const std::string& name, int* size);
void DOB_DataFree(uint8_t* data);

// Number of slots in the stream table (it grows by 50); for tests and
// diagnostics.
size_t StreamTableCapacity();

}  // namespace fc
