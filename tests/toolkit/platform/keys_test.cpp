/*
 * Pins the strings that a key press and a typed character turn into. keyName takes a GLFW key with
 * its modifier bits, charName takes a code point, and an empty string from either means there is
 * no name. The two tests split the keyboard between them: plain j, shifted G, space and slash get
 * nothing from keyName and a name from charName.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "toolkit/platform/keys.h"

namespace pyx::toolkit::detail {
namespace {

struct KeyCase {
  int key;
  int mods;
  std::string name;
};

TEST(KeysTest, KeyPressesHaveTheNamesPeopleType) {
  // Shift leaves no mark on a ctrl name: Ctrl+Shift+Q is still ctrl+q. Ctrl+Shift with the equals
  // key gives ctrl+plus, the same as Ctrl with the keypad's plus.
  const std::vector<KeyCase> cases = {
      {GLFW_KEY_DOWN, 0, "down"},
      {GLFW_KEY_UP, 0, "up"},
      {GLFW_KEY_PAGE_DOWN, 0, "PageDown"},
      {GLFW_KEY_PAGE_UP, 0, "PageUp"},
      {GLFW_KEY_HOME, 0, "Home"},
      {GLFW_KEY_END, 0, "End"},
      {GLFW_KEY_ENTER, 0, "Return"},
      {GLFW_KEY_KP_ENTER, 0, "Return"},
      {GLFW_KEY_ESCAPE, 0, "Escape"},
      {GLFW_KEY_TAB, 0, "Tab"},
      {GLFW_KEY_BACKSPACE, 0, "BackSpace"},
      {GLFW_KEY_HOME, GLFW_MOD_CONTROL, "Home"},  // named keys keep their names
      {GLFW_KEY_F, GLFW_MOD_CONTROL, "ctrl+f"},
      {GLFW_KEY_R, GLFW_MOD_CONTROL, "ctrl+r"},
      {GLFW_KEY_Q, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, "ctrl+q"},
      {GLFW_KEY_C, GLFW_MOD_CONTROL, "ctrl+c"},
      {GLFW_KEY_A, GLFW_MOD_CONTROL, "ctrl+a"},
      {GLFW_KEY_0, GLFW_MOD_CONTROL, "ctrl+0"},
      {GLFW_KEY_KP_0, GLFW_MOD_CONTROL, "ctrl+0"},
      {GLFW_KEY_EQUAL, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, "ctrl+plus"},
      {GLFW_KEY_KP_ADD, GLFW_MOD_CONTROL, "ctrl+plus"},
      {GLFW_KEY_MINUS, GLFW_MOD_CONTROL, "ctrl+minus"},
      // Delivered as typed characters, or not at all.
      {GLFW_KEY_J, 0, ""},
      {GLFW_KEY_G, GLFW_MOD_SHIFT, ""},
      {GLFW_KEY_SPACE, 0, ""},
      {GLFW_KEY_SLASH, 0, ""},
      {GLFW_KEY_LEFT_SHIFT, GLFW_MOD_SHIFT, ""},
      {GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL, ""},
      {GLFW_KEY_E, GLFW_MOD_CONTROL | GLFW_MOD_ALT, ""},  // AltGr types characters
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(keyName(c.key, c.mods), c.name) << "key " << c.key << " mods " << c.mods;
  }
}

TEST(KeysTest, TypedCharactersAreThemselves) {
  EXPECT_EQ(charName('j'), "j");
  EXPECT_EQ(charName('G'), "G");
  EXPECT_EQ(charName(' '), " ");
  EXPECT_EQ(charName('/'), "/");
  EXPECT_EQ(charName('['), "[");
  EXPECT_EQ(charName(U'é'), "é");
  EXPECT_EQ(charName(U'漢'), "漢");
  // Control characters get no name, also those past ASCII such as 0x85. Tab is named by keyName
  // instead.
  EXPECT_EQ(charName('\t'), "");
  EXPECT_EQ(charName(0x7F), "");
  EXPECT_EQ(charName(0x85), "");
}

}  // namespace
}  // namespace pyx::toolkit::detail
