// Runs one example file through the parser and the reference renderer and compares the
// normalised HTML with the expected HTML of each example.
//   conformance_run NAME FILE [--gfm] [--footnotes] [--deflists] [--alerts] [--front-matter]
//                   [--emoji] [--differences FILE]
// Prints every failure with its example number and a final "NAME: P passed, F failed" line;
// the exit status is 1 when an example fails that the differences file does not list.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "conformance/examples.h"
#include "conformance/refhtml.h"
#include "markdown/node.h"

namespace {

// Binary mode keeps carriage returns and other bytes exactly as stored. When the file cannot be
// opened, out is left untouched and the caller reports the error.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// "NAME NUMBER reason ..." per line; '#' starts a comment line.
std::map<int, std::string> readDifferences(const std::string& text, const std::string& name) {
  std::map<int, std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string suite;
    int number = 0;
    fields >> suite >> number;
    std::string reason;
    std::getline(fields, reason);
    // A missing or unreadable number ends up as 0, so such a line is skipped, as are lines for
    // other suites. For suite "spec", the line "spec 12 tab width" stores " tab width" under 12,
    // leading space included; a later line with the same number replaces it.
    if (suite == name && number > 0) out[number] = reason;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Status 2 marks a run that could not start, such as bad arguments or an unreadable file; status
  // 1 is kept for failing or absent examples.
  if (argc < 3) {
    std::fprintf(stderr, "usage: conformance_run NAME FILE [flags]\n");
    return 2;
  }
  std::string name = argv[1];
  std::string file = argv[2];
  pyx::md::Extensions extensions;
  std::map<int, std::string> differences;
  for (int i = 3; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--gfm") {
      extensions.tables = extensions.strikethrough = extensions.autolinks = true;
      extensions.taskLists = true;
    } else if (flag == "--footnotes") {
      extensions.footnotes = true;
    } else if (flag == "--deflists") {
      extensions.definitionLists = true;
    } else if (flag == "--alerts") {
      extensions.alerts = true;
    } else if (flag == "--front-matter") {
      extensions.frontMatter = true;
    } else if (flag == "--emoji") {
      extensions.emojiShortcodes = true;
    } else if (flag == "--differences" && i + 1 < argc) {
      // The increment of i below consumes the file name, so the loop does not read it as a flag.
      // With no argument after it, --differences falls through to the unknown flag error.
      std::string text;
      if (!readFile(argv[++i], text)) {
        std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), argv[i]);
        return 2;
      }
      differences = readDifferences(text, name);
    } else {
      std::fprintf(stderr, "conformance_run: unknown flag %s\n", argv[i]);
      return 2;
    }
  }
  std::string text;
  if (!readFile(file, text)) {
    std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), file.c_str());
    return 2;
  }
  auto examples = pyx::md::test::readExamples(text);
  int passed = 0;
  int failed = 0;
  int known = 0;
  for (const auto& example : examples) {
    pyx::md::Tree tree = pyx::md::parse(example.markdown, extensions);
    // The renderer reads text through the segments of the tree, so it must get the same string
    // that was parsed.
    std::string got = pyx::md::test::referenceHtml(tree.root(), example.markdown);
    bool ok = pyx::md::test::normalizeHtml(got) == pyx::md::test::normalizeHtml(example.html);
    auto difference = differences.find(example.number);
    if (ok) {
      ++passed;
      // An outdated entry is only reported: the example still counts as passed and the exit status
      // does not change.
      if (difference != differences.end()) {
        std::printf("%s: example %d passes although listed as a known difference\n", name.c_str(),
                    example.number);
      }
      continue;
    }
    if (difference != differences.end()) {
      // Listed failures go into neither passed nor failed, so they cannot affect the exit status.
      ++known;
      continue;
    }
    ++failed;
    // The markdown and expected HTML are empty or end in a newline, so the next heading starts on
    // its own line. The output shown is the raw one, before normalising.
    std::printf("--- %s example %d (%s, line %d)\n--- markdown:\n%s--- expected:\n%s--- got:\n%s",
                name.c_str(), example.number, example.section.c_str(), example.line,
                example.markdown.c_str(), example.html.c_str(), got.c_str());
  }
  std::printf("%s: %d passed, %d failed", name.c_str(), passed, failed);
  if (known > 0) std::printf(", %d known differences", known);
  std::printf("\n");
  // Without this check a file in which no example was recognised would end with zero failures and
  // status 0.
  if (examples.empty()) {
    std::fprintf(stderr, "%s: no examples in %s\n", name.c_str(), file.c_str());
    return 1;
  }
  return failed == 0 ? 0 : 1;
}
