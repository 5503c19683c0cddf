#include "sys/remove_on_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace pyx::sys {

namespace {

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

// The handler may not allocate, so the name lives in a fixed buffer; no file name is longer.
char trackedName[NAME_MAX + 1];
volatile int trackedDir = -1;
volatile sig_atomic_t tracking = 0;

sigset_t cleanupSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kCleanupSignals) sigaddset(&set, sig);
  return set;
}

extern "C" void removeTrackedAndDie(int sig) {
  if (tracking) ::unlinkat(trackedDir, trackedName, 0);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  // Blocked while this handler runs; delivered with the default action once it returns.
  ::raise(sig);
}

}  // namespace

RemoveOnSignal::RemoveOnSignal() {
  struct sigaction handler {};
  handler.sa_handler = removeTrackedAndDie;
  handler.sa_mask = cleanupSet();  // one cleanup at a time
  for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
    if (::sigaction(kCleanupSignals[i], nullptr, &previous_[i]) != 0) continue;
    const bool isDefault =
        !(previous_[i].sa_flags & SA_SIGINFO) && previous_[i].sa_handler == SIG_DFL;
    if (isDefault) installed_[i] = ::sigaction(kCleanupSignals[i], &handler, nullptr) == 0;
  }
}

RemoveOnSignal::~RemoveOnSignal() {
  SignalsBlocked blocked;
  forget();
  for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
    if (installed_[i]) ::sigaction(kCleanupSignals[i], &previous_[i], nullptr);
  }
}

void RemoveOnSignal::track(int dirFd, const std::string& name) {
  if (name.size() >= sizeof trackedName) return;
  tracking = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(trackedName, name.c_str(), name.size() + 1);
  trackedDir = dirFd;
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it counts
  tracking = 1;
}

void RemoveOnSignal::forget() {
  tracking = 0;
}

SignalsBlocked::SignalsBlocked() {
  const sigset_t set = cleanupSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsBlocked::~SignalsBlocked() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace pyx::sys
