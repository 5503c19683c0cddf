/*
 * Checks the export of a document to an HTML page by running it on small files and reading back
 * the page or the error. Each test fills a temporary directory of its own, exports from it and
 * looks for exact pieces of the output. Relative output names and names joined to the directory
 * refer to the same files, so the tests count on the temporary directory being the current one.
 * Standard input is replaced for the length of a single call where "-" is the document.
 */
#include "app/modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "sys/base64.h"

namespace pyx::app {
namespace {

// A file that cannot be opened reads as empty, so a check for some text in it fails and does not
// crash.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

cli::Options exportTo(const std::string& out) {
  cli::Options options;
  options.out = out;
  return options;
}

// Expects both tags in the page; 7 is the length of "<title>".
std::string titleOf(const std::string& page) {
  const std::size_t start = page.find("<title>") + 7;
  return page.substr(start, page.find("</title>") - start);
}

// Runs fn with standard input reading the given bytes.
template <class Fn>
auto withStdin(const std::string& file, Fn fn) {
  // The real standard input is kept under a spare descriptor, so it can be put back once `fn` has
  // run.
  const int saved = ::dup(STDIN_FILENO);
  const int fd = ::open(file.c_str(), O_RDONLY);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  // Held in a variable so that standard input is restored before the result goes back to the test.
  auto result = fn();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  return result;
}

TEST(ExportHTML, TakesExactlyOneDocument) {
  testing::TempDir dir;
  dir.write("a.md");
  dir.write("b.md");
  const auto two = exportHTML({dir / "a.md", dir / "b.md"}, exportTo("out.html"), "v");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().message, "-o takes exactly one input document, got 2");
  const auto none = exportHTML({}, exportTo("out.html"), "v");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "-o takes exactly one input document, got 0");
  // The count is refused before the target is created.
  EXPECT_FALSE(std::filesystem::exists("out.html"));
}

TEST(ExportHTML, TitleComesFromTheFirstLevelOneHeadingOrTheFileName) {
  testing::TempDir dir;
  dir.write("guide.md", "## Intro\n\n# Guide\n\n# Later\n");
  dir.write("plain.md", "## Only level two\n");
  dir.write("odd.md", "# A < B & C\n");
  dir.write("meant.md", "# Tom &amp; Jerry \\*&copy;\n");  // the title shows what is meant
  dir.write("a&amp;b.md", "no heading\n");                 // a file name is taken as it is
  // In a heading, entities and backslash escapes are resolved first and the result is escaped for
  // HTML: "&amp;" becomes "&" and then "&amp;" again. A file name skips the first step, so its
  // "&amp;" comes out as "&amp;amp;". The guide has a level-two heading first and two of level
  // one, of which the first wins.
  const std::pair<std::string, std::string> cases[] = {{"guide.md", "Guide"},
                                                       {"plain.md", "plain.md"},
                                                       {"odd.md", "A &lt; B &amp; C"},
                                                       {"meant.md", "Tom &amp; Jerry *\xC2\xA9"},
                                                       {"a&amp;b.md", "a&amp;amp;b.md"}};
  for (const auto& [doc, title] : cases) {
    ASSERT_TRUE(exportHTML({dir / doc}, exportTo("out.html"), "v")) << doc;
    EXPECT_EQ(titleOf(readFile("out.html")), title) << doc;
  }
}

TEST(ExportHTML, WritesTheWholePageWithVersionAndScripts) {
  testing::TempDir dir;
  dir.write("doc.md", "# Doc\n\ntext\n");
  cli::Options options = exportTo("page.html");
  ASSERT_TRUE(exportHTML({dir / "doc.md"}, options, "20261027-3bfff63"));
  const std::string page = readFile("page.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(page.find("<h1 id=\"doc\">Doc</h1>\n<p>text</p>\n"), std::string::npos);
  EXPECT_TRUE(
      page.ends_with("<footer>rendered by pyx 20261027-3bfff63</footer>\n</body>\n"
                     "</html>\n"));
  EXPECT_EQ(page.find("<script"), std::string::npos);

  struct stat st {};
  ASSERT_EQ(::stat("page.html", &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The page gets the permissions of an ordinarily created file: 0644 under a mask of 022, 0600
  // under 077.
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);

  options.cdn = true;
  // Exports over the page just written; an empty version shows as "dev" in the footer.
  ASSERT_TRUE(exportHTML({dir / "doc.md"}, options, ""));
  const std::string withScripts = readFile("page.html");
  EXPECT_NE(withScripts.find("<script type=\"module\">"), std::string::npos);
  EXPECT_NE(withScripts.find("<footer>rendered by pyx dev</footer>"), std::string::npos);
}

