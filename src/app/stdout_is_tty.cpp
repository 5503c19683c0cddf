#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/run.h"

namespace pyx::app {

bool stdoutIsTTY() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor && *noColor) return false;
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0) return false;
  return S_ISCHR(st.st_mode);
}

}  // namespace pyx::app
