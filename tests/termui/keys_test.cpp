/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the events, turned into short strings,
 * with what is expected. The decoder returns finished events from feed and holds an unfinished
 * sequence back. Flush stands for the timeout and settles what is still held. One table of inputs
 * is used twice, first entry by entry and then joined at random and cut into pieces, so an entry
 * must not change its meaning when others follow it. Inputs that depend on timing, such as a lone
 * escape, have tests of their own that call feed and flush separately.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "termui/keys.h"

namespace pyx::termui {
namespace {

// A readable form of an event, so that failures print what was decoded.
std::string describe(const InputEvent& e) {
  if (const auto* k = std::get_if<KeyMsg>(&e)) {
    std::string s = k->type == KeyType::Text ? "text:" : "key:";
    s += k->name;
    if (k->alt) s += "(alt)";
    if (k->paste) s += "(paste)";
    return s;
  }
  // Whatever is not a key must be a mouse message, since std::get throws otherwise. Button and
  // action print as enum numbers, so reordering those enums changes the expected strings.
  // Positions count from 0: a report of 10;5 prints as 9,4.
  const auto& m = std::get<MouseMsg>(e);
  return "mouse:" + std::to_string(static_cast<int>(m.button)) + "/" +
         std::to_string(static_cast<int>(m.action)) + "@" + std::to_string(m.x) + "," +
         std::to_string(m.y) + (m.ctrl ? "+ctrl" : "") + (m.shift ? "+shift" : "");
}

std::vector<std::string> describeAll(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  out.reserve(events.size());
  for (const auto& e : events) out.push_back(describe(e));
  return out;
}

// Flushes after the one feed, so bytes the decoder still holds at the end are decoded as if the
// timeout had passed.
std::vector<std::string> decodeAll(std::string_view bytes) {
  KeyDecoder d;
  auto events = d.feed(bytes);
  auto rest = d.flush();
  events.insert(events.end(), rest.begin(), rest.end());
  return describeAll(events);
}

struct Case {
  std::string bytes;
  std::vector<std::string> events;
};

// Sequences that decode the same however they are split or combined with others.
const std::vector<Case> kUnambiguous = {
    {"j", {"text:j"}},
    {"G", {"text:G"}},
    {"?", {"text:?"}},
    {" ", {"key: "}},
    {"\r", {"key:enter"}},
    {"\t", {"key:tab"}},
    {"\x7f", {"key:backspace"}},
    {"\x08", {"key:backspace"}},
    {"\x03", {"key:ctrl+c"}},
    {"\x01", {"key:ctrl+a"}},
    {"\x1a", {"key:ctrl+z"}},
    {std::string(1, '\0'), {"key:ctrl+@"}},
    {"\xc3\xa9", {"text:\xc3\xa9"}},                  // é
    {"\xe4\xb8\xad", {"text:\xe4\xb8\xad"}},          // 中
    {"\xf0\x9f\x98\x80", {"text:\xf0\x9f\x98\x80"}},  // an emoji
    {"\x1b[A", {"key:up"}},
    {"\x1b[B", {"key:down"}},
    {"\x1b[C", {"key:right"}},
    {"\x1b[D", {"key:left"}},
    {"\x1bOA", {"key:up"}},
    {"\x1bOB", {"key:down"}},
    {"\x1b[H", {"key:home"}},
    {"\x1b[F", {"key:end"}},
    {"\x1b[1~", {"key:home"}},
    {"\x1b[4~", {"key:end"}},
    {"\x1b[5~", {"key:pgup"}},
    {"\x1b[6~", {"key:pgdown"}},
    {"\x1b[3~", {"key:delete"}},
    {"\x1b[Z", {"key:shift+tab"}},
    {"\x1bOP", {"key:f1"}},
    {"\x1b[24~", {"key:f12"}},
    {"\x1b[1;5A", {"key:ctrl+up"}},
    {"\x1b[1;3B", {"key:alt+down(alt)"}},
    {"\x1b[5;2~", {"key:shift+pgup"}},
    {"\x1b\x1b[A", {"key:alt+up(alt)"}},
    {"\x1bj", {"text:alt+j(alt)"}},
    {"\x1b\r", {"key:alt+enter(alt)"}},
    {"\x1b\x7f", {"key:alt+backspace(alt)"}},
    {"\x1b[200~hello world\x1b[201~", {"text:[hello world](paste)"}},
    {"\x1b[200~j\x1b[201~", {"text:[j](paste)"}},
    {"\x1b[200~a\x1b[Bb\r\nc\x1b[201~", {"text:[a\x1b[Bb\r\nc](paste)"}},
    {"\x1b[<64;10;5M", {"mouse:4/0@9,4"}},      // wheel up
    {"\x1b[<65;1;1M", {"mouse:5/0@0,0"}},       // wheel down
    {"\x1b[<0;3;4M", {"mouse:1/0@2,3"}},        // left press
    {"\x1b[<0;3;4m", {"mouse:1/1@2,3"}},        // left release
    {"\x1b[<32;7;8M", {"mouse:1/2@6,7"}},       // drag with the left button
    {"\x1b[<18;2;2M", {"mouse:3/0@1,1+ctrl"}},  // ctrl + right press
    {"\x1b[?1;2c", {}},                         // a reply no key table knows: swallowed
    {"\x1b[I", {}},                             // focus report
};

TEST(KeyDecoder, DecodesEachKnownInput) {
  for (const Case& c : kUnambiguous) {
    EXPECT_EQ(decodeAll(c.bytes), c.events) << "bytes: " << c.bytes;
  }
}

TEST(KeyDecoder, TypedCharactersArriveOneKeyEach) {
  EXPECT_EQ(decodeAll("jq\xc3\xa9 x"),
            (std::vector<std::string>{"text:j", "text:q", "text:\xc3\xa9", "key: ", "text:x"}));
}

// An escape may be a key or the start of a sequence, so feed returns nothing and pending reports
// that something is held. Flush then settles it as the escape key.
TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder d;
  EXPECT_TRUE(d.feed("\x1b").empty());
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(describeAll(d.flush()), std::vector<std::string>{"key:esc"});
  EXPECT_FALSE(d.pending());

