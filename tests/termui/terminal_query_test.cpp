/*
 * Tests asking a terminal about itself in two halves: taking its replies apart, on fixed strings,
 * and the whole exchange over a pseudo terminal. queryTerminal sends its queries followed by a
 * request for the device attributes. The answer to that last request ends the wait, so a terminal
 * that ignores a query costs a round trip and not the full timeout. FakeTerminal plays the far end
 * on its own thread and collects all that arrives there, which also shows whether its replies were
 * echoed.
 */
#include "termui/terminal_query.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace pyx::termui {
namespace {

using namespace std::chrono_literals;

TEST(TerminalReplies, SplitsWholeSequencesAndSkipsTheRest) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitReplies("\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?62;22c"),
            (V{"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", "\x1b[?62;22c"}));
  // Typed keys between replies are no replies; a BEL ends a string too.
  EXPECT_EQ(splitReplies("jk\x1b]11;rgb:0/0/0\a q\x1b[?1;2c"),
            (V{"\x1b]11;rgb:0/0/0\a", "\x1b[?1;2c"}));
  // What has not ended yet is not a reply yet.
  EXPECT_EQ(splitReplies("\x1b]11;rgb:ff"), V{});
  EXPECT_EQ(splitReplies("\x1b[?62;"), V{});
  // The first reply is whole. The second stops at the escape of its "\x1b\\" terminator, so it is
  // not returned.
  EXPECT_EQ(splitReplies("\x1b[?62;c\x1b]11;rgb:00/00/00\x1b"), V{"\x1b[?62;c"});
  EXPECT_EQ(splitReplies(""), V{});
}

TEST(TerminalReplies, KnowsTheDeviceAttributes) {
  EXPECT_TRUE(isDeviceAttributes("\x1b[?62;22c"));
  EXPECT_TRUE(isDeviceAttributes("\x1b[?1;2c"));
  EXPECT_FALSE(isDeviceAttributes("\x1b[>0;95;0c"));  // the secondary attributes
  EXPECT_FALSE(isDeviceAttributes("\x1b[?62;22R"));
  EXPECT_FALSE(isDeviceAttributes("\x1b]11;rgb:0/0/0\a"));
}

