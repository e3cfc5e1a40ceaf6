#include "check_run/check_register_steps.h"

#include <map>
#include <set>

#include "check_run/output_destinations.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "dk71/run_presence.h"
#include "frontend/delivery.h"
#include "frontend/front_end.h"
#include "frontend/run_refusal.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::check_run {
namespace {

std::string user() {
  return text::utf8_from_1252(text::trim_right(dk71::WQN().USUARIO));
}

void tell_failure(const dk71::DbError& status) {
  if (!status.ok())
    frontend::stop_message("ERROR AL ACTUALIZAR " + dk71::refused_table(status, "RCH") + " " +
                           text::cp1252_from_utf8(status.message) + "  " +
                           std::to_string(dk71::kFileSystemError));
}

// Spoiled checks get the reason the user gave by answering.
void settle(const std::vector<dk71::CheckRef>& checks, const frontend::CheckAnswers& answers,
            std::string_view reason) {
  if (!answers) return;
  std::vector<dk71::CheckAnswer> settled;
  for (std::size_t k = 0; k < checks.size(); ++k) settled.push_back({checks[k], (*answers)[k]});
  std::vector<bool> changed;
  tell_failure(dk71::settle_checks(settled, user(), reason, changed));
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
  if (!failure.ok())
    frontend::stop_message("ERROR AL LEER " + dk71::refused_table(failure, "RCH") + " " +
                           text::cp1252_from_utf8(failure.message) + "  " +
                           std::to_string(dk71::kFileSystemError));
  return ended;
}

// The rows of accounts that a movement of the selection is paid from.
std::vector<dk71::RegisterRow> of_selected_accounts(std::vector<dk71::RegisterRow> rows,
                                                    dk71::DbError& status) {
  std::set<std::string> selected;
  for (const dk71::SelectionEntry& entry : dk71::QGCIG().entries)
    selected.insert(text::utf8_from_1252(text::trim_right(entry.key)));
  std::map<dk71::BankAccount, bool> printed_from;
  std::vector<dk71::RegisterRow> kept;
  for (dk71::RegisterRow& row : rows) {
    auto known = printed_from.find(row.check.account);
    if (known == printed_from.end()) {
      std::vector<std::string> keys;
      if (status = dk71::movements_of_account(row.check.account, keys); !status.ok()) return {};
      bool any = false;
      for (const std::string& key : keys) any = any || selected.contains(key);
      known = printed_from.emplace(row.check.account, any).first;
    }
    if (known->second) kept.push_back(std::move(row));
  }
  return kept;
}

frontend::CheckToConfirm shown(const dk71::RegisterRow& row) {
  return {.account = text::cp1252_from_utf8(row.check.account.number),
          .number = row.check.number,
          .payee = text::cp1252_from_utf8(row.payee),
          .amount = row.amount,
          .date = row.date,
          .note = text::cp1252_from_utf8(row.state == dk71::CheckState::Taken
                                             ? "tomado: su corrida terminó sin entregar la página"
                                             : "impreso sin confirmar")};
}

void ask_about_earlier_checks() {
  std::vector<dk71::RegisterRow> rows;
  dk71::DbError status = dk71::unconfirmed_rows(rows);
  if (status.ok()) rows = of_ended_runs(std::move(rows));
  if (status.ok()) rows = of_selected_accounts(std::move(rows), status);
  if (!status.ok() || rows.empty()) return tell_failure(status);
  std::vector<frontend::CheckToConfirm> listed;
  std::vector<dk71::CheckRef> checks;
  for (const dk71::RegisterRow& row : rows) {
    listed.push_back(shown(row));
    checks.push_back(row.check);
  }
  settle(checks, frontend::confirm_checks(frontend::CheckQuestion::Earlier, listed),
         "no se imprimió bien (corrida anterior)");
}

std::string numbers_of(const std::vector<dk71::CheckRef>& checks) {
  std::string text;
  for (const dk71::CheckRef& check : checks)
    text += (text.empty() ? "" : ", ") + check.account.number + " " + std::to_string(check.number);
  return text;
}

}  // namespace

bool start_check_register(RunState&) {
  if (const dk71::DbError status = dk71::begin_run_presence(); !status.ok()) {
    frontend::refuse_run(status.message);
    return false;
  }
  ask_about_earlier_checks();
  return true;
}

void finish_check_register(RunState& state) {
  const bool printed = state.print_answer != 0;
  const bool metafile = destination_is(dk71::WQN().DESTINO.view(), "MetaFile");
  std::vector<dk71::CheckRef> delivered, undelivered, reprinted;
  std::vector<frontend::CheckToConfirm> asked;
  for (const PageCheck& page : state.page_checks) {
    const bool exported = page.page < state.exported_pages.size() && state.exported_pages[page.page];
    const bool reached = printed ? state.pages_printed : metafile && exported;
    if (page.printed.reprint) {
      if (reached) reprinted.push_back(page.printed.check);
    } else if (reached) {
      delivered.push_back(page.printed.check);
      asked.push_back(page.printed.shown);
    } else {
      undelivered.push_back(page.printed.check);
    }
  }
  state.page_checks.clear();
  const dk71::DbError status = dk71::record_delivery(
      dk71::current_run(), undelivered.empty() && !delivered.empty(), delivered, reprinted);
  if (!status.ok()) return tell_failure(status);
  if (!undelivered.empty() && frontend::undelivered())
    frontend::message_box(
        "CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: " + text::cp1252_from_utf8(numbers_of(undelivered)),
        "Imprimir");
  if (asked.empty()) return;
  settle(delivered, frontend::confirm_checks(frontend::CheckQuestion::Printed, asked),
         "salió mal al imprimir");
}

void end_check_register() {
  dk71::end_run_presence();
}

}  // namespace kmp27::check_run
