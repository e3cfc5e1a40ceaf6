// The progress window as the free functions see it: they keep what the window shows so that the
// journal records it the same way for every front end.
#include <string>

#include "frontend/front_end.h"
#include "journal/journal.h"

namespace kmp27::frontend {
namespace {

// One progress window at a time: overlapping check runs in a process are serialised.
struct Shown {
  std::string caption;
  std::string user_string;   // control 2
  std::string percent_text;  // control 3
  const std::uint8_t* thermometer = nullptr;
};
Shown shown;

void journal_shown() {
  journal::write("progress", journal::Object()
                                 .text("caption", shown.caption)
                                 .text("user_string", shown.user_string)
                                 .text("percent_text", shown.percent_text)
                                 .number("thermometer", shown.thermometer ? *shown.thermometer : 0));
}

}  // namespace

void progress_prepare(const std::uint8_t* thermometer) {
  shown = Shown{.caption = {}, .user_string = {}, .percent_text = {}, .thermometer = thermometer};
  current().progress_prepare(thermometer);
}

void progress_open() {
  current().progress_open();
}

void progress_set_caption(std::string_view caption) {
  shown.caption = caption;
  current().progress_set_caption(caption);
}

void progress_set_text(int control, std::string_view text) {
  if (control == 2) shown.user_string = text;
  if (control == 3) shown.percent_text = text;
  current().progress_set_text(control, text);
}

void progress_started() {
  journal_shown();
}

void progress_redraw() {
  journal_shown();
  current().progress_redraw();
}

void progress_count(std::int64_t prepared, std::int64_t total) {
  current().progress_count(prepared, total);
}

void progress_release() {
  shown.thermometer = nullptr;
  current().progress_release();
}

}  // namespace kmp27::frontend
