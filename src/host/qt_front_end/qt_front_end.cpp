/*
 * Shows a check run's dialogs, messages, progress and preview as Qt windows, moving each operation
 * to the window thread and handing any answer back to the caller. Lambdas capture locals by
 * reference, which holds only because on_window_thread returns after the work is done. Two things
 * last between calls: the progress window, made by progress_prepare and dropped by
 * progress_release or the destructor, and the flag that tells the first accepted device dialog
 * from later ones.
 */
#include "qt_front_end/qt_front_end.h"

#include <utility>

#include "frontend/output_settings.h"
#include "qt_front_end/check_confirmation_window.h"
#include "qt_front_end/device_dialog.h"
#include "qt_front_end/message_windows.h"
#include "qt_front_end/preview_window.h"
#include "qt_front_end/printer_devices.h"
#include "qt_front_end/progress_window.h"
#include "qt_front_end/window_text.h"
#include "qt_front_end/window_thread.h"

namespace kmp27::qt_front_end {
namespace {

// What the dialog shows again of an earlier choice.
frontend::DeviceOptions previous_choice(const frontend::OutputSettings& settings) {
  frontend::DeviceOptions choice{.destination = std::string(settings.DESTINO.trimmed()),
                                 .printer = settings.GENPRINT.str(),
                                 .output = std::string(settings.TMPFILE.trimmed()),
                                 .copies = settings.NCOPIAS,
                                 .landscape = settings.LANDSCAPE != 0,
                                 .font = {}};
  // With the flag at 0 the font stays empty and the typeface fields are not read.
  if (settings.SLCFONT != 0)
    choice.font = frontend::FontChoice{.face = std::string(settings.TYPEFACE.trimmed()),
                                       .size = settings.FONTSIZE,
                                       .color = settings.FONTCOLOR,
                                       .style = settings.FONTSTYLE};
  return choice;
}

class QtFrontEnd : public frontend::FrontEnd {
 public:
  explicit QtFrontEnd(frontend::DeviceOptions initial) : initial_(std::move(initial)) {}

  ~QtFrontEnd() override {
    // A window still open has to be destroyed on the window thread; without one the destructor
    // makes no hop and needs no running event loop.
    if (progress_) on_window_thread([this] { progress_.reset(); });
  }

  // The icon is dropped: the window gets only the text and its caption.
  void message_box(std::string_view text, std::string_view caption, frontend::Icon) override {
    on_window_thread([&] { show_message_box(window_text(text), window_text(caption)); });
  }

  frontend::StopAnswer stop_message(std::string_view text) override {
    frontend::StopAnswer answer = frontend::StopAnswer::Continue;
    on_window_thread([&] { answer = show_stop_message(window_text(text)); });
    return answer;
  }

  bool device_dialog(frontend::OutputSettings& settings) override {
    frontend::DeviceOptions choice = chosen_before_ ? previous_choice(settings) : initial_;
    bool chosen = false;
    on_window_thread([&] { chosen = run_device_dialog(choice, printer_devices()); });
    // A dialog that is not accepted leaves before apply, so the settings and chosen_before_ stay
    // untouched and the next dialog starts from the same values.
    if (!chosen) return false;
    frontend::apply(choice, settings);
    chosen_before_ = true;
    return true;
  }

  void progress_prepare(const std::uint8_t* thermometer) override {
    // Preparing again replaces an earlier window, the new one being built before the old one is
    // destroyed.
    on_window_thread([&] { progress_ = std::make_unique<ProgressWindow>(thermometer); });
  }
  void progress_open() override {
    on_progress([](ProgressWindow& window) { window.open_window(); });
  }
  void progress_set_caption(std::string_view caption) override {
    on_progress([caption = window_text(caption)](ProgressWindow& window) { window.set_caption(caption); });
  }
  void progress_set_text(int control, std::string_view text) override {
    on_progress(
        [control, text = window_text(text)](ProgressWindow& window) { window.set_text(control, text); });
  }
  void progress_redraw() override {
    on_progress([](ProgressWindow& window) { window.redraw(); });
  }
  void progress_count(std::int64_t, std::int64_t) override {}
  void progress_release() override {
    on_window_thread([this] { progress_.reset(); });
  }

  // The check run switches both of the preview's options on.
  bool preview(const text::NumberedNames& page_files) override {
    bool print = false;
    on_window_thread([&] { print = run_preview(page_files, {.allow_user_zoom = true, .maximize = true}); });
    return print;
  }

  frontend::CheckAnswers confirm_checks(frontend::CheckQuestion question,
                                        const frontend::CheckList& checks) override {
    frontend::CheckAnswers answers;
    on_window_thread([&] { answers = run_check_confirmation(question, checks); });
    return answers;
  }

 private:
  template <typename Operation>
  void on_progress(Operation operation) {
    // progress_ is tested on the window thread, where it is also set and reset, so an operation
    // before progress_prepare or after progress_release does nothing instead of reaching a missing
    // window.
    on_window_thread([&] {
      if (progress_) operation(*progress_);
    });
  }

  frontend::DeviceOptions initial_;
  bool chosen_before_ = false;
  std::unique_ptr<ProgressWindow> progress_;  // lives on the window thread
};

}  // namespace

std::unique_ptr<frontend::FrontEnd> make_qt_front_end(frontend::DeviceOptions initial) {
  return std::make_unique<QtFrontEnd>(std::move(initial));
}

}  // namespace kmp27::qt_front_end