  // The rest of a sequence arriving before the timeout completes it.
  EXPECT_TRUE(d.feed("\x1b[").empty());
  EXPECT_EQ(describeAll(d.feed("A")), std::vector<std::string>{"key:up"});

  // Two escapes typed quickly are two escapes.
  EXPECT_EQ(decodeAll("\x1b\x1b"), (std::vector<std::string>{"key:esc", "key:esc"}));
}

// When time runs out, the escape counts as Alt on the next character and the rest becomes plain
// text. "\x1b[1;5" thus gives alt+[ followed by 1, ; and 5.
TEST(KeyDecoder, TimeoutDecodesWhatIsHeldAsItStands) {
  const std::vector<Case> cases = {
      {"\x1b[", {"text:alt+[(alt)"}},
      {"\x1bO", {"text:alt+O(alt)"}},
      {"\x1b[1;5", {"text:alt+[(alt)", "text:1", "text:;", "text:5"}},
      {"\xc3", {}},  // half a character is dropped
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    auto events = d.feed(c.bytes);
    EXPECT_TRUE(events.empty()) << c.bytes;
    EXPECT_EQ(describeAll(d.flush()), c.events) << c.bytes;
  }
}

TEST(KeyDecoder, AnswersOfTheTerminalAreNoKeys) {
  // A late answer to a query, whole or in pieces, leaves the keys around it alone.
  EXPECT_EQ(decodeAll("j\x1b]11;rgb:ffff/ffff/ffff\x1b\\k\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\q"),
            (std::vector<std::string>{"text:j", "text:k", "text:q"}));
  KeyDecoder d;
  // Pieces of an answer yield nothing until the BEL ends it. No flush comes between them, because
  // a flush would turn the held start into keys.
  EXPECT_TRUE(d.feed("\x1b]11;rgb:00").empty());
  EXPECT_TRUE(d.feed("00/0000/0000").empty());
  EXPECT_EQ(describeAll(d.feed("\aj")), std::vector<std::string>{"text:j"});
  // Alt with the key that starts one, left alone, is still that key.
  EXPECT_EQ(decodeAll("\x1b]"), std::vector<std::string>{"text:alt+](alt)"});
  // This string is never ended, so the flush gives alt+P and then the j that followed it.
  EXPECT_EQ(decodeAll("\x1bPj"), (std::vector<std::string>{"text:alt+P(alt)", "text:j"}));
}

// A paste that has begun is not settled by a flush, unlike other held input. Even "\x1b[2", half
// of the end marker, stays held until "01~" completes it, and none of the marker ends up in the
// pasted text. The j behind it is a typed key again.
TEST(KeyDecoder, PasteWaitsForItsEndAcrossReadsAndTimeouts) {
  KeyDecoder d;
  EXPECT_TRUE(d.feed("\x1b[200~first ").empty());
  EXPECT_TRUE(d.flush().empty());
  EXPECT_TRUE(d.feed("second\x1b[2").empty());
  EXPECT_TRUE(d.flush().empty());
  EXPECT_EQ(describeAll(d.feed("01~j")),
            (std::vector<std::string>{"text:[first second](paste)", "text:j"}));
}

TEST(KeyDecoder, BadBytesAreDroppedWithoutLosingTheirNeighbours) {
  // Neither \xff nor \x80 can start a UTF-8 character, so each is dropped alone.
  EXPECT_EQ(decodeAll("a\xff"
                      "b\x80"
                      "c"),
            (std::vector<std::string>{"text:a", "text:b", "text:c"}));
  // \xc3 needs a second byte and x cannot be one, so the lead byte goes and x is still read as a
  // key.
  EXPECT_EQ(decodeAll("\xc3"
                      "x"),
            (std::vector<std::string>{"text:x"}));
  EXPECT_EQ(decodeAll("\x1b[<1;2M"
                      "x"),
            (std::vector<std::string>{"text:x"}));  // short report
  // The button number does not fit a 32-bit integer. The whole report is swallowed, and none of
  // its digits turn into typed text.
  EXPECT_EQ(decodeAll("\x1b[<99999999999;1;1M"
                      "x"),
            (std::vector<std::string>{"text:x"}));
}

// Random sequences from the table, joined and fed in random pieces, decode to the same events
// as each did alone.
TEST(KeyDecoder, RandomConcatenationsInRandomPieces) {
  // The fixed seed makes each run draw the same sequences, so a failing round can be repeated.
  std::mt19937 rng(20261027);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    std::vector<std::string> expected;
    const int count = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < count; ++i) {
      const Case& c = kUnambiguous[rng() % kUnambiguous.size()];
      bytes += c.bytes;
      expected.insert(expected.end(), c.events.begin(), c.events.end());
    }
    KeyDecoder d;
    std::vector<InputEvent> events;
    size_t at = 0;
    while (at < bytes.size()) {
      // Pieces of 1 to 7 bytes cut sequences and UTF-8 characters anywhere. There is no flush
      // until all bytes are in, as it would break up a sequence that is only half fed. The last
      // piece may be shorter, because substr stops at the end.
      const size_t piece = 1 + rng() % 7;
      auto got = d.feed(std::string_view(bytes).substr(at, piece));
      events.insert(events.end(), got.begin(), got.end());
      at += piece;
    }
    auto rest = d.flush();
    events.insert(events.end(), rest.begin(), rest.end());
    ASSERT_EQ(describeAll(events), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace pyx::termui
