/*
 * Routes the module's questions to the open run's front end, or to the installed one outside a
 * run, and journals them on the way. A message is journaled before it is shown, while a preview or
 * a confirmation is journaled afterwards, because its event carries the answer. The installed
 * front end is shared under a mutex.
 */
#include "frontend/front_end.h"

#include <mutex>
#include <utility>

#include "frontend/console_front_end.h"
#include "frontend/run_scope.h"
#include "journal/journal.h"
#include "text/cp1252.h"

namespace kmp27::frontend {
namespace {

std::mutex installed_mutex;
std::unique_ptr<FrontEnd> installed;

// The answer as the journal keeps it.
std::string answer_text(const CheckAnswers& answers, const CheckList& checks) {
  // Needs an answer for each check, which confirm_checks makes sure of first. With 700 good and
  // 701 bad on account 111-1, the result is "111-1:701".
  std::string bad;
  std::size_t good = 0;
  for (std::size_t k = 0; k < checks.size(); ++k) {
    if ((*answers)[k]) {
      ++good;
    } else {
      const CheckToConfirm check = checks[k];
      bad +=
          (bad.empty() ? "" : ",") + text::utf8_from_1252(check.account) + ":" + std::to_string(check.number);
    }
  }
  // Tested before "none", so an empty list of checks gives "all".
  if (good == checks.size()) return "all";
  if (good == 0) return "none";
  return bad;
}

}  // namespace

void install(std::unique_ptr<FrontEnd> front_end) {
  std::lock_guard lock(installed_mutex);
  installed = std::move(front_end);
}

// Until a program installs its own, the console front end with its defaults answers, so the
// module never runs without windows.
FrontEnd& current() {
  if (FrontEnd* run = run_front_end()) return *run;
  std::lock_guard lock(installed_mutex);
  if (!installed) installed = make_console_front_end({});
  // The reference is used after the lock is released, so install must not replace the front end
  // while a call is still using it.
  return *installed;
}

void message_box(std::string_view text, std::string_view caption, Icon icon) {
  before_asking();
  journal::write("message",
                 journal::Object().text("text", text).text("caption", caption).utf8("icon", "information"));
  current().message_box(text, caption, icon);
}

bool device_dialog(frontend::OutputSettings& settings) {
  return current().device_dialog(settings);
}

bool preview(const text::NumberedNames& page_files) {
  const bool print = current().preview(page_files);
  journal::write("preview", journal::Object()
                                .number("pages", static_cast<std::int64_t>(page_files.size()))
                                .utf8("answer", print ? "print" : "close"));
  return print;
}

CheckAnswers confirm_checks(CheckQuestion question, const CheckList& checks) {
  before_asking();
  const CheckAnswers answers = current().confirm_checks(question, checks);
  journal::Object event;
  event.utf8("question", question != CheckQuestion::Earlier ? "printed" : "earlier")
      .number("checks", static_cast<std::int64_t>(checks.size()));
  // An answer list of another length than the checks counts as left open: it is journaled as null
  // and returned as nullopt, so a caller that gets a list can index it by check.
  if (answers && answers->size() == checks.size())
    event.utf8("answer", answer_text(answers, checks));
  else
    event.null("answer");
  journal::write("confirm", event);
  return answers && answers->size() == checks.size() ? answers : std::nullopt;
}

}  // namespace kmp27::frontend