TEST(TerminalReplies, ReadsColours) {
  struct Case {
    std::string reply;
    std::optional<std::uint32_t> colour;
  };
  // After rgb: each part has one to four hex digits and is scaled to its own range, so f/8/0
  // becomes FF, 88, 00. After # the digits are the leading ones instead: #fff becomes F0F0F0, and
  // #123456789abc keeps 12, 56 and 9A. A fourth part after rgba: is ignored, and a reply without
  // its terminator gives no colour.
  const Case cases[] = {
      {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", 0xFFFFFF},
      {"\x1b]11;rgb:0000/0000/0000\a", 0x000000},
      {"\x1b]11;rgb:2828/2c2c/3434\x1b\\", 0x282C34},
      {"\x1b]11;rgb:fd/f6/e3\a", 0xFDF6E3},
      {"\x1b]11;rgb:f/8/0\a", 0xFF8800},
      {"\x1b]11;rgb:fff/000/888\a", 0xFF0088},
      {"\x1b]11;rgba:ffff/ffff/ffff/8000\a", 0xFFFFFF},
      {"\x1b]11;#1e1e2e\a", 0x1E1E2E},
      {"\x1b]11;#fff\a", 0xF0F0F0},
      {"\x1b]11;#123456789abc\a", 0x12569A},
      {"\x1b]10;rgb:ffff/ffff/ffff\a", std::nullopt},  // the foreground, not the background
      {"\x1b]11;rgb:ffff/ffff\a", std::nullopt},
      {"\x1b]11;rgb:fffff/0/0\a", std::nullopt},
      {"\x1b]11;rgb:gg/00/00\a", std::nullopt},
      {"\x1b]11;?\a", std::nullopt},
      {"\x1b]11;rgb:ffff/ffff/ffff", std::nullopt},
      {"\x1b[?62c", std::nullopt},
  };
  // substr(1) leaves out the escape, so a failure message prints the reply as text and does not
  // send it to the terminal as a sequence.
  for (const Case& c : cases) EXPECT_EQ(colourReply(c.reply, 11), c.colour) << c.reply.substr(1);
}

// A pseudo terminal whose far end plays a terminal: it answers the device attributes request
// after the reply it was given, or never.
class FakeTerminal {
 public:
  explicit FakeTerminal(std::string reply, bool answers = true)
      : reply_(std::move(reply)), answers_(answers) {
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Started in the body, once the pseudo terminal is open and all members that serve() uses are
    // initialised.
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeTerminal() {
    // The thread must have ended before the descriptors are closed, as it polls and reads master_.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  // Everything the program wrote, and what the terminal would have echoed of its own replies.
  std::string screen() {
    // Stops the terminal for good: after the join only the calling thread touches screen_, which
    // has no lock, and no further query is answered.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    drain();
    return screen_;
  }

 private:
  void serve() {
    bool replied = false;
    while (!stop_) {
      // Waits 20 ms at most, so a stop is noticed soon even when nothing is written.
      if (!drain(20)) continue;
      // Searches all that has come in so far, so a request split over two reads is still found.
      // `replied` keeps it to one answer.
      if (answers_ && !replied && screen_.find("\x1b[c") != std::string::npos) {
        const std::string answer = reply_ + "\x1b[?62;22c";
        EXPECT_EQ(write(master_, answer.data(), answer.size()),
                  static_cast<ssize_t>(answer.size()));
        replied = true;
      }
    }
  }
  // Reads one chunk at most and returns true only if bytes came in; a timeout gives false.
  bool drain(int waitMs = 0) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    char buf[1024];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
    return n > 0;
  }

  int master_ = -1, slave_ = -1;
  std::string reply_;
  bool answers_;
  std::atomic<bool> stop_{false};
  std::string screen_;
  std::thread thread_;
};

TEST(TerminalQuery, AsksAndReadsTheAnswerWithoutEcho) {
  for (const auto& [reply, colour] :
       {std::pair{std::string("\x1b]11;rgb:ffff/ffff/ffff\x1b\\"), std::uint32_t{0xFFFFFF}},
        std::pair{std::string("\x1b]11;rgb:0000/0000/0000\a"), std::uint32_t{0x000000}}}) {
    FakeTerminal terminal(reply);
    termios before{};
    ASSERT_EQ(tcgetattr(terminal.slave(), &before), 0);
    const std::array<std::string_view, 1> queries{kBackgroundQuery};
    const auto start = std::chrono::steady_clock::now();
    auto got = queryTerminal(queries, {.terminal = terminal.slave(), .timeout = 5s});
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);  // the answer ended it, not time
    EXPECT_TRUE(got->answered);
    // One reply to the query and one to the device attributes request, in the order they were
    // sent.
    ASSERT_EQ(got->replies.size(), 2u);
    EXPECT_EQ(colourReply(got->replies[0], 11), colour);
    EXPECT_TRUE(isDeviceAttributes(got->replies[1]));
    // The queries went out, and nothing of the answer came back to the screen.
    EXPECT_EQ(terminal.screen(), "\x1b]11;?\x1b\\\x1b[c");
    termios after{};
    ASSERT_EQ(tcgetattr(terminal.slave(), &after), 0);
    // The local flags hold echo and line mode, so equal values mean both are back as they were.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
}

TEST(TerminalQuery, ASilentTerminalCostsTheTimeOnce) {
  FakeTerminal terminal("", false);
  const std::array<std::string_view, 1> queries{kBackgroundQuery};
  const auto start = std::chrono::steady_clock::now();
  auto got = queryTerminal(queries, {.terminal = terminal.slave(), .timeout = 150ms});
  const auto took = std::chrono::steady_clock::now() - start;
  // Silence is no error: the call succeeds, with `answered` false and no replies, after waiting
  // out the timeout.
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->answered);
  EXPECT_TRUE(got->replies.empty());
  EXPECT_GE(took, 150ms);
  EXPECT_LT(took, 2s);
  EXPECT_EQ(terminal.screen(), "\x1b]11;?\x1b\\\x1b[c");
}

TEST(TerminalQuery, AnUnknownQueryCostsOnlyTheRoundTrip) {
  // The terminal answers only the device attributes.
  FakeTerminal terminal("");
  const std::array<std::string_view, 2> queries{kBackgroundQuery, "\x1b[14t"};
  const auto start = std::chrono::steady_clock::now();
  auto got = queryTerminal(queries, {.terminal = terminal.slave(), .timeout = 5s});
  ASSERT_TRUE(got);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(got->answered);
  // Only the device attributes came back, and they alone are enough to set `answered`.
  ASSERT_EQ(got->replies.size(), 1u);
  EXPECT_EQ(terminal.screen(), "\x1b]11;?\x1b\\\x1b[14t\x1b[c");
}

TEST(TerminalQuery, FailsWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::array<std::string_view, 1> queries{kBackgroundQuery};
  // A pipe has no terminal settings, so the call must return an error.
  EXPECT_FALSE(queryTerminal(queries, {.terminal = fds[0]}));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace pyx::termui
