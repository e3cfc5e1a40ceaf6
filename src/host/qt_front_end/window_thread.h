// Window operations run on the thread that owns the QApplication.
#pragma once

#include <functional>

namespace kmp27::qt_front_end {

// Runs `work` on the window thread and returns once it is done: at once when called there, else
// queued to that thread's event loop while the caller waits.
void on_window_thread(const std::function<void()>& work);

}  // namespace kmp27::qt_front_end
