/*
 * Checks the lookup from extension to image type, and the cutting of an extension from a path,
 * which keeps the leading dot that the lookup needs.
 */
#include "sys/mime.h"

#include <gtest/gtest.h>

namespace pyx::sys {
namespace {

TEST(Mime, KnowsTheImageTypesInAnyCase) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".svg", "image/svg+xml"},
      {".PNG", "image/png"},
      {".JpEg", "image/jpeg"},
      {".unknown", ""},
      {"", ""},
      {"png", ""},
  };
  for (const auto& [ext, want] : cases) EXPECT_EQ(mimeTypeByExtension(ext), want) << ext;
}

TEST(Mime, ExtensionIsTakenFromTheLastElementOnly) {
  // The dot in dir.d/pic belongs to a directory and does not count; a trailing dot is an extension
  // of its own.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a/b/pic.png", ".png"},   {"pic.tar.gz", ".gz"}, {"dir.d/pic", ""},
      {"/x/.hidden", ".hidden"}, {"noext", ""},         {"trailing.", "."},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(extensionOf(path), want) << path;
}

}  // namespace
}  // namespace pyx::sys
