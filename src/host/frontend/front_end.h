// The windows the check run shows, behind one interface with two implementations (console, Qt).
// The module calls the free functions below: they write the journal's events and then ask the
// installed front end, so both front ends journal the same way. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/check_confirmation.h"
#include "frontend/output_settings.h"

namespace kmp27::frontend {

enum class Icon { Information };
enum class StopAnswer { Continue, End };

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void message_box(std::string_view text, std::string_view caption, Icon icon) = 0;
  virtual StopAnswer stop_message(std::string_view text) = 0;
  // The output-device dialog: fills the output settings; false when the user cancels.
  virtual bool device_dialog(frontend::OutputSettings& settings) = 0;
  // The progress window: its bar shows *thermometer (0 to 100) at every redraw.
  virtual void progress_prepare(const std::uint8_t* thermometer) = 0;
  virtual void progress_open() = 0;
  virtual void progress_set_caption(std::string_view caption) = 0;
  // Control 2: the user string; control 3: the percentage text.
  virtual void progress_set_text(int control, std::string_view text) = 0;
  virtual void progress_redraw() = 0;
  // How many of the run's movements are prepared, of how many: what a terminal shows; the window
  // keeps to its own texts and bar.
  virtual void progress_count(std::int64_t prepared, std::int64_t total) = 0;
  virtual void progress_release() = 0;
  // Shows the page images from page 1; true when the user chose to print.
  virtual bool preview(const std::vector<std::string>& page_files) = 0;
  // Lists the checks with the question and lets the user mark those that printed badly.
  virtual CheckAnswers confirm_checks(CheckQuestion question, const std::vector<CheckToConfirm>& checks) = 0;
};

void install(std::unique_ptr<FrontEnd> front_end);
// The open run's front end, else the installed one.
FrontEnd& current();

// Both run the open run's hook first (frontend/run_scope.h), which lets go of its database work.
// The module tells its failures after its writes are rolled back, so that this never abandons a
// movement that would otherwise print.
void message_box(std::string_view text, std::string_view caption, Icon icon = Icon::Information);
// Returns when the user goes on. When the user ends the program, the program's end runs with exit
// code 3 (frontend/ending.h); this call does not return.
void stop_message(std::string_view text);

bool device_dialog(frontend::OutputSettings& settings);

void progress_prepare(const std::uint8_t* thermometer);
void progress_open();
void progress_set_caption(std::string_view caption);
void progress_set_text(int control, std::string_view text);
// Journals what the window shows once its start texts are set.
void progress_started();
void progress_redraw();
// Not journaled: the journal's progress events record what the window shows.
void progress_count(std::int64_t prepared, std::int64_t total);
void progress_release();

bool preview(const std::vector<std::string>& page_files);

}  // namespace kmp27::frontend
