/*
 * Holds a read-only private mapping of a regular file. open() creates it, moves hand it on, and
 * the destructor or a move assignment unmaps it; a null data_ means there is nothing to unmap.
 */
#include "sys/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "sys/fs.h"

namespace pyx::sys {

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

Result<MappedFile> MappedFile::open(const std::string& path) {
  struct stat st {};
  Result<FileDescriptor> fd = openRegularFile(path, "map", &st);
  if (!fd) return std::unexpected(fd.error());
  // mmap refuses a zero length, so an empty file gets its own message first.
  if (st.st_size <= 0) return fail("map " + path + ": empty file");
  const auto size = static_cast<std::size_t>(st.st_size);
  // The mapping stays valid after its descriptor is closed, so fd is not kept.
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd->get(), 0);
  if (at == MAP_FAILED) return std::unexpected(osError("map", path, errno));
  MappedFile out;
  out.data_ = static_cast<const char*>(at);
  out.size_ = size;
  return out;
}

}  // namespace pyx::sys
