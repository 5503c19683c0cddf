#include "places/places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "places/state.h"
#include "support/temp_dir.h"

namespace pyx::places {
namespace {

using pyx::testing::TempDir;

FileKey keyFor(std::string path, std::uint64_t size = 10, std::int64_t mtimeNs = 1000) {
  return {std::move(path), size, mtimeNs};
}

TEST(StateFile, FollowsTheXDGRules) {
  struct Case {
    const char* stateHome;
    const char* home;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"/s", "/h", "/s/pyx/places"},
      {nullptr, "/h", "/h/.local/state/pyx/places"},
      {"", "/h/", "/h/.local/state/pyx/places"},
      {"relative", "/h", "/h/.local/state/pyx/places"},  // only absolute ones count
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stateFileFor(c.stateHome, c.home), c.file)
        << (c.stateHome ? c.stateHome : "null") << " " << (c.home ? c.home : "null");
  }
}

TEST(StateFile, MalformedTextIsNoState) {
  const std::vector<std::string> malformed = {
      "",
      "pyx places 1",                         // no final line end
      "pyx places 2\n",                       // another format
      "pyx places 1\n\n",                     // an empty line
      "pyx places 1\n3\t10\t1000\n",          // no path
      "pyx places 1\n3\t10\t1000\trel.md\n",  // a relative path
      "pyx places 1\n0\t10\t1000\t/a.md\n",   // line 0
      "pyx places 1\nx\t10\t1000\t/a.md\n",   // not a number
      "pyx places 1\n3\t-1\t1000\t/a.md\n",   // a negative size
      "pyx places 1\n3\t10\t1000\t/a.md\r\n",
      "pyx places 1\n3\t10\t1000\t/a.md\n\x01\x02 binary\n",
      "pyx places 1\n" + std::string(detail::kMaxStateBytes, 'x') + "\n",
  };
  for (const std::string& text : malformed) {
    EXPECT_FALSE(detail::parseState(text).has_value()) << text.substr(0, 60);
  }
  const auto empty = detail::parseState("pyx places 1\n");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  // A path may hold tabs and any other byte but a line end.
  const std::vector<detail::Entry> entries = {{3, 10, -5, "/a\tb.md"}, {1, 0, 7, "/ü/c.md"}};
  const auto back = detail::parseState(detail::formatState(entries));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].path, "/a\tb.md");
  EXPECT_EQ((*back)[0].mtimeNs, -5);
  EXPECT_EQ((*back)[1].path, "/ü/c.md");
}

TEST(Places, RememberedPlaceIsLoadedEvenWhenTheFileChanged) {
  TempDir dir;
  const std::string file = dir / "state/deeper/pyx/places";
  EXPECT_FALSE(load(file, keyFor("/docs/a.md")).has_value());  // no state file yet

  ASSERT_TRUE(remember(file, keyFor("/docs/a.md"), 42).has_value());
  ASSERT_TRUE(remember(file, keyFor("/docs/b.md"), 7).has_value());
  struct stat folder {};
  ASSERT_EQ(::stat((dir / "state/deeper/pyx").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);  // the folders it makes are the reader's own

  const auto same = load(file, keyFor("/docs/a.md"));
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->line, 42);
  EXPECT_FALSE(same->changed);
  // Edited since: the same line, which is near the same words, reported as changed.
  const auto edited = load(file, keyFor("/docs/a.md", 11, 2000));
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(edited->line, 42);
  EXPECT_TRUE(edited->changed);
  EXPECT_FALSE(load(file, keyFor("/docs/c.md")).has_value());

  // Leaving a document again replaces its place.
  ASSERT_TRUE(remember(file, keyFor("/docs/a.md", 11, 2000), 50).has_value());
  EXPECT_EQ(load(file, keyFor("/docs/a.md", 11, 2000))->line, 50);
  EXPECT_EQ(dir.read("state/deeper/pyx/places"),
            "pyx places 1\n7\t10\t1000\t/docs/b.md\n50\t11\t2000\t/docs/a.md\n");
}

TEST(Places, KeepsOnlyTheDocumentsLeftLast) {
  TempDir dir;
  const std::string file = dir / "places";
  const auto path = [](std::size_t i) { return "/docs/" + std::to_string(i) + ".md"; };
  for (std::size_t i = 0; i < kMaxPlaces + 5; ++i) {
    ASSERT_TRUE(remember(file, keyFor(path(i)), static_cast<std::int64_t>(i + 1)).has_value());
    // Going back to the first one keeps it among the newest.
    if (i > 0 && i % 10 == 0) {
      ASSERT_TRUE(remember(file, keyFor(path(0)), 99).has_value());
    }
  }
  const auto entries = detail::parseState(dir.read("places"));
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->size(), kMaxPlaces);
  EXPECT_EQ(load(file, keyFor(path(0)))->line, 99);
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_FALSE(load(file, keyFor(path(i)))) << i;
  EXPECT_EQ(load(file, keyFor(path(6)))->line, 7);
  EXPECT_EQ(load(file, keyFor(path(kMaxPlaces + 4)))->line,
            static_cast<std::int64_t>(kMaxPlaces + 5));
}

TEST(Places, MalformedOrUnreadableStateIsIgnored) {
  TempDir dir;
  dir.write("places", "pyx places 1\n3\t10\t1000\t/docs/a.md\ngarbage\n");
  EXPECT_FALSE(load(dir / "places", keyFor("/docs/a.md")).has_value());
  // Remembering starts the file afresh.
  ASSERT_TRUE(remember(dir / "places", keyFor("/docs/b.md"), 5).has_value());
  EXPECT_EQ(dir.read("places"), "pyx places 1\n5\t10\t1000\t/docs/b.md\n");

  // A folder where the file should be: nothing to load, and the error of writing comes back.
  dir.mkdir("folder");
  EXPECT_FALSE(load(dir / "folder", keyFor("/docs/b.md")).has_value());
  EXPECT_FALSE(remember(dir / "folder", keyFor("/docs/b.md"), 5).has_value());
  // A file where a folder should be.
  dir.write("plain", "x");
  EXPECT_FALSE(remember(dir / "plain/pyx/places", keyFor("/docs/b.md"), 5).has_value());
  // No state folder at all.
  EXPECT_FALSE(load("", keyFor("/docs/b.md")).has_value());
  EXPECT_FALSE(remember("", keyFor("/docs/b.md"), 5).has_value());
}

TEST(Places, NothingIsKeptForStandardInput) {
  TempDir dir;
  dir.write("doc.md", "# Doc\n\ntext\n");
  EXPECT_FALSE(keyOf("-").has_value());
  EXPECT_FALSE(keyOf("").has_value());
  EXPECT_FALSE(keyOf("/dev/stdin").has_value());
  EXPECT_FALSE(keyOf("/proc/self/fd/0").has_value());
  EXPECT_FALSE(keyOf(dir.path()).has_value());  // a folder
  EXPECT_FALSE(keyOf("missing.md").has_value());

  const auto key = keyOf("doc.md");  // relative to the working folder
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->path, dir / "doc.md");
  EXPECT_EQ(key->size, 12u);
  EXPECT_GT(key->mtimeNs, 0);

  // Keys that name no file of their own are refused without touching the state.
  const std::string file = dir / "places";
  for (const std::string& path : {std::string("-"), std::string("rel.md"), std::string("/a\nb")}) {
    EXPECT_FALSE(remember(file, keyFor(path), 3).has_value()) << path;
  }
  EXPECT_FALSE(remember(file, *key, 0).has_value());
  EXPECT_EQ(dir.read("places"), "");
}

}  // namespace
}  // namespace pyx::places
