#include "gui/chooser_names.h"

#include <gtest/gtest.h>

namespace pyx::gui {
namespace {

TEST(ChooserNamesTest, CollidingNamesTakeTheShortestDistinctPartOfTheirFolders) {
  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {{"/p/a.md", "/p/b.md"}, {"a.md", "b.md"}},
      {{"/p/cli/README.md", "/p/docs/README.md", "/p/NEWS.md"},
       {"cli/README.md", "docs/README.md", "NEWS.md"}},
      // Only as deep as needed, each on its own.
      {{"/x/one/docs/README.md", "/x/two/docs/README.md", "/x/api/README.md"},
       {"one/docs/README.md", "two/docs/README.md", "api/README.md"}},
      // A top-level file beside one in a folder; relative paths; a path given twice.
      {{"/r/a.md", "/r/sub/a.md"}, {"r/a.md", "sub/a.md"}},
      {{"a.md", "sub/a.md"}, {"a.md", "sub/a.md"}},
      {{"/p/a.md", "/p/a.md"}, {"a.md", "a.md"}},
      {{"-"}, {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.front());
    EXPECT_EQ(chooserNames(c.paths), c.names);
  }
}

}  // namespace
}  // namespace pyx::gui
