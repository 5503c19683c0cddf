/*
 * Checks how command-line inputs turn into the list of files to open. Plain paths, directories and
 * glob patterns all go through expand, which returns absolute paths without duplicates or a single
 * error message. The wrappers expandOK and expandError each record a failure when the other
 * outcome occurs. Relative inputs resolve against the temporary directory, so it has to be created
 * before they are used.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "docs/docs.h"
#include "support/temp_dir.h"

namespace pyx::docs {
namespace {

using Paths = std::vector<std::string>;

// On an unexpected error this records the message and returns an empty list, so the calling test
// goes on to its own comparison.
Paths expandOK(const Paths& inputs) {
  auto result = expand(inputs);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
  return result.value_or(Paths{});
}

// An unexpected success returns an empty string, so the caller's comparison with a message fails
// as well.
std::string expandError(const Paths& inputs) {
  auto result = expand(inputs);
  EXPECT_FALSE(result.has_value());
  return result ? "" : result.error().message;
}

// Case is ignored and only the last path component counts: "a.md/x" has no extension of its own,
// while ".md" alone qualifies.
TEST(IsMarkdown, Extensions) {
  for (const char* yes : {"a.md", "A.MD", "x.markdown", "y.mkd", "z.mdown", ".md", "d.x/a.Md"}) {
    EXPECT_TRUE(isMarkdown(yes)) << yes;
  }
  for (const char* no : {"a.mdwn", "a.mkdn", "a.txt", "notes.md.bak", "md", "a.md/x", ""}) {
    EXPECT_FALSE(isMarkdown(no)) << no;
  }
}

TEST(Expand, StandardInput) {
  EXPECT_EQ(expandOK({"-"}), Paths{"-"});
  EXPECT_EQ(expandError({"-", "a.md"}), "\"-\": stdin cannot be combined with other inputs");
  // An earlier input's error comes first.
  EXPECT_EQ(expandError({"missing.md", "-"}),
            "missing.md: stat missing.md: no such file or directory");
}

TEST(Expand, FilesAreAbsoluteAndUnique) {
  testing::TempDir dir;
  dir.write("a.md");
  dir.write("notes.txt");
  // Three spellings of one file collapse into its first position. A file named directly is
  // accepted whatever its extension.
  const Paths got = expandOK({"a.md", "./a.md", dir / "a.md", "notes.txt"});
  EXPECT_EQ(got, (Paths{dir / "a.md", dir / "notes.txt"}));
  // The folder must exist, or the system could not resolve sub/.. in the path below.
  dir.mkdir("sub");
  EXPECT_EQ(expandOK({"./sub/../a.md"}), Paths{dir / "a.md"});
}

TEST(Expand, EmptyAndMissingInputs) {
  EXPECT_EQ(expandError({}), "no input file (try pyx -help)");
  EXPECT_EQ(expandError({""}), ": stat : no such file or directory");
}

TEST(Expand, DirectoriesSkipToolFoldersButNotTheRoot) {
  testing::TempDir dir;
  dir.write("d/b.md");
  dir.write("d/b/c.md");
  dir.write("d/README.MD");
  dir.write("d/x.markdown");
  dir.write("d/notes.txt");
  dir.write("d/.hidden/h.md");
  dir.write("d/node_modules/n.md");
  dir.write("d/sub/build/skip.md");
  dir.write("d/sub/venv/skip.md");
  const Paths got = expandOK({"d", "d/b/c.md"});
  // Whole paths are compared byte by byte: "d/b.md" precedes "d/b/c.md" because a dot sorts before
  // a slash. Hidden folders are searched.
  EXPECT_EQ(got, (Paths{dir / "d/.hidden/h.md", dir / "d/README.MD", dir / "d/b.md",
                        dir / "d/b/c.md", dir / "d/x.markdown"}));
  // A file first keeps its first position.
  const Paths fileFirst = expandOK({"d/x.markdown", "d"});
  EXPECT_EQ(fileFirst.front(), dir / "d/x.markdown");
  EXPECT_EQ(fileFirst.size(), 5u);

  dir.write("only/build/x.md");
  dir.write("only/node_modules/y.md");
  // Both subfolders are skipped, so nothing is left; naming one of them directly, as below,
  // searches it.
  EXPECT_EQ(expandError({"only"}), "only: directory holds no markdown files");
  EXPECT_EQ(expandOK({"only/build"}), Paths{dir / "only/build/x.md"});
}

TEST(Expand, UnreadableDirectoryEndsTheSearch) {
  // Root ignores permission bits, so the locked folder would open and no error would appear.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  testing::TempDir dir;
  dir.write("d/a.md");
  dir.mkdir("d/locked");
  chmod((dir / "d/locked").c_str(), 0);
  EXPECT_EQ(expandError({"d"}), "open d/locked: permission denied");
}

// The folder sub.md matches *.md but is left out. A pattern that matches only folders gets a
// different message from one that matches nothing.
TEST(Expand, Globs) {
  testing::TempDir dir;
  dir.write("docs/b.md");
  dir.write("docs/a.md");
  dir.write("docs/t.txt");
  dir.mkdir("docs/sub.md");
  dir.mkdir("dirs/one");
  EXPECT_EQ(expandOK({"docs/*.md"}), (Paths{dir / "docs/a.md", dir / "docs/b.md"}));
  EXPECT_EQ(expandOK({"docs/*.txt"}), Paths{dir / "docs/t.txt"});
  EXPECT_EQ(expandOK({"docs/a.md", "docs/?.md"}), (Paths{dir / "docs/a.md", dir / "docs/b.md"}));
  EXPECT_EQ(expandError({"docs/*.rst"}), "docs/*.rst: no files match");
  EXPECT_EQ(expandError({"dirs/*"}), "dirs/*: glob matched no regular files");
  EXPECT_EQ(expandError({"docs/[a.md"}), "docs/[a.md: syntax error in pattern");
}

TEST(Expand, ExistingFileWithGlobCharactersIsAFile) {
  testing::TempDir dir;
  dir.write("star*.md");
  dir.write("starX.md");
  // An existing path wins over its reading as a pattern, which would also match starX.md.
  EXPECT_EQ(expandOK({"star*.md"}), Paths{dir / "star*.md"});
}

TEST(Expand, SpecialFilesAreRefused) {
  testing::TempDir dir;
  EXPECT_EQ(expandError({"/dev/null"}), "/dev/null: not a regular file");
  ASSERT_EQ(mkfifo("pipe.md", 0600), 0);
  EXPECT_EQ(expandError({"pipe.md"}), "pipe.md: not a regular file");
  // A pipe found by a glob is skipped without a message.
  dir.write("real.md");
  EXPECT_EQ(expandOK({"*.md"}), Paths{dir / "real.md"});
}

TEST(Walk, LinksAreCollectedNotFollowed) {
  testing::TempDir dir;
  dir.write("t/real/a.md");
  ASSERT_EQ(symlink("missing-target", (dir / "t/dangling.md").c_str()), 0);
  // A link's target is relative to the link's own folder, so this points to t/real.
  ASSERT_EQ(symlink("real", (dir / "t/linkdir").c_str()), 0);
  auto files = walk("t");
  ASSERT_TRUE(files.has_value());
  // The dangling link is listed by name, and a.md appears once because linkdir is not entered.
  // Paths keep the relative root given to walk.
  EXPECT_EQ(*files, (Paths{"t/dangling.md", "t/real/a.md"}));
}

}  // namespace
}  // namespace pyx::docs
