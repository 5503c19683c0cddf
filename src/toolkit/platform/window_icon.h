// The program's own icon on its window, for desktops that show it in the title bar, the task
// switcher and the dock (the installed desktop entry names the same picture).
#pragma once

struct GLFWwindow;

namespace pyx::toolkit::detail {

// Gives the window the icon in the sizes built into the program. A picture that cannot be
// decoded is left out; the window then keeps the desktop's default icon.
void setWindowIcon(GLFWwindow* window);

}  // namespace pyx::toolkit::detail
