// Every thread the window starts, and what each may touch. Everything not named here runs on
// the UI thread: the thread that called gui::run(), which stays in the event loop until the
// window closes, owns every widget, the viewer's state and the toolkit's context, and is the
// only one to call GLFW, OpenGL or ImGui.
//
// - The font builder (toolkit/platform/app.cpp): while the window system makes the window, one
//   thread builds the font atlas for the first document's characters; it touches only the new
//   font system, which nothing else uses until the thread has been waited for.
// - The font baker (toolkit/platform/window_state.cpp): when text needs glyphs or sizes the
//   atlas lacks (a long document's rest, a zoom), one thread at a time rasterises a new atlas
//   from a plan the UI thread made; it reads only that plan and the font files it holds mapped,
//   and posts the atlas to the UI thread, which takes it in before the next layout. (ImGui's
//   allocator also bumps the current context's allocation count from it: a statistic that
//   nothing here reads.)
// - Document loaders (gui/window_host.cpp): one thread per load reads a file, parses it and
//   finds the reading place in it; it owns what it makes, reads only the path and the place it
//   was given, and hands its result to the UI thread through the viewer's mailbox (the
//   toolkit's post queue). A load whose result is no longer wanted is dropped by update().
// - Searches (gui/window_host.cpp): one thread per search walks the document it was given (a
//   shared, unchanging LoadedDoc) and sends the parts found through the mailbox; update() drops
//   a result whose search was replaced.
// - The watcher (gui/watcher.cpp): one thread per watched document waits on its file
//   notifier, takes the file's stamp when the file changes and sends it through the mailbox;
//   it reads only its own plan and notifier, and closing the notifier ends it.
// - The picture decoder (toolkit/platform/image_loader.cpp): one thread decodes picture files
//   and posts the pixels to the UI thread, which uploads them; it shares only the loader's
//   queue and counters (under their lock), and quitting never waits for it.
//
// The one way from another thread to the UI thread is toolkit::PostQueue::post(), which runs
// the work at the start of the next frame and wakes the loop if it sleeps.
//
// Loaders and searches run below the UI thread's priority (yieldToFrames), so that on a busy
// machine the frames come first and a long parse takes the time left over.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace pyx::gui {

// Lowers the calling thread's priority (Linux's nice is per thread).
inline void yieldToFrames() {
  constexpr int kBackground = 5;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackground);
}

}  // namespace pyx::gui
