// Watching one directory for changes to its entries, on inotify. Events carry the path of the
// entry (the watched directory, "/", the entry's name) and what happened to it; problems of
// the watch arrive as errors in the same stream. One thread waits for events while another
// may close the notifier, which ends the wait at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "sys/error.h"

namespace pyx::sys {

// What happened to an entry; one event may carry several.
enum class FileOp : std::uint8_t {
  Create = 1,  // made, or renamed into this name (how editors that write a new file save)
  Write = 2,
  Remove = 4,
  Rename = 8,  // renamed away from this name
  Attribute = 16,
};

struct FileEvent {
  std::string path;
  std::uint8_t ops = 0;

  bool has(FileOp op) const { return (ops & static_cast<std::uint8_t>(op)) != 0; }
};

class FileNotifier {
 public:
  static Result<std::unique_ptr<FileNotifier>> create();
  ~FileNotifier();
  FileNotifier(const FileNotifier&) = delete;
  FileNotifier& operator=(const FileNotifier&) = delete;

  // Starts watching a directory (not the directories below it).
  Result<void> add(const std::string& dir);

  // The next event or error, waiting for one; nothing once the notifier is closed.
  std::optional<std::variant<FileEvent, Error>> wait();

  // Ends every wait, now and later. Any thread may call it, more than once.
  void close();

 private:
  FileNotifier(int inotifyFd, int wakeRead, int wakeWrite);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pyx::sys
