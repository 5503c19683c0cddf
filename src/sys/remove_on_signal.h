// Cleaning up after an interrupted write. While a RemoveOnSignal lives, SIGINT, SIGTERM and
// SIGHUP first remove the file it tracks (a name in a folder held open as a descriptor) and
// then end the process as they would have (so the shell still sees the signal). Signals that
// the process ignores, or that another handler already owns, are left alone: a `nohup`ed
// export keeps running. One tracker at a time per process; the handler only calls
// async-signal-safe functions.
#pragma once

#include <signal.h>

#include <string>

namespace pyx::sys {

class RemoveOnSignal {
 public:
  RemoveOnSignal();
  ~RemoveOnSignal();
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

  // Makes name in the folder open as dirFd the file to remove; dirFd must stay open until
  // forget(). Call it with the signals blocked (SignalsBlocked) right after creating the file,
  // so no signal falls between the two.
  void track(int dirFd, const std::string& name);
  // Nothing to remove any more: call it, with the signals blocked, together with the rename or
  // unlink that made the file go.
  void forget();

 private:
  struct sigaction previous_[3];
  bool installed_[3] = {false, false, false};
};

// Holds back SIGINT, SIGTERM and SIGHUP for its lifetime; one that arrives meanwhile is
// delivered when it ends.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace pyx::sys
