/*
 * Drives a text field by key names and checks its text, cursor, callbacks, clipboard use and
 * focus. Each test makes a Context first, since focus and clipboard live there, and the field must
 * be focused before keys are sent. The key call returns whether the field used the key, which lets
 * the caller handle the rest.
 */
#include "toolkit/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/clipboard.h"
#include "toolkit/context.h"
#include "toolkit/test_theme.h"

namespace pyx::toolkit {
namespace {

// Keys typed into a focused field, one name at a time: the text and the cursor after them.
TEST(EntryTest, EditsAsFieldsDo) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string text;
    std::uint32_t cursor;
  };
  // The cursor counts bytes, not characters: "ab \xC3\xA9" has four characters but ends at 5. In
  // the shift case, Home puts the cursor at 0, shift with right selects "a", and "x" replaces it,
  // giving "xbc" with the cursor at 1.
  const std::vector<Case> cases = {
      {"typing", {"a", "b", " ", "\xC3\xA9"}, "ab \xC3\xA9", 5},
      {"back space takes a whole character", {"a", "\xC3\xA9", "BackSpace"}, "a", 1},
      {"inside the text", {"a", "c", "left", "b"}, "abc", 2},
      {"delete", {"a", "b", "Home", "Delete"}, "b", 0},
      {"select all and type over", {"a", "b", "ctrl+a", "z"}, "z", 1},
      {"shift extends, typing replaces", {"a", "b", "c", "Home", "shift:right", "x"}, "xbc", 1},
      {"end", {"a", "b", "Home", "End", "c"}, "abc", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx;
    Entry entry;
    entry.focus();
    for (const std::string& k : c.keys) {
      // "shift:" is the test's own notation: its six characters are cut off and passed as the
      // flag, so "shift:right" becomes the key "right" with shift held. Ctrl stays part of the key
      // name.
      bool shift = k.starts_with("shift:");
      EXPECT_TRUE(entry.key({shift ? k.substr(6) : k, shift})) << k;
    }
    EXPECT_EQ(entry.text(), c.text);
    EXPECT_EQ(entry.cursor(), c.cursor);
  }
}

TEST(EntryTest, EnterSubmitsEscapeLeavesAndOtherKeysPassOn) {
  Context ctx;
  std::vector<std::string> submitted;
  std::vector<std::string> changed;
  Entry entry;
  entry.setOnSubmitted([&](const std::string& t) { submitted.push_back(t); });
  entry.setOnChanged([&](const std::string& t) { changed.push_back(t); });
  entry.focus();
  EXPECT_EQ(ctx.focusedEntry(), &entry);
  entry.key({"x"});
  entry.key({"y"});
  EXPECT_EQ(changed, (std::vector<std::string>{"x", "xy"}));
  EXPECT_FALSE(entry.key({"ctrl+q"}));  // the window's to handle
  EXPECT_TRUE(entry.key({"Return"}));
  EXPECT_EQ(submitted, std::vector<std::string>{"xy"});
  EXPECT_FALSE(entry.focused());
  entry.focus();
  entry.key({"Escape"});
  EXPECT_FALSE(entry.focused());
  EXPECT_EQ(entry.text(), "xy");
}

TEST(EntryTest, CopiesAndPastesThroughTheClipboard) {
  Context ctx;
  Entry entry;
  entry.focus();
  for (const char* k : {"a", "b", "ctrl+a", "ctrl+x"}) entry.key({k});
  EXPECT_EQ(entry.text(), "");
  EXPECT_EQ(ctx.clipboard().content(), "ab");
  ctx.clipboard().setContent("one\ntwo");
  entry.key({"ctrl+v"});
  EXPECT_EQ(entry.text(), "one two");  // one line
}

TEST(EntryTest, AFocusedEntryThatGoesLeavesNoFocusBehind) {
  Context ctx;
  {
    // The inner scope destroys the entry while the context is still alive to be asked.
    Entry entry;
    entry.focus();
  }
  EXPECT_EQ(ctx.focusedEntry(), nullptr);
}

}  // namespace
}  // namespace pyx::toolkit
