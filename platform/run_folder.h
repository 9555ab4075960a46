// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A private folder for one run of the game (a replay keeps its own saved
// values in one), made under the temporary folder and locked for as long as
// the run lives. A run killed outright cannot remove its folder; the lock,
// which the system lets go when the process ends, tells the next start
// which folders belong to runs that are gone. The caller's thread (the
// program's start and end, before and after the other threads).
#pragma once

#include <string>

namespace fc {

// $TMPDIR when it is an absolute path, else /tmp; without a trailing '/'.
std::string TemporaryFolderBase();

class RunFolder {
 public:
  RunFolder() = default;
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  // Lets the lock go and leaves the folder (Remove takes it away).
  ~RunFolder();

  // Makes "<base>/<prefix>XXXXXX" (mode 0700) and locks it. False with the
  // reason in `why`.
  bool Make(const std::string& base, const std::string& prefix, std::string& why);
  // Removes the folder with all it holds; nothing when there is none.
  void Remove();
  // Empty until made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lockFd_ = -1;
};

// Removes the folders in `base` named `prefix` and six more characters that
// belong to this user, are older than a minute (a run that has only just
// made its folder may not have locked it yet) and are no longer locked by a
// live run. Links, files and other users' folders are left alone.
void RemoveStaleRunFolders(const std::string& base, const std::string& prefix);

}  // namespace fc
