// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A user with no home folder at all (HOME unset, no passwd entry): nothing
// can be kept, and that is said once for the whole run, not again by every
// settings change and every hi-score table that cannot be saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/user_dirs.h"
#include "res/user_settings.h"
#include "scores/player_list.h"
#include "tests/scores/scores_env.h"

namespace fc {
namespace {

// Far above any real account; getpwuid finds nothing for it.
constexpr uid_t kUserWithoutEntry = 54321;

using NoHomeTest = test::ScoresTest;

TEST_F(NoHomeTest, NothingIsKeptAndThatIsSaidOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming a user without a passwd entry takes root";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], 2);
    ::close(out[0]);
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "FLITCATCH_LOG"})
      ::unsetenv(v);
    if (::setgid(kUserWithoutEntry) != 0 || ::setuid(kUserWithoutEntry) != 0) ::_exit(3);
    UserSettings settings = LoadUserSettings();
    settings.volume = 50;
    const bool settingsSaved = SaveUserSettings(settings);
    PlayerList list = DefaultPlayers();
    LoadPlayers(list);
    const bool scoresSaved = SavePlayers(list) || SavePlayers(list);
    const bool cache = !MakeUserFolder(UserCacheHome(), "flitcatch/music").empty();
    ::_exit(settingsSaved || scoresSaved || cache ? 4 : 0);
  }
  ::close(out[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become the user; 4: something was kept";
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no home folder"), std::string::npos) << said;
}

}  // namespace
}  // namespace fc
