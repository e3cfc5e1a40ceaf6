// The stop message: the user goes on, or ends the program, which the program then does.
#include "frontend/ending.h"
#include "frontend/front_end.h"
#include "frontend/run_scope.h"
#include "journal/journal.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::frontend {
namespace {

constexpr int kEndedAtStop = 3;

}  // namespace

void stop_message(std::string_view text) {
  before_asking();
  const StopAnswer answer = current().stop_message(text);
  const journal::Object stop = journal::Object()
                                   .text("text", text)
                                   .utf8("answer", answer == StopAnswer::Continue ? "continue" : "end");
  if (answer == StopAnswer::Continue) {
    journal::write("stop", stop);
    return;
  }
  journal::write_last("stop", stop);
  end_program(kEndedAtStop, "el usuario terminó el programa en el mensaje de alto \"" +
                                text::utf8_from_1252(text::trim_right(text)) + "\"");
}

}  // namespace kmp27::frontend
