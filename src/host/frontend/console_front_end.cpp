#include "frontend/console_front_end.h"

#include <unistd.h>

#include <cctype>
#include <string>
#include <utility>

#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::frontend {
namespace {

std::string shown(std::string_view cp1252) {
  return text::utf8_from_1252(text::trim_right(cp1252));
}

class ConsoleFrontEnd : public FrontEnd {
 public:
  explicit ConsoleFrontEnd(ConsoleOptions options) : options_(std::move(options)) {}

  void message_box(std::string_view text, std::string_view caption, Icon) override {
    say(caption.empty() ? shown(text) : shown(caption) + ": " + shown(text));
  }

  StopAnswer stop_message(std::string_view text) override {
    const std::string line = "ALTO: " + shown(text);
    if (!options_.on_stop && interactive()) {
      say(line);
      const std::optional<bool> go_on = ask("¿Continuar el proceso?");
      return go_on.value_or(false) ? StopAnswer::Continue : StopAnswer::End;
    }
    const StopAnswer answer = options_.on_stop.value_or(StopAnswer::End);
    say(line + (answer == StopAnswer::Continue ? " [continuar]" : " [terminar]"));
    return answer;
  }

  bool device_dialog(dk71::OutputSettings& settings) override {
    if (options_.cancel_device) return false;
    apply(options_.device, settings);
    return true;
  }

  void progress_prepare(const std::uint8_t* thermometer) override {
    thermometer_ = thermometer;
    caption_.clear();
    user_string_.clear();
    percent_text_.clear();
    last_printed_.clear();
  }
  void progress_open() override {}
  void progress_set_caption(std::string_view caption) override { caption_ = shown(caption); }
  void progress_set_text(int control, std::string_view text) override {
    if (control == 2) user_string_ = shown(text);
    if (control == 3) percent_text_ = shown(text);
  }
  // One line per change of the caption, the percentage or the bar, so a long run prints about a
  // hundred lines and not one per movement; the journal still records every redraw.
  void progress_redraw() override {
    const int bar = thermometer_ ? *thermometer_ : 0;
    const std::string changed = caption_ + '\n' + percent_text_ + '\n' + std::to_string(bar);
    if (changed == last_printed_) return;
    last_printed_ = changed;
    std::string line = caption_ + ": ";
    if (!user_string_.empty()) line += user_string_ + " | ";
    line += text::trim_left(percent_text_);
    say(line);
  }
  void progress_release() override { thermometer_ = nullptr; }

  bool preview(const std::vector<std::string>& page_files) override {
    const std::size_t n = page_files.size();
    const std::string line = "Vista previa: " + std::to_string(n) + (n == 1 ? " página" : " páginas");
    if (!options_.preview && interactive()) {
      say(line);
      return ask("¿Imprimir?").value_or(false);
    }
    const bool print = options_.preview.value_or(PreviewAnswer::Close) == PreviewAnswer::Print;
    say(line + (print ? " [imprimir]" : " [cerrar]"));
    return print;
  }

 private:
  bool interactive() const { return ::isatty(fileno(options_.in)) && ::isatty(fileno(options_.out)); }

  void say(const std::string& line) {
    std::fputs((line + '\n').c_str(), options_.out);
    std::fflush(options_.out);
  }

  // A yes/no question; nothing when the input ends first.
  std::optional<bool> ask(const std::string& question) {
    for (;;) {
      std::fputs((question + " [s/n] ").c_str(), options_.out);
      std::fflush(options_.out);
      std::string answer;
      for (int c = std::fgetc(options_.in); c != EOF && c != '\n'; c = std::fgetc(options_.in))
        answer += static_cast<char>(c);
      if (answer.empty() && std::feof(options_.in)) {
        say("");
        return std::nullopt;
      }
      const std::string_view word = text::trim_left(answer);
      const int first = word.empty() ? 0 : std::tolower(static_cast<unsigned char>(word.front()));
      if (first == 's' || first == 'y') return true;
      if (first == 'n') return false;
    }
  }

  ConsoleOptions options_;
  const std::uint8_t* thermometer_ = nullptr;
  std::string caption_, user_string_, percent_text_, last_printed_;
};

}  // namespace

std::unique_ptr<FrontEnd> make_console_front_end(ConsoleOptions options) {
  return std::make_unique<ConsoleFrontEnd>(std::move(options));
}

}  // namespace kmp27::frontend
