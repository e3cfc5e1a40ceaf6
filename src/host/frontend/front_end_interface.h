// The windows the check run shows, behind one interface with two implementations (console, Qt).
// The module asks them through the free functions of frontend/front_end.h, which journal what is
// shown and asked. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/check_confirmation.h"
#include "text/numbered_names.h"

namespace kmp27::frontend {

struct OutputSettings;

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
  virtual bool preview(const text::NumberedNames& page_files) = 0;
  // Lists the checks with the question and lets the user mark those that printed badly.
  virtual CheckAnswers confirm_checks(CheckQuestion question, const CheckList& checks) = 0;
};

}  // namespace kmp27::frontend
