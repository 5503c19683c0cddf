// Example files in the format of the CommonMark examples: a fence of 32 backticks and the word
// "example" (optionally followed by the example's number), the Markdown, a line holding a
// single ".", the expected HTML, and the closing fence; "→" stands for a tab.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pyx::md::test {

struct Example {
  int number = 0;
  int line = 0;
  std::string section;
  std::string markdown;
  std::string html;
};

std::vector<Example> readExamples(std::string_view text);

}  // namespace pyx::md::test
