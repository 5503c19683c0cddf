#include "sys/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace pyx::sys {
namespace {

TEST(Base64, MatchesTheRfcVectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(base64(in), want) << in;
}

TEST(Base64, UsesTheStandardAlphabetForHighBytes) {
  // 0xfb 0xff 0xbf picks the last two letters of the alphabet, "+" and "/".
  EXPECT_EQ(base64(std::string("\xfb\xff\xbf", 3)), "+/+/");
  EXPECT_EQ(base64(std::string("\0\0\0", 3)), "AAAA");
}

TEST(Base64, AppendsWithoutTouchingWhatIsThere) {
  std::string out = "data:;base64,";
  appendBase64(out, "hi");
  EXPECT_EQ(out, "data:;base64,aGk=");
  // Long input: no line breaks anywhere.
  const std::string big(3000, 'x');
  EXPECT_EQ(base64(big).find('\n'), std::string::npos);
  EXPECT_EQ(base64(big).size(), 4000u);
}

}  // namespace
}  // namespace pyx::sys
