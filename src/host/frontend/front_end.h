// The windows the check run shows, behind one interface with two implementations (console, Qt).
// The module calls the free functions below: they write the journal's events and then ask the
// installed front end, so both front ends journal the same way. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dk71/globals.h"
#include "frontend/check_confirmation.h"

namespace kmp27::frontend {

enum class Icon { Information };
enum class StopAnswer { Continue, End };

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void message_box(std::string_view text, std::string_view caption, Icon icon) = 0;
  virtual StopAnswer stop_message(std::string_view text) = 0;
  // The output-device dialog: fills the output settings; false when the user cancels.
  virtual bool device_dialog(dk71::OutputSettings& settings) = 0;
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
  virtual CheckAnswers confirm_checks(CheckQuestion question, const CheckList& checks) = 0;
};

void install(std::unique_ptr<FrontEnd> front_end);
FrontEnd& current();

// Both abandon this thread's open work group first (dk71/dictionary.h): nothing stays locked in the
// database while the user reads, and nothing half-done is committed. The module tells its
// failures after its writes are rolled back, so that this never happens to a movement that would
// otherwise print.
void message_box(std::string_view text, std::string_view caption, Icon icon = Icon::Information);
// Returns when the user goes on. When the user ends the program, the program's end runs with exit
// code 3 (frontend/ending.h); this call does not return.
void stop_message(std::string_view text);

// How many message boxes and stop messages the user has been shown so far, in this process.
std::size_t messages_told();
void count_told();

bool device_dialog(dk71::OutputSettings& settings);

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
