#include "frontend/console_front_end.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "frontend/output_settings.h"
#include "picture/amounts.h"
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
      // Input that ends before an answer counts as End, the same as the default without a
      // terminal.
      return go_on.value_or(false) ? StopAnswer::Continue : StopAnswer::End;
    }
    const StopAnswer answer = options_.on_stop.value_or(StopAnswer::End);
    say(line + (answer == StopAnswer::Continue ? " [continuar]" : " [terminar]"));
    return answer;
  }

  bool device_dialog(frontend::OutputSettings& settings) override {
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
    count_line_.clear();
  }
  void progress_open() override {}
  void progress_set_caption(std::string_view caption) override { caption_ = shown(caption); }
  void progress_set_text(int control, std::string_view text) override {
    if (control == 2) user_string_ = shown(text);
    if (control == 3) percent_text_ = shown(text);
  }
  // Not on a terminal: one line per change of the caption, the percentage or the bar, so a long run
  // prints about a hundred lines and not one per movement; the journal still records every redraw.
  // On a terminal the movements' count stands in their place, on one line drawn over itself.
  void progress_redraw() override {
    if (on_terminal()) return;
    const int bar = thermometer_ ? *thermometer_ : 0;
    const std::string changed = caption_ + '\n' + percent_text_ + '\n' + std::to_string(bar);
    if (changed == last_printed_) return;
    last_printed_ = changed;
    std::string line = caption_ + ": ";
    if (!user_string_.empty()) line += user_string_ + " | ";
    line += text::trim_left(percent_text_);
    say(line);
  }
  void progress_count(std::int64_t prepared, std::int64_t total) override {
    if (!on_terminal()) return;
    const std::int64_t percent = total > 0 ? prepared * 100 / total : 0;
    const std::string line = "Generando cheques " + with_dots(prepared) + " de " + with_dots(total) + " (" +
                             std::to_string(percent) + " %)";
    if (line == count_line_) return;
    // The total stays, so each line is at least as long as the one it is drawn over.
    std::fputs(("\r" + line).c_str(), options_.out);
    std::fflush(options_.out);
    count_line_ = line;
  }
  void progress_release() override {
    end_count_line();
    thermometer_ = nullptr;
  }

  bool preview(const text::NumberedNames& page_files) override {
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

  CheckAnswers confirm_checks(CheckQuestion question, const CheckList& checks) override {
    say(std::string(question_text(question)));
    for (const CheckToConfirm& check : checks) say("  " + listed(check));
    const bool earlier = question == CheckQuestion::Earlier;
    const std::optional<CheckAnswerSpec>& given = earlier ? options_.confirm_earlier : options_.confirm;
    const char* const option = earlier ? "--confirm-earlier" : "--confirm";
    if (given) {
      std::string reason;
      CheckAnswers answers = answer_from(*given, checks, reason);
      if (!answers) say(std::string(option) + ": " + reason + "; la pregunta queda abierta");
      return answers;
    }
    if (interactive()) return asked(checks, earlier);
    say(std::string("La pregunta queda abierta (respuesta con ") + option + " all|none|NÚMEROS)" +
        (question == CheckQuestion::Reprinted ? ": los cheques reimpresos valen igual."
                                              : ": se repetirá en la próxima corrida."));
    return std::nullopt;
  }

 private:
  static std::string listed(const CheckToConfirm& check) {
    std::string line = shown(check.account) + " n.º " + std::to_string(check.number) + "  " +
                       (check.date.empty() ? "sin fecha" : check.date) + "  " +
                       picture::screen_amount(check.amount) + "  " + shown(check.payee);
    if (!check.note.empty()) line += "  (" + shown(check.note) + ")";
    return line;
  }

  // On a terminal: yes, or the numbers that printed badly; nothing when the input ends first. About
  // earlier runs' checks, which this run never saw, an empty line leaves the question open: Enter
  // must never record a check as printed.
  CheckAnswers asked(const CheckList& checks, bool earlier) {
    const std::optional<bool> all_well =
        earlier ? ask("¿Todos bien? (Enter: responder después)", true) : ask("¿Todos bien?");
    if (!all_well) return std::nullopt;
    if (*all_well) return std::vector<bool>(checks.size(), true);
    for (;;) {
      std::fputs("Números de los que salieron mal (p. ej. 701,703-705): ", options_.out);
      std::fflush(options_.out);
      std::string line;
      if (!read_line(line)) return std::nullopt;
      std::vector<CheckAnswerSpec::Range> bad;
      if (std::string reason = parse_number_list(line, bad); !reason.empty()) {
        say(reason);
        continue;
      }
      std::vector<bool> printed_well(checks.size(), true);
      bool named = true;
      for (const CheckAnswerSpec::Range& range : bad) {
        bool any = false;
        for (std::size_t k = 0; k < checks.size(); ++k) {
          if (!names_check(range, checks[k])) continue;
          printed_well[k] = false;
          any = true;
        }
        named = named && any;
      }
      if (named) return printed_well;
      say("Un número no es de ninguno de los cheques listados.");
    }
  }

  bool interactive() const { return ::isatty(fileno(options_.in)) && ::isatty(fileno(options_.out)); }
  bool on_terminal() const { return ::isatty(fileno(options_.out)); }

  // 1234567 as "1.234.567", as the count reads in Spanish.
  static std::string with_dots(std::int64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
      if (k > 0 && (digits.size() - k) % 3 == 0) grouped += '.';
      grouped += digits[k];
    }
    return grouped;
  }

  // Whatever is written next starts on a line of its own, below the count's last state.
  void end_count_line() {
    if (count_line_.empty()) return;
    std::fputc('\n', options_.out);
    count_line_.clear();
  }

  // Every line as the terminal may show it: a payee or key holding ESC or BEL neither steers the
  // terminal nor splits the line.
  void say(const std::string& line) {
    end_count_line();
    std::fputs((text::terminal_text(line) + '\n').c_str(), options_.out);
    std::fflush(options_.out);
  }

  // A line of the terminal; false when the input ends first.
  bool read_line(std::string& line) {
    for (int c = std::fgetc(options_.in); c != EOF && c != '\n'; c = std::fgetc(options_.in))
      line += static_cast<char>(c);
    // A last line without a newline still counts, and so does an empty line; false needs an end of
    // input with nothing read.
    if (!line.empty() || !std::feof(options_.in)) return true;
    // Ends the prompt's line, so that later output starts on a fresh one.
    say("");
    return false;
  }

  // A yes/no question; nothing when the input ends first, or at an empty line when `open_on_empty`.
  std::optional<bool> ask(const std::string& question, bool open_on_empty = false) {
    end_count_line();
    for (;;) {
      std::fputs((question + " [s/n] ").c_str(), options_.out);
      std::fflush(options_.out);
      std::string answer;
      if (!read_line(answer)) return std::nullopt;
      const std::string_view word = text::trim_left(answer);
      if (open_on_empty && word.empty()) return std::nullopt;
      const int first = word.empty() ? 0 : std::tolower(static_cast<unsigned char>(word.front()));
      if (first == 's' || first == 'y') return true;
      if (first == 'n') return false;
    }
  }

  ConsoleOptions options_;
  const std::uint8_t* thermometer_ = nullptr;
  std::string caption_, user_string_, percent_text_, last_printed_;
  std::string count_line_;  // the count as the terminal shows it now; empty when none is drawn
};

}  // namespace

std::unique_ptr<FrontEnd> make_console_front_end(ConsoleOptions options) {
  return std::make_unique<ConsoleFrontEnd>(std::move(options));
}

}  // namespace kmp27::frontend
