// A window viewer without a window, for tests: its own toolkit context, a host that records
// what it is asked (and reads documents at once, handing them back through the viewer's
// mailbox as the real host's threads do), and the tree laid out as a frame lays it out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/load.h"
#include "gui/messages.h"
#include "gui/reading_place.h"
#include "gui/search.h"
#include "gui/selection.h"
#include "gui/viewer.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "toolkit/context.h"
#include "toolkit/settings.h"

namespace pyx::gui::test {

class RecordingHost final : public Host {
 public:
  void load(const LoadCmd& c) override {
    loads.push_back(c.path);
    auto loaded = loadDoc(c.path);
    if (!loaded) {
      mailbox(LoadFailedMsg{c.id, loaded.error().message});
      return;
    }
    std::optional<Anchor> place;
    if (c.keep) place = findPlace(**loaded, *c.keep);
    std::optional<std::int64_t> remembered;
    if (c.recall) remembered = rememberedLine(c.path);
    mailbox(LoadedMsg{c.id, *loaded, place, remembered});
  }
  void search(const SearchCmd& c) override {
    ++searches;
    mailbox(FoundMsg{c.id, searchParts(*c.doc, c.lowered)});
  }
  void watch(const std::string& path) override { watched = path; }
  void stopWatch() override { watched.clear(); }
  sys::Result<void> openWeb(const std::string& url) override {
    opened.push_back(url);
    return {};
  }
  void copy(const std::string& text) override { copied = text; }
  void setTheme(const std::string& mode) override { theme = mode; }
  void setTitle(const std::string& t) override { title = t; }
  void quit() override { quitting = true; }
  void rememberPlace(const std::string& path, std::int64_t line) override {
    ASSERT_TRUE(rememberLine(path, line));
    remembered.emplace_back(path, line);
  }

  Viewer::Mailbox mailbox;
  std::vector<std::string> loads;
  int searches = 0;
  std::string watched;
  std::vector<std::string> opened;
  std::string copied;
  std::string theme;
  std::string title;
  bool quitting = false;
  std::vector<std::pair<std::string, std::int64_t>> remembered;
};

class ViewerHarness : public ::testing::Test {
 protected:
  static constexpr toolkit::Size kWindow{1000, 780};

  ViewerHarness() { ctx_.settings().setSystemVariant(toolkit::Variant::Light); }

  // A viewer on documents of the scratch directory, the first one shown when it can be.
  Viewer& start(const std::vector<std::string>& names, Options opts = {}) {
    for (const std::string& n : names) opts.docs.push_back(dir_ / n);
    viewer_.reset();
    host_ = RecordingHost();
    viewer_ = std::make_unique<Viewer>(opts, host_);
    host_.mailbox = viewer_->mailbox();
    root_ = viewer_->view().takeRoot();
    viewer_->dispatch(StartMsg{});
    settle();
    return *viewer_;
  }
  // What frames do: posted work (loads, the view's reports), then layout and the making of
  // what came into view, until nothing is left; every part made, so that offsets are exact.
  void settle() {
    for (int round = 0; round < 8; ++round) {
      ctx_.runPosted();
      for (std::size_t i = 0; i < view().content().count(); ++i) view().content().make(i);
      root_->resize(kWindow);
      root_->prepareView({{}, kWindow});
    }
  }
  void send(const Msg& msg) {
    viewer_->dispatch(msg);
    settle();
  }
  void press(std::initializer_list<const char*> keys) {
    for (const char* k : keys) send(KeyMsg{k});
  }
  void run(const Command& c) {
    view().run(c, state());
    settle();
  }
  View& view() { return viewer_->view(); }
  const ViewerState& state() const { return viewer_->state(); }
  // The selectable texts of part i, made.
  std::vector<toolkit::RichText*> piecesOf(std::size_t i) {
    toolkit::Widget* w = view().madeBlock(i);
    return w ? textPieces(*w) : std::vector<toolkit::RichText*>{};
  }

  toolkit::Context ctx_;
  pyx::testing::TempDir dir_;
  // Reading places are kept in the scratch directory, never in the tester's own.
  pyx::testing::ScopedEnv stateHome_{"XDG_STATE_HOME", (dir_ / "state").c_str()};
  RecordingHost host_;
  std::unique_ptr<Viewer> viewer_;
  std::unique_ptr<toolkit::Widget> root_;
};

}  // namespace pyx::gui::test
