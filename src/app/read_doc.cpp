/*
 * Picks a document's source by its path; a file named "-" needs "./-".
 */
#include <unistd.h>

#include "app/run.h"
#include "sys/fs.h"

namespace pyx::app {

sys::Result<std::string> readDoc(const std::string& path) {
  if (path == "-") return sys::readAll(STDIN_FILENO, "/dev/stdin");
  return sys::readFile(path);
}

}  // namespace pyx::app
