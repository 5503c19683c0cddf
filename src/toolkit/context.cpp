/*
 * Keeps a current-context pointer that each Context takes over when made and hands back when
 * destroyed. Callbacks wait in three separate lists: posted, deferred and after-frame work. Each
 * list is moved out before it runs, so a callback may add to it without disturbing the loop. Only
 * the posted list is locked.
 */
#include "toolkit/context.h"

#include <algorithm>

#include "toolkit/clipboard.h"
#include "toolkit/entry.h"
#include "toolkit/text_measurer.h"

namespace pyx::toolkit {

namespace {

Context* gCurrent = nullptr;

}  // namespace

void PostQueue::post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(fn));
    wake = wake_;
  }
  // Called on a copy after the lock is released: a wake that used the queue would otherwise lock a
  // mutex its own thread already holds.
  if (wake) wake();
}

std::vector<std::function<void()>> PostQueue::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(work_, {});
}

bool PostQueue::empty() const {
  std::lock_guard lock(mutex_);
  return work_.empty();
}

void PostQueue::setWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

Context::Context() : previous_(gCurrent), ownClipboard_(std::make_unique<Clipboard>()) {
  gCurrent = this;
}

Context::~Context() {
  // Threads may hold the queue longer than the context lives, so later posts must find no wake to
  // call.
  queue_->setWake(nullptr);
  if (gCurrent == this) gCurrent = previous_;
}

TextMeasurer& Context::measurer() const {
  static HeadlessMeasurer headless;
  return measurer_ ? *measurer_ : headless;
}

void Context::setMeasurer(TextMeasurer* measurer) {
  measurer_ = measurer;
  bumpGeneration();
}

Clipboard& Context::clipboard() const {
  return clipboard_ ? *clipboard_ : *ownClipboard_;
}

void Context::bumpGeneration() {
  ++generation_;
  requestRedraw();
}

bool Context::takeRedrawRequest() {
  return std::exchange(redraw_, false);
}

bool Context::runPosted() {
  // Work posted by these callbacks lands in the emptied queue and waits for the next call.
  std::vector<std::function<void()>> work = queue_->take();
  for (auto& fn : work) fn();
  if (!work.empty()) requestRedraw();
  return !work.empty();
}

void Context::runSoon(std::function<void()> fn) {
  if (inFrame_) {
    deferred_.push_back(std::move(fn));
  } else {
    fn();
  }
}

void Context::runAfterFrame() {
  std::vector<std::function<void()>> batch;
  batch.swap(afterFrame_);
  for (auto& fn : batch) fn();
}

void Context::runDeferred() {
  // Callbacks may defer more; run until none is left.
  while (!deferred_.empty()) {
    std::vector<std::function<void()>> batch;
    batch.swap(deferred_);
    for (auto& fn : batch) fn();
  }
}

void Context::setFocusedEntry(Entry* entry) {
  focused_ = entry;
  requestRedraw();
}

int Context::watchWidgets(WidgetWatch watch) {
  // Ids start at 1 and are not reused after unwatchWidgets().
  watches_.emplace_back(++nextWatch_, std::move(watch));
  return nextWatch_;
}

void Context::unwatchWidgets(int id) {
  std::erase_if(watches_, [id](const auto& w) { return w.first == id; });
}

void Context::widgetDestroyed(const Widget* widget) {
  if (focused_ && static_cast<const Widget*>(focused_) == widget) focused_ = nullptr;
  // A watch must not add or remove watches, since that would change the vector being walked.
  for (const auto& [id, watch] : watches_) watch(widget);
}

TextMeasurer& textMeasurer() {
  return context().measurer();
}

Context& context() {
  if (!gCurrent) {
    // A program that made none (a tool, a test of one widget) gets one for its whole run.
    static Context* fallback = nullptr;
    // Never deleted, so widgets destroyed late in the program can still reach it.
    if (!fallback) fallback = new Context();
    gCurrent = fallback;
  }
  return *gCurrent;
}

}  // namespace pyx::toolkit
