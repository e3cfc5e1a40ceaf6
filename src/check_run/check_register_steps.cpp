#include "check_run/check_register_steps.h"

#include <iterator>
#include <map>
#include <set>

#include "check_register/run_presence.h"
#include "check_run/delivery_note.h"
#include "check_run/output_destinations.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "frontend/delivery.h"
#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "frontend/run_refusal.h"
#include "frontend/run_summary.h"
#include "journal/journal.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::check_run {
namespace {

std::string user() {
  return text::utf8_from_1252(text::trim_right(frontend::WQN().USUARIO));
}

void tell_failure(const dk71::DbError& status) {
  if (!status.ok())
    frontend::stop_message("ERROR AL ACTUALIZAR " + dk71::refused_table(status, "RCH") + " " +
                           text::cp1252_from_utf8(status.message) + "  " +
                           std::to_string(dk71::kFileSystemError));
}

using Settling = dk71::DbError (*)(std::span<const dk71::CheckAnswer>, std::string_view, std::string_view,
                                   std::vector<bool>&);

std::string numbers_of(const std::vector<dk71::CheckRef>& checks);

void tell_read_failure(const dk71::DbError& status) {
  frontend::stop_message("ERROR AL LEER " + dk71::refused_table(status, "RCH") + " " +
                         text::cp1252_from_utf8(status.message) + "  " +
                         std::to_string(dk71::kFileSystemError));
}

// The checks an answer found settled already, told in one message per state they were found in:
// "CHEQUE 111-1 700 YA CONFIRMADO POR OTRA CORRIDA: impreso". One found still unsettled was kept by
// its run, which came back meanwhile and settles it itself.
void tell_settled_before(const std::vector<dk71::CheckRef>& checks) {
  std::map<std::string, std::vector<dk71::CheckRef>> by_state;  // "" for those kept by their run
  for (const dk71::CheckRef& check : checks) {
    std::vector<dk71::RegisterRow> rows;
    if (const dk71::DbError status = dk71::register_rows(check.account, check.number, check.number, rows);
        !status.ok())
      return tell_read_failure(status);
    if (rows.empty()) continue;
    const dk71::RegisterRow& row = rows.front();
    const bool kept =
        !row.reviewed && (row.state == dk71::CheckState::Taken || row.state == dk71::CheckState::Printed);
    by_state[kept ? "" : std::string(dk71::state_name(row.state))].push_back(check);
  }
  for (const auto& [state, found] : by_state) {
    const bool one = found.size() == 1;
    frontend::message_box(
        text::cp1252_from_utf8((one ? "CHEQUE " : "CHEQUES ") + numbers_of(found) +
                               (state.empty() ? std::string(" SIN RESOLVER: SU CORRIDA SIGUE EN CURSO")
                                              : (one ? " YA CONFIRMADO" : " YA CONFIRMADOS") +
                                                    std::string(" POR OTRA CORRIDA: ") + state)),
        "Imprimir");
  }
}

// Spoiled checks get the reason the user gave by answering. What the answer changed is journaled
// (a "settled" event: how many it settled, how many it found settled already), and the checks it
// found settled are told. Whether the answer was applied.
bool settle(const std::vector<dk71::CheckRef>& checks, const frontend::CheckAnswers& answers,
            std::string_view reason, Settling settling = dk71::settle_checks) {
  if (!answers) return false;
  std::vector<dk71::CheckAnswer> settled;
  for (std::size_t k = 0; k < checks.size(); ++k) settled.push_back({checks[k], (*answers)[k]});
  std::vector<bool> changed;
  const dk71::DbError status = settling(settled, user(), reason, changed);
  if (!status.ok()) {
    tell_failure(status);
    return false;
  }
  std::vector<dk71::CheckRef> before;
  for (std::size_t k = 0; k < checks.size(); ++k)
    if (!changed[k]) before.push_back(checks[k]);
  journal::write("settled", journal::Object()
                                .number("applied", static_cast<std::int64_t>(checks.size() - before.size()))
                                .number("settled_before", static_cast<std::int64_t>(before.size())));
  if (!before.empty()) tell_settled_before(before);
  return true;
}

// Runs that ended: their taken numbers will never be delivered by them, and their printed ones
// will never be confirmed by them. A run that cannot be told ended is taken for alive, and the
// first failure to tell is told once, naming what refused.
std::vector<dk71::RegisterRow> of_ended_runs(std::vector<dk71::RegisterRow> rows) {
  std::map<std::string, bool> alive;
  std::vector<dk71::RegisterRow> ended;
  dk71::DbError failure;
  for (dk71::RegisterRow& row : rows) {
    auto known = alive.find(row.run);
    if (known == alive.end()) {
      bool lives = true;
      if (const dk71::DbError status = dk71::run_alive(row.run, lives); !status.ok() && failure.ok())
        failure = status;
      known = alive.emplace(row.run, lives).first;
    }
    if (!known->second) ended.push_back(std::move(row));
  }
  if (!failure.ok()) tell_read_failure(failure);
  return ended;
}

// The rows of the accounts the run's company prints from, whichever of them the selection names:
// a number nobody settles would stay taken for good.
std::vector<dk71::RegisterRow> of_company_accounts(std::vector<dk71::RegisterRow> rows,
                                                   dk71::DbError& status) {
  std::vector<dk71::BankAccount> accounts;
  if (status = dk71::accounts_of_company(text::utf8_from_1252(dk71::GLO().CIAUSR.view()), accounts);
      !status.ok())
    return {};
  const std::set<dk71::BankAccount> printed_from(accounts.begin(), accounts.end());
  std::vector<dk71::RegisterRow> kept;
  for (dk71::RegisterRow& row : rows)
    if (printed_from.contains(row.check.account)) kept.push_back(std::move(row));
  return kept;
}

// A taken check of a run that ended was delivered when the run's note says so; otherwise nobody
// knows: the run may have ended before its page, or while it went out, or before recording it.
frontend::CheckToConfirm shown(const dk71::RegisterRow& row, bool noted_delivered) {
  return {.account = text::cp1252_from_utf8(row.check.account.number),
          .number = row.check.number,
          .payee = text::cp1252_from_utf8(row.payee),
          .amount = row.amount,
          .date = row.date,
          .note = text::cp1252_from_utf8(
              row.state != dk71::CheckState::Taken ? "impreso sin confirmar"
              : noted_delivered                    ? "entregado, sin registrar"
                                : "tomado: entrega desconocida, su corrida terminó sin registrarla")};
}

void ask_about_earlier_checks() {
  std::vector<dk71::RegisterRow> rows;
  dk71::DbError status = dk71::unconfirmed_rows(rows);
  if (status.ok()) rows = of_ended_runs(std::move(rows));
  if (status.ok()) rows = of_company_accounts(std::move(rows), status);
  if (!status.ok() || rows.empty()) return tell_failure(status);
  frontend::CheckList listed;
  std::vector<dk71::CheckRef> checks;
  std::map<std::string, std::optional<std::set<dk71::CheckRef>>> notes;
  for (const dk71::RegisterRow& row : rows) {
    auto note = notes.find(row.run);
    if (note == notes.end()) note = notes.emplace(row.run, noted_delivery(row.run)).first;
    listed.push_back(shown(row, note->second && note->second->contains(row.check)));
    checks.push_back(row.check);
  }
  // Once applied, the register holds what the notes of those runs said, or more.
  if (settle(checks, frontend::confirm_checks(frontend::CheckQuestion::Earlier, listed),
             "no se imprimió bien (corrida anterior)"))
    for (const auto& [run, note] : notes)
      if (note) forget_delivery(run);
}

// Each account once, its numbers in order with runs written as ranges: "111-1 700-702, 705".
std::string numbers_of(const std::vector<dk71::CheckRef>& checks) {
  std::vector<std::string> accounts;
  std::map<std::string, std::set<std::int64_t>> numbers;
  for (const dk71::CheckRef& check : checks) {
    if (!numbers.contains(check.account.number)) accounts.push_back(check.account.number);
    numbers[check.account.number].insert(check.number);
  }
  std::string text;
  for (const std::string& account : accounts) {
    text += (text.empty() ? "" : "; ") + account;
    const std::set<std::int64_t>& of_account = numbers[account];
    for (auto first = of_account.begin(); first != of_account.end();) {
      auto last = first;
      while (std::next(last) != of_account.end() && *std::next(last) == *last + 1) ++last;
      text += (first == of_account.begin() ? " " : ", ") + std::to_string(*first);
      if (last != first) text += "-" + std::to_string(*last);
      first = std::next(last);
    }
  }
  return text;
}

// Why the run's pages reached no paper, kept on the numbers that stay unused.
std::string undelivered_reason(const RunState& state) {
  if (state.print_answer != 0) return "página no entregada: impresión rechazada";
  if (destination_is(frontend::WQN().DESTINO.view(), "MetaFile"))
    return "página no entregada: página no exportada";
  return "página no entregada: vista previa cerrada sin imprimir";
}

// No check form was used for a page that reached no paper: its number is given back at the run's
// end, so nothing waits for a later question and no clerk is asked whether it printed.
void give_back(RunState& state, const std::vector<dk71::CheckRef>& undelivered) {
  const std::string reason = undelivered_reason(state);
  std::vector<dk71::CheckRef> returned, unused;
  const dk71::DbError status =
      dk71::give_back_checks(dk71::current_run(), undelivered, user(), reason, returned, unused);
  journal::write("give_back", journal::Object{}
                                  .utf8("returned", numbers_of(returned))
                                  .utf8("unused", numbers_of(unused))
                                  .utf8("reason", reason)
                                  .utf8("error", status.message));
  const bool failed = state.outcome.undelivered;
  if (!status.ok()) {
    tell_failure(status);
    if (failed)
      frontend::message_box(
          "CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: " + text::cp1252_from_utf8(numbers_of(undelivered)),
          "Imprimir");
    return;
  }
  if (std::optional<frontend::RunSummary>& summary = state.outcome.summary) {
    summary->given_back = numbers_of(returned);
    summary->left_unused = numbers_of(unused);
  }
  if (failed && !returned.empty())
    frontend::message_box(
        text::cp1252_from_utf8("CHEQUES NO ENTREGADOS, NÚMEROS DEVUELTOS: " + numbers_of(returned)),
        "Imprimir");
  if (failed && !unused.empty())
    frontend::message_box(
        text::cp1252_from_utf8("CHEQUES NO ENTREGADOS, QUEDAN SIN USAR: " + numbers_of(unused)), "Imprimir");
}

}  // namespace