TEST(ExportHTML, EmbedsImagesBesideTheDocumentButNotForStandardInput) {
  testing::TempDir dir;
  // Six bytes are enough, since the page is expected to carry the file's bytes as they are, in
  // base64.
  const std::string gif = "GIF89a";
  dir.write("docs/pic.gif", gif);
  dir.write("docs/doc.md", "![p](pic.gif)\n");
  ASSERT_TRUE(exportHTML({dir / "docs/doc.md"}, exportTo("out.html"), "v"));
  EXPECT_NE(readFile("out.html")
                .find("<img src=\"data:image/gif;base64," + sys::base64(gif) + "\" alt=\"p\">"),
            std::string::npos);

  // From standard input: title "-", and relative images stay as written.
  dir.write("pic.gif", gif);
  // The picture does exist in the current directory, so the unchanged address is not just the
  // result of a failed lookup.
  dir.write("stdin.md", "![p](pic.gif)\n");
  ASSERT_TRUE(
      withStdin(dir / "stdin.md", [] { return exportHTML({"-"}, exportTo("out.html"), "v"); }));
  const std::string page = readFile("out.html");
  EXPECT_EQ(titleOf(page), "-");
  EXPECT_NE(page.find("<img src=\"pic.gif\" alt=\"p\">"), std::string::npos);
}

TEST(ExportHTML, ReplacesTheTargetOnlyWhenThePageIsComplete) {
  testing::TempDir dir;
  dir.write("doc.md", "new\n");
  dir.write("out.html", "old page");
  const auto missing = exportHTML({dir / "missing.md"}, exportTo("out.html"), "v");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message,
            "open " + (dir / "missing.md") + ": no such file or directory");
  // The old page survives a failed export in full.
  EXPECT_EQ(readFile("out.html"), "old page");

  ASSERT_TRUE(exportHTML({dir / "doc.md"}, exportTo("out.html"), "v"));
  EXPECT_NE(readFile("out.html").find("<p>new</p>"), std::string::npos);

  // "-" names a file, never standard output.
  ASSERT_TRUE(exportHTML({dir / "doc.md"}, exportTo("-"), "v"));
  EXPECT_NE(readFile(dir / "-").find("<p>new</p>"), std::string::npos);

  const auto noDir = exportHTML({dir / "doc.md"}, exportTo("nodir/out.html"), "v");
  ASSERT_FALSE(noDir);
  EXPECT_EQ(noDir.error().message, "open nodir/out.html: no such file or directory");
}

TEST(ExportHTML, RefusesToOverwriteItsOwnInput) {
  testing::TempDir dir;
  const std::string markdown = "# Mine\n";
  dir.write("in.md", markdown);
  ASSERT_EQ(::symlink("in.md", "link.md"), 0);
  // A hard link has a path of its own and nothing to resolve, so comparing names would not find
  // that it is the same file.
  ASSERT_EQ(::link("in.md", "hard.md"), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"in.md", "in.md"}, {"in.md", "link.md"}, {"link.md", "in.md"}, {"in.md", "hard.md"}};
  for (const auto& [input, out] : cases) {
    const auto result = exportHTML({dir / input}, exportTo(out), "v");
    ASSERT_FALSE(result) << input << " -> " << out;
    EXPECT_EQ(result.error().message, out + ": output is the same file as the input");
    // Read after each refusal, since a target emptied before the check would have destroyed the
    // document.
    EXPECT_EQ(dir.read("in.md"), markdown);
  }
  // Standard input redirected from the file is the same file too.
  const auto piped =
      withStdin(dir / "in.md", [] { return exportHTML({"-"}, exportTo("in.md"), "v"); });
  ASSERT_FALSE(piped);
  EXPECT_EQ(dir.read("in.md"), markdown);
}

}  // namespace
}  // namespace pyx::app
