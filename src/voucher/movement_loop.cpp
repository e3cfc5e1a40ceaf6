#include "voucher/movement_loop.h"

#include <string>

#include "check_run/progress_display.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "dk71/movement_lock.h"
#include "frontend/delivery.h"
#include "frontend/front_end.h"
#include "report/report.h"
#include "voucher/accounting_lines.h"
#include "voucher/check_fields.h"
#include "voucher/check_number.h"
#include "voucher/database_errors.h"
#include "voucher/observation_lines.h"
#include "voucher/voucher_numbering.h"

namespace kmp27::voucher {
namespace {

using check_run::Counter;
using check_run::counter;
using dk71::Key;
using dk71::Table;

constexpr std::size_t kKeyLength = 40;

// The bank named by `code` into the BCO buffer; an unknown one leaves the buffer cleared.
void fetch_bank(std::string_view code) {
  dk71::clear(Table::BCO);
  dk71::BCO().CODIGO = code;
  if (voucher::try_fetch(Table::BCO, Key::BCOLLAVE) != 0) dk71::clear(Table::BCO);
}

void show_progress(check_run::RunState& state) {
  std::int32_t& prepared = counter(state, Counter::PreparedCount);
  ++prepared;
  dk71::GLO().TREG = state.progress_divisor != 0
                         ? static_cast<std::int32_t>(std::int64_t{prepared} * 100 / state.progress_divisor)
                         : 0;
  frontend::progress_set_text(check_run::kUserString,
                              "Generando Cheques " + std::to_string(dk71::GLO().TREG));
  check_run::progress_step(state);
  frontend::progress_redraw();
}

// Held from the movement's fetch to its last numbering statement, and let go on every way out.
struct MovementLock {
  MovementLock() = default;
  MovementLock(const MovementLock&) = delete;
  MovementLock& operator=(const MovementLock&) = delete;
  ~MovementLock() { dk71::unlock_movement(); }
};

// The movement of the queue entry into the MBC buffer, with this run holding its lock; another
// run's numbers recorded while this one waited are read with it.
bool fetch_and_lock_movement() {
  dk71::MBCRecord& mbc = dk71::MBC();
  dk71::clear(Table::MBC);
  const std::string key(text::trim_right(dk71::QGCIG().buffer.key).substr(0, kKeyLength));
  mbc.CNSMBC = key;
  if (voucher::try_fetch(Table::MBC, Key::MBCLLAVE0) != 0) return false;
  if (!dk71::lock_movement(key)) {
    frontend::message_box("MOVIMIENTO EN USO " + key, "Imprimir");
    return false;
  }
  dk71::clear(Table::MBC);
  mbc.CNSMBC = key;
  return voucher::try_fetch(Table::MBC, Key::MBCLLAVE0) == 0;
}

// The page fields of the locked movement in the MBC buffer, with its numbers taken and recorded;
// false when the movement is skipped.
bool fill_page_fields(check_run::RunState& state) {
  check_run::WorkingRecord& loc = *state.loc;
  dk71::MBCRecord& mbc = dk71::MBC();
  check_run::clear_movement_fields(loc, state.check);

  dk71::clear(Table::FPF);
  dk71::FPF().CODIGO = std::string_view(mbc.FORMA_PAGO).substr(0, 16);
  if (!get_by_key(Table::FPF, Key::FPFLLAVE)) return false;
  loc.DSC_FPF = payment_form_text(dk71::FPF().TIPO);
  if (loc.DSC_FPF.blank()) return false;

  show_progress(state);

  loc.CBTE_CNT =
      std::string(text::trim_right(mbc.CBTE_TIPO)) + " - " + std::string(text::trim_right(mbc.CBTE_NUM));

  dk71::PRORecord& pro = dk71::PRO();
  dk71::clear(Table::PRO);
  pro.CODIGO = mbc.TERCERO.view().substr(0, 20);
  if (voucher::try_fetch(Table::PRO, Key::PROLLAVE) != 0) {
    frontend::message_box("TERCERO NO ENCONTRADO", "Imprimir");
    return false;
  }

  fetch_bank(std::string_view(pro.BANCO).substr(0, 4));
  if (!text::is_blank(pro.CUENTA_BCO))
    loc.CUENTA_PRO = std::string(text::trim_right(pro.CUENTA_BCO)) + " - " +
                     std::string(text::trim_right(dk71::BCO().NOMBRE));

  // The payee is the other beneficiary when the movement names one; the voucher shows that name
  // beside "Otro Beneficiario:" too.
  const bool other_payee = mbc.OTRO_BENEF == "1";
  if (other_payee) loc.BENEFICIARIO = mbc.BENEFICIARIO;
  loc.RAZONSOCIAL = "*** " + (other_payee ? mbc.BENEFICIARIO : pro.NOMBRE) + " **********";

  // A reprint shows the numbers the movement was printed with: it takes none and changes nothing.
  const bool reprint = text::same_text(dk71::GLO().STRING99, "1");
  fill_check_fields(state);
  if (!reprint) take_check_number(state);

  fetch_bank(mbc.BANCO.view());
  loc.BCO_DESCRIPCION = dk71::BCO().NOMBRE;

  if (!reprint) {
    update_status(state);
    number_voucher(state);
  } else {
    loc.DOCUMENTO = reprint_number(mbc.N_CBTE);
  }
  return true;
}

void prepare_movement(check_run::RunState& state) {
  bool page_ready = false;
  {
    const MovementLock lock;
    if (!fetch_and_lock_movement()) return;
    // The movement's writes are committed together, before the lock lets another run read them.
    dk71::begin_work_group();
    page_ready = fill_page_fields(state);
    if (!dk71::end_work_group()) {
      // Its numbers are not recorded: a check printed with them could be printed again.
      frontend::stop_message("ERROR AL ACTUALIZAR MBC " + error_tail());
      return;
    }
  }
  if (!page_ready) return;

  fill_accounting_lines(state);
  split_observations(state);

  if (const std::string error = report::print_detail(*state.report); !error.empty())
    frontend::report_undelivered(error);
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

void run_selection(check_run::RunState& state) {
  std::int32_t& position = counter(state, Counter::QueuePosition);
  counter(state, Counter::PreparedCount) = 0;
  dk71::GLO().TREG = 0;
  dk71::SelectionQueue& queue = dk71::QGCIG();
  const auto entries = static_cast<std::int32_t>(queue.records());
  for (position = 1; position <= entries; ++position) {
    if (!queue.get(static_cast<std::size_t>(position))) continue;
    prepare_movement(state);
  }
}

}  // namespace kmp27::voucher
