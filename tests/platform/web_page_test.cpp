// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fc {
namespace {

namespace fs = std::filesystem;

TEST(WebPageTest, OnlyHttpAndHttpsAddressesWithAHost) {
  struct Case {
    std::string address;
    bool accepted;
  } cases[] = {
      {"https://example.org/feedback", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c&d=e#f", true},
      {"https://example.org:8080/", true},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"https:example.org", false},
      {"ftp://example.org/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.org", false},
      {"--help", false},
      {"example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"https://example.org/\x7f", false},
      {"https://ex\xc3\xa4mple.org/", false},
      {"https://example.org/" + std::string(2028, 'a'), true},
      {"https://example.org/" + std::string(2029, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.accepted) << c.address;
}

class OpenWebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fc_web_page_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // A stand-in browser opener that talks on both outputs, lists what it was
  // given and which descriptors it holds, and says it is done.
  void FakeOpener(const std::string& name) {
    const fs::path script = dir_ / name;
    std::ofstream(script) << "#!/bin/sh\n"
                             "echo 'opener says hello'\n"
                             "echo 'opener complains' >&2\n"
                             "printf '%s\\n' \"$@\" > '" << (dir_ / "args").string() << "'\n"
                             "ls /proc/$$/fd > '" << (dir_ / "fds").string() << "'\n"
                             "touch '" << (dir_ / "done").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  bool WaitFor(const fs::path& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string oldPath_;
};

// What the opener writes goes nowhere near the game's output, and it gets
// the address as its one argument with none of the game's descriptors.
TEST_F(OpenWebPageTest, TheOpenerWritesNothingOnTheGamesOutputs) {
  FakeOpener("fake-open");
  // A descriptor of the game's own, as the window's display connection is,
  // left open across an exec as a library may leave one.
  const int opened0 = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(opened0, 0);
  const int own = ::fcntl(opened0, F_DUPFD, 50);
  ::close(opened0);
  ASSERT_GE(own, 50);
  const fs::path captured = dir_ / "captured";
  const int capture = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(1), savedErr = ::dup(2);
  ::dup2(capture, 1);
  ::dup2(capture, 2);
  std::string why;
  const bool opened = OpenWebPage("https://example.org/a?b=1&c=$(id)", why, "fake-open");
  const bool done = WaitFor(dir_ / "done");
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(capture);
  ::close(own);
  ASSERT_TRUE(opened) << why;
  ASSERT_TRUE(done);
  EXPECT_EQ(Read(captured), "");
  EXPECT_EQ(Read(dir_ / "args"), "https://example.org/a?b=1&c=$(id)\n");
  // The shell running the stand-in has its script open as well; the game's
  // own descriptor must not be there.
  std::istringstream fds(Read(dir_ / "fds"));
  for (std::string fd; fds >> fd;) EXPECT_NE(fd, std::to_string(own)) << "the opener got a descriptor of ours";
}

TEST_F(OpenWebPageTest, RefusedAddressesAndMissingOpenersRunNothing) {
  FakeOpener("fake-open");
  std::string why;
  EXPECT_FALSE(OpenWebPage("file:///etc/passwd", why, "fake-open"));
  EXPECT_NE(why.find("not a web address"), std::string::npos) << why;
  EXPECT_FALSE(OpenWebPage("--version", why, "fake-open"));
  EXPECT_FALSE(fs::exists(dir_ / "done")) << "a refused address reached the opener";
  EXPECT_FALSE(OpenWebPage("https://example.org/", why, "no-such-opener"));
  EXPECT_NE(why.find("no-such-opener"), std::string::npos) << why;
}

}  // namespace
}  // namespace fc