bool start_check_register(RunState&) {
  if (const dk71::DbError status = dk71::begin_run_presence(); !status.ok()) {
    frontend::refuse_run(status.message);
    return false;
  }
  // A failure in here is shown to the user but does not stop the run; only the missing presence
  // above does.
  ask_about_earlier_checks();
  return true;
}

void finish_check_register(RunState& state) {
  const PageChecks& pages = state.page_checks;
  std::vector<bool> reached(pages.size());
  std::size_t delivered_count = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    reached[k] = page_delivered(state, pages[k].page);
    if (reached[k] && !pages[k].printed.reprint) ++delivered_count;
  }
  // When every page is a first printing that reached its destination, the question lists the
  // pages' checks as they are kept, not a copy of them.
  const bool every_page_delivered = delivered_count == pages.size();
  std::vector<dk71::CheckRef> undelivered, reprinted;
  frontend::CheckList asked, asked_again;
  if (!every_page_delivered) asked.reserve(delivered_count);
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const PageCheck page = pages[k];
    if (page.printed.reprint) {
      if (!reached[k]) continue;
      reprinted.push_back(page.printed.check);
      asked_again.push_back(page.printed.shown);
    } else if (reached[k]) {
      if (!every_page_delivered) asked.push_back(page.printed.shown);
    } else {
      undelivered.push_back(page.printed.check);
    }
  }
  // The first printings delivered, listed only for the steps that take them one by one: after a
  // long run such a list is the largest thing the run holds, and recording a whole run's delivery
  // needs none.
  const auto delivered = [&] {
    std::vector<dk71::CheckRef> checks;
    checks.reserve(delivered_count);
    for (std::size_t k = 0; k < pages.size(); ++k)
      if (reached[k] && !pages[k].printed.reprint) checks.push_back(pages[k].printed.check);
    return checks;
  };
  const bool all_of_run = undelivered.empty() && delivered_count > 0;
  // A note that cannot be written costs only a later run's words, should the register fail too: it
  // then tells these checks' delivery as unknown.
  note_delivery(dk71::current_run(), pages, reached);
  const dk71::DbError status = dk71::record_delivery(
      dk71::current_run(), all_of_run, all_of_run ? std::vector<dk71::CheckRef>{} : delivered(), reprinted);
  if (status.ok()) forget_delivery(dk71::current_run());
  if (!status.ok()) {
    tell_failure(status);
    // Gone on past the stop message: the pages are out, but the register does not say so.
    frontend::note_undelivered(delivered_count == 0 ? "CHEQUES REIMPRESOS SIN REGISTRAR: " +
                                                          text::cp1252_from_utf8(numbers_of(reprinted))
                                                    : "CHEQUES ENTREGADOS SIN REGISTRAR, QUEDAN TOMADOS: " +
                                                          text::cp1252_from_utf8(numbers_of(delivered())));
    state.page_checks.clear();
    return;
  }
  if (!undelivered.empty()) give_back(state, undelivered);
  const frontend::CheckList& question = every_page_delivered ? pages.shown() : asked;
  if (!question.empty())
    if (const frontend::CheckAnswers answers =
            frontend::confirm_checks(frontend::CheckQuestion::Printed, question))
      settle(delivered(), answers, "salió mal al imprimir");
  // A reprint that jammed takes no number back: the check it printed again stays valid.
  if (!asked_again.empty())
    settle(reprinted, frontend::confirm_checks(frontend::CheckQuestion::Reprinted, asked_again),
           "reimpresión salió mal al imprimir", dk71::settle_reprints);
  state.page_checks.clear();
}

void end_check_register() {
  dk71::end_run_presence();
}

}  // namespace kmp27::check_run
