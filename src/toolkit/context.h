// The toolkit's state for one application: the settings (theme and variant), what measures text,
// what loads pictures, the clipboard, the generation that cached measurements belong to, the
// wish for another frame, work posted from other threads, input callbacks deferred until the
// frame is drawn, and the entry that holds the keyboard. The application owns one and a test
// makes its own; whoever makes a Context makes it current for as long as it lives (the one
// before comes back afterwards), and widgets reach it through context().
//
// Everything here belongs to the UI thread, except the PostQueue: any thread may post work to
// it, which runs on the UI thread at the start of the next frame (in order, one batch a frame,
// work posted meanwhile waiting for the next), and wakes the event loop if it sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "toolkit/settings.h"

namespace pyx::toolkit {

class Clipboard;
class Entry;
class ImageLoader;
class TextMeasurer;
class Widget;

class PostQueue {
 public:
  // Any thread.
  void post(std::function<void()> fn);
  // What was posted so far, in order; UI thread.
  std::vector<std::function<void()>> take();
  bool empty() const;
  // Called after each post, from the posting thread: wakes the loop.
  void setWake(std::function<void()> wake);

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> work_;
  std::function<void()> wake_;
};

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Settings& settings() { return settings_; }

  // The window's measurer while one is open; a headless one with fixed proportions otherwise.
  TextMeasurer& measurer() const;
  void setMeasurer(TextMeasurer* measurer);
  // What loads pictures; none without a window (pictures then stay loading).
  ImageLoader* images() const { return images_; }
  void setImages(ImageLoader* images) { images_ = images; }
  // The window's clipboard while one is open; one kept in memory otherwise.
  Clipboard& clipboard() const;
  void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }

  // Bumped whenever fonts, the content scale or the theme change: every measurement cached
  // under an older generation is stale.
  std::uint64_t generation() const { return generation_; }
  void bumpGeneration();

  // Asks for another frame.
  void requestRedraw() { redraw_ = true; }
  bool redrawRequested() const { return redraw_; }
  // True once after any request since the last call.
  bool takeRedrawRequest();

  // Work for the UI thread from any thread: post it through the queue (which threads keep a
  // reference to), run it with runPosted() at the start of a frame.
  const std::shared_ptr<PostQueue>& queue() const { return queue_; }
  void post(std::function<void()> fn) { queue_->post(std::move(fn)); }
  // Runs what was posted; false when there was nothing.
  bool runPosted();

  // Runs a callback of user input after the current frame when a frame is being drawn (so that
  // it may change the widget tree freely), at once otherwise.
  void runSoon(std::function<void()> fn);
  void setInFrame(bool inFrame) { inFrame_ = inFrame; }
  void runDeferred();
  // Runs work once the next frame is on the screen (a long job that should not slow the
  // frame down); the window calls runAfterFrame() after it shows each frame.
  void afterFrame(std::function<void()> fn) { afterFrame_.push_back(std::move(fn)); }
  void runAfterFrame();

  // The entry that holds the keyboard, if any.
  Entry* focusedEntry() const { return focused_; }
  void setFocusedEntry(Entry* entry);

  // Whoever keeps plain pointers to widgets (the mouse capture) learns when one is destroyed.
  using WidgetWatch = std::function<void(const Widget*)>;
  int watchWidgets(WidgetWatch watch);
  void unwatchWidgets(int id);
  void widgetDestroyed(const Widget* widget);

 private:
  Context* previous_;
  Settings settings_;
  TextMeasurer* measurer_ = nullptr;
  ImageLoader* images_ = nullptr;
  Clipboard* clipboard_ = nullptr;
  std::unique_ptr<Clipboard> ownClipboard_;
  std::uint64_t generation_ = 1;
  bool redraw_ = true;
  std::shared_ptr<PostQueue> queue_ = std::make_shared<PostQueue>();
  bool inFrame_ = false;
  std::vector<std::function<void()>> deferred_;
  std::vector<std::function<void()>> afterFrame_;
  Entry* focused_ = nullptr;
  std::vector<std::pair<int, WidgetWatch>> watches_;
  int nextWatch_ = 0;
};

// The current context. A program without one gets a context of its own on first use.
Context& context();

}  // namespace pyx::toolkit
