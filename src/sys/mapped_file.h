// A regular file mapped read-only into memory: only the pages that are read become resident,
// and they are the page cache's own, so a large file of which little is used (a CJK font, of
// which a document needs a few dozen glyphs) costs little.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sys/error.h"

namespace pyx::sys {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  // Maps the file at a path; anything but a non-empty regular file is refused.
  static Result<MappedFile> open(const std::string& path);

  std::string_view bytes() const { return {data_, size_}; }
  bool empty() const { return size_ == 0; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pyx::sys
