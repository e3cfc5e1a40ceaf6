#include "voucher/movement_loop.h"

#include <cmath>
#include <optional>
#include <string>

#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "dk71/movement_lock.h"
#include "frontend/front_end.h"
#include "frontend/run_scope.h"
#include "journal/journal.h"
#include "report/report.h"
#include "text/cp1252.h"
#include "trbz/trbz.h"
#include "voucher/check_fields.h"
#include "voucher/check_number.h"
#include "voucher/check_refusal.h"
#include "voucher/database_errors.h"
#include "voucher/movement_printing.h"
#include "voucher/run_keeping.h"

namespace kmp27::voucher {
namespace {

using dk71::Key;
using dk71::Table;

// Why a selected movement got no page; every one left out is counted under one of them.
enum class LeftOut { refused, not_found, not_a_check, no_supplier, other_company, not_prepared };

// The journal's name of each reason.
std::string_view reason_name(LeftOut reason) {
  switch (reason) {
    case LeftOut::refused:
      return "refused";
    case LeftOut::not_found:
      return "not_found";
    case LeftOut::not_a_check:
      return "not_a_check";
    case LeftOut::no_supplier:
      return "no_supplier";
    case LeftOut::other_company:
      return "other_company";
    case LeftOut::not_prepared:
      return "not_prepared";
  }
  return {};
}

// The queued key as the run looks it up.
std::string queued_key() {
  return std::string(text::trim_right(dk71::QGCIG().buffer.key).substr(0, dk71::kMovementKeyWidth));
}

// Counted in the summary and journaled with the movement's key, so that no movement is lost from
// view whatever message (or none) it was left out with.
void count_left_out(frontend::RunSummary& summary, LeftOut reason, const std::string& key) {
  switch (reason) {
    case LeftOut::refused:
      ++summary.told;
      break;
    case LeftOut::not_found:
      summary.not_found.push_back(key);
      break;
    case LeftOut::not_a_check:
      ++summary.not_a_check;
      break;
    case LeftOut::no_supplier:
      ++summary.no_supplier;
      break;
    case LeftOut::other_company:
      ++summary.other_company;
      break;
    case LeftOut::not_prepared:
      ++summary.not_prepared;
      break;
  }
  summary.skipped.push_back({key, std::string(reason_name(reason))});
  journal::write("skipped", journal::Object{}.text("key", key).text("reason", reason_name(reason)));
}

// A read that failed for want of its row, not with a database error (which the user was told of).
LeftOut missing_or_refused(LeftOut missing) {
  return dk71::error_state().error_code == dk71::kRecordNotFound ? missing : LeftOut::refused;
}

// The bank named by `code` into the BCO buffer; an unknown one leaves the buffer cleared.
void fetch_bank(Preparation& state, std::string_view code) {
  dk71::clear(Table::BCO);
  dk71::BCO().CODIGO = code;
  if (voucher::try_fetch(state, Table::BCO, Key::BCOLLAVE) != 0) dk71::clear(Table::BCO);
}

void show_progress(Preparation& state) {
  std::int32_t& prepared = counter(state, Counter::PreparedCount);
  ++prepared;
  state.on_prepared(prepared);
}

// Held from before the movement's fetch until its page is recorded, and let go on every way out.
struct MovementLock {
  MovementLock() = default;
  MovementLock(const MovementLock&) = delete;
  MovementLock& operator=(const MovementLock&) = delete;
  ~MovementLock() { dk71::unlock_movement(); }
};

// The movement of the queue entry into the MBC buffer, with this run holding its lock: the lock is
// taken first, so the fetch reads what another run recorded while this one waited.
std::optional<LeftOut> fetch_and_lock_movement(Preparation& state, const std::string& key) {
  dk71::MBCRecord& mbc = dk71::MBC();
  switch (dk71::lock_movement(key)) {
    case dk71::MovementLocking::held:
      break;
    case dk71::MovementLocking::in_use:
      frontend::message_box("MOVIMIENTO EN USO " + key, "Imprimir");
      return LeftOut::refused;
    case dk71::MovementLocking::failed:
      // Not knowing whether another run prepares it, this run cannot number it.
      frontend::stop_message("ERROR AL BLOQUEAR MBC " + error_tail());
      return LeftOut::refused;
  }
  dk71::clear(Table::MBC);
  mbc.CNSMBC = key;
  if (voucher::try_fetch(state, Table::MBC, Key::MBCLLAVE0) == 0) return std::nullopt;
  return missing_or_refused(LeftOut::not_found);
}

// A first printing numbers only a pending movement of the run's company: one printed already (by
// another run meanwhile, or earlier in this selection) would be paid by a second check, and one of
// another company could never be marked printed.
std::optional<LeftOut> refused_first_printing() {
  const dk71::MBCRecord& mbc = dk71::MBC();
  const std::string key(mbc.CNSMBC.trimmed());
  if (text::same_text(mbc.ESTADO, "1")) {
    frontend::message_box("MOVIMIENTO YA IMPRESO " + key, "Imprimir");
    return LeftOut::refused;
  }
  if (!text::same_text(mbc.COMPANIA, dk71::GLO().CIAUSR.view())) {
    frontend::message_box(text::cp1252_from_utf8("MOVIMIENTO DE OTRA COMPAÑÍA ") + key, "Imprimir");
    return LeftOut::other_company;
  }
  return std::nullopt;
}

// The page fields of the locked movement in the MBC buffer that come from reading alone; why the
// movement is left out when it is.
std::optional<LeftOut> fill_page_fields(Preparation& state) {
  WorkingRecord& loc = *state.loc;
  dk71::MBCRecord& mbc = dk71::MBC();
  clear_movement_fields(loc, state.check);

  dk71::clear(Table::FPF);
  dk71::FPF().CODIGO = std::string_view(mbc.FORMA_PAGO).substr(0, 16);
  if (!get_by_key(state, Table::FPF, Key::FPFLLAVE)) return missing_or_refused(LeftOut::not_a_check);
  loc.DSC_FPF = payment_form_text(dk71::FPF().TIPO);
  if (loc.DSC_FPF.blank()) return LeftOut::not_a_check;

  show_progress(state);

  loc.CBTE_CNT =
      std::string(text::trim_right(mbc.CBTE_TIPO)) + " - " + std::string(text::trim_right(mbc.CBTE_NUM));

  dk71::PRORecord& pro = dk71::PRO();
  dk71::clear(Table::PRO);
  pro.CODIGO = mbc.TERCERO.view().substr(0, 20);
  if (voucher::try_fetch(state, Table::PRO, Key::PROLLAVE) != 0) {
    const LeftOut reason = missing_or_refused(LeftOut::no_supplier);
    frontend::message_box("TERCERO NO ENCONTRADO", "Imprimir");
    return reason;
  }

  fetch_bank(state, std::string_view(pro.BANCO).substr(0, 4));
  if (!text::is_blank(pro.CUENTA_BCO))
    loc.CUENTA_PRO = std::string(text::trim_right(pro.CUENTA_BCO)) + " - " +
                     std::string(text::trim_right(dk71::BCO().NOMBRE));

  // The payee is the other beneficiary when the movement names one; the voucher shows that name
  // beside "Otro Beneficiario:" too.
  const bool other_payee = mbc.OTRO_BENEF == "1";
  if (other_payee) loc.BENEFICIARIO = mbc.BENEFICIARIO;
  loc.RAZONSOCIAL = framed_payee(check_payee());

  // A check is never printed for an amount nobody stored: $0.00 would be paid.
  if (!std::isfinite(mbc.VALOR)) {
    refuse_value(state, "MBC.VALOR");
    return LeftOut::refused;
  }
  fill_check_fields(state);
  if (const std::string refusal = check_refusal(state.check, mbc.VALOR, trbz::MONTOESC(mbc.VALOR));
      !refusal.empty()) {
    frontend::message_box(refusal + std::string(mbc.CNSMBC.trimmed()), "Imprimir");
    return LeftOut::refused;
  }
  // A check pays whom it names whole: a payee its lines cannot hold, even condensed, is never cut.
  for (const int control : state.payee_controls) {
    if (report::shows_whole(*state.report, control)) continue;
    frontend::message_box("BENEFICIARIO NO CABE EN EL CHEQUE " + std::string(mbc.CNSMBC.trimmed()),
                          "Imprimir");
    return LeftOut::refused;
  }
  // Read before the numbers are taken, so that no read can fail while the movement's writes wait.
  fetch_bank(state, mbc.BANCO.view());
  loc.BCO_DESCRIPCION = dk71::BCO().NOMBRE;
  return std::nullopt;
}

// Why the movement of `key` got no page; nothing when its page was passed on. Every way to a
// refusal past the page fields tells the user (a message, a stop message, or an undelivered page).
std::optional<LeftOut> prepare_movement(Preparation& state, const std::string& key) {
  const MovementLock lock;
  if (const std::optional<LeftOut> reason = fetch_and_lock_movement(state, key)) return reason;
  // A reprint shows the numbers the movement was printed with: it takes none and changes nothing.
  const bool reprint = text::same_text(dk71::GLO().STRING99, "1");
  if (!reprint)
    if (const std::optional<LeftOut> reason = refused_first_printing()) return reason;
  if (const std::optional<LeftOut> reason = fill_page_fields(state)) return reason;
  if (reprint ? print_reprint(state) : print_first_printing(state)) return std::nullopt;
  return LeftOut::refused;
}

}  // namespace

std::string_view payment_form_text(std::string_view kind) {
  const std::string letter = text::upper_1252(text::trim_right(kind));
  if (letter == "T") return "Tranferencia Electronica";
  if (letter == "O") return "Efectivo";
  if (letter == "I") return "Inversiones";
  if (letter == "M") return "Tarjeta Credito";
  return {};
}

void run_selection(Preparation& state) {
  std::int32_t& position = counter(state, Counter::QueuePosition);
  counter(state, Counter::PreparedCount) = 0;
  dk71::SelectionQueue& queue = dk71::QGCIG();
  const auto entries = static_cast<std::int32_t>(queue.records());
  state.summary = {};
  state.summary.selected = static_cast<std::size_t>(entries);
  // The movement before, when it failed with a message: a connection lost under it left it pending.
  std::string failed;
  for (position = 1; position <= entries; ++position) {
    if (!queue.get(static_cast<std::size_t>(position))) continue;
    if (!run_goes_on(state, static_cast<std::size_t>(entries - position + 1), failed)) break;
    failed.clear();
    const std::string key = queued_key();
    const std::size_t told_before = frontend::messages_told();
    const std::optional<LeftOut> reason = prepare_movement(state, key);
    if (!reason) {
      ++state.summary.printed;
      continue;
    }
    count_left_out(state.summary, *reason, key);
    if (frontend::messages_told() != told_before) failed = text::trim_right(queue.buffer.key);
  }
  // A run that stopped leaves the rest of the selection unprepared, each one named.
  for (; position <= entries; ++position)
    if (queue.get(static_cast<std::size_t>(position)))
      count_left_out(state.summary, LeftOut::not_prepared, queued_key());
}

}  // namespace kmp27::voucher
