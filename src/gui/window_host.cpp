/*
 * Carries out the viewer's commands with the application, its window and background threads. Loads
 * from disk and searches run on detached threads that hold copies of the command and the mailbox,
 * so they use nothing of the host itself; their results carry the command's id. At most one
 * Watcher is held at a time. setMailbox() must come before the first load, search or watch, since
 * these copy mailbox_ or call it directly.
 */
#include "gui/window_host.h"

#include <cstdio>
#include <thread>

#include "gui/links.h"
#include "gui/reading_place.h"
#include "gui/search.h"
#include "gui/theme_mode.h"
#include "gui/threads.h"
#include "toolkit/platform/app.h"
#include "toolkit/platform/window.h"

namespace pyx::gui {

WindowHost::WindowHost(toolkit::App& app, toolkit::Window& window) : app_(app), window_(window) {}

WindowHost::~WindowHost() {
  stopWatch();
}

void WindowHost::setPreloaded(std::string path, FirstLoad first) {
  preloaded_.emplace(std::move(path), std::move(first));
}

void WindowHost::load(const LoadCmd& command) {
  // The preloaded document serves one load. A load with a place to keep goes to the disk instead,
  // where the place is looked up in the newly read document.
  if (preloaded_ && preloaded_->first == command.path && !command.keep) {
    FirstLoad first = std::move(preloaded_->second);
    preloaded_.reset();
    std::optional<std::int64_t> remembered;
    if (command.recall) remembered = rememberedLine(command.path);
    mailbox_(LoadedMsg{command.id, first.shown, std::nullopt, remembered});
    if (first.shown->partial) {
      // The rest is parsed once the start is on the screen: the two cores go to the first
      // frame first.
      app_.context().afterFrame([command, first = std::move(first), send = mailbox_]() mutable {
        // The full document goes out under the same id as its start, but without a remembered
        // line, which the first message already carried.
        std::thread([command, first = std::move(first), send = std::move(send)]() mutable {
          yieldToFrames();
          send(LoadedMsg{command.id, parseFirst(command.path, first), std::nullopt, std::nullopt});
        }).detach();
      });
    }
    return;
  }
  // The thread owns what it uses; a result that comes too late is dropped by update().
  std::thread([command, send = mailbox_] {
    yieldToFrames();
    auto loaded = loadDoc(command.path);
    if (!loaded) {
      send(LoadFailedMsg{command.id, loaded.error().message});
      return;
    }
    std::optional<Anchor> place;
    // The anchor is searched for in the new document, here on the loading thread, so the UI thread
    // receives it ready.
    if (command.keep) place = findPlace(**loaded, *command.keep);
    std::optional<std::int64_t> remembered;
    if (command.recall) remembered = rememberedLine(command.path);
    send(LoadedMsg{command.id, *loaded, place, remembered});
  }).detach();
}

void WindowHost::search(const SearchCmd& command) {
  std::thread([command, send = mailbox_] {
    yieldToFrames();
    send(FoundMsg{command.id, searchParts(*command.doc, command.lowered)});
  }).detach();
}

void WindowHost::watch(const std::string& path) {
  // The old watcher goes first: its destructor joins its thread, so nothing more is sent for the
  // old path once the new watch starts. If starting fails, no watch is left.
  watcher_.reset();
  auto started = Watcher::start(path, mailbox_);
  if (!started) {
    mailbox_(WatchFailedMsg{started.error().message});
    return;
  }
  watcher_ = std::move(*started);
}

void WindowHost::stopWatch() {
  watcher_.reset();
}

sys::Result<void> WindowHost::openWeb(const std::string& url) {
  return openWebAddress(url);
}

void WindowHost::copy(const std::string& text) {
  window_.clipboard().setContent(text);
}

void WindowHost::setTheme(const std::string& mode) {
  applyThemeMode(app_.settings(), mode);
}

void WindowHost::setTitle(const std::string& title) {
  window_.setTitle(title);
}

void WindowHost::quit() {
  app_.quit();
}

void WindowHost::rememberPlace(const std::string& path, std::int64_t line) {
  // Losing a place is no reason to stop; it is said once, where a window's errors go.
  auto kept = rememberLine(path, line);
  if (!kept)
    std::fprintf(stderr, "pyx: keeping the reading place: %s\n", kept.error().message.c_str());
}

}  // namespace pyx::gui
