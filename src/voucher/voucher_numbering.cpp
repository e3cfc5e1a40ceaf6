/*
 * Marks a movement as printed and gives its voucher a number, in the database and in the working
 * record. Both updates go through send_from_update_buffer, which keeps the statement in the record
 * and reports errors by way of send_update. The functions that write expect the caller's
 * transaction to be open, since a failure halfway is undone only by its rollback. reprint_number
 * writes nothing and just shapes the stored number for display.
 */
#include "voucher/voucher_numbering.h"

#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "trbz/trbz.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {
namespace {

using trbz::FNSQLFMT;

bool send_from_update_buffer(Preparation& state, dk71::Table table, const std::string& statement,
                             std::string_view stop_prefix) {
  state.loc->UPDATE = statement;
  return send_update(state, table, statement, decltype(WorkingRecord::UPDATE)::capacity, stop_prefix);
}

}  // namespace

bool update_status(Preparation& state) {
  const dk71::MBCRecord& mbc = dk71::MBC();
  const std::string statement = "UPDATE MBC SET MBC.ESTADO = " + FNSQLFMT("1") +
                                " WHERE MBC.COMPANIA = " + FNSQLFMT(dk71::GLO().CIAUSR.view()) + " AND " +
                                "MBC.N_CHEQUE = " + FNSQLFMT(mbc.N_CHEQUE.view()) + " AND " +
                                " MBC.CNSMBC = " + FNSQLFMT(mbc.CNSMBC.view());
  if (!send_from_update_buffer(state, dk71::Table::MBC, statement, "ERROR AL ACTUALIZAR MBC ")) return false;
  // A row the filter missed stays pending, and the next run would print its check again.
  if (dk71::rows_changed(dk71::Table::MBC) > 0) return true;
  // The update itself raised no error, so the text and code of a missing row are put together
  // here.
  return stop(state, "ERROR AL ACTUALIZAR MBC Registro no encontrado en MBC  " +
                         std::to_string(dk71::kRecordNotFound));
}

// Digits are filled with zeros up to eight: " 123 " gives "00000123", and nine digits stay as they
// are. Other text, such as "A-12", loses only its trailing blanks, and blank text gives an empty
// number.
std::string reprint_number(std::string_view stored) {
  const std::string_view number = text::trim_left(text::trim_right(stored));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
    return std::string(text::trim_right(stored));
  constexpr std::size_t kDigits = 8;
  return std::string(number.size() < kDigits ? kDigits - number.size() : 0, '0') + std::string(number);
}

bool number_voucher(Preparation& state) {
  const dk71::MBCRecord& mbc = dk71::MBC();
  WorkingRecord& loc = *state.loc;
  // A movement numbered before keeps its voucher number: no new one is drawn and no row is
  // updated.
  if (!text::is_blank(mbc.N_CBTE)) {
    loc.DOCUMENTO = mbc.N_CBTE;
    return true;
  }
  dk71::Globals& glo = dk71::GLO();
  glo.PREFIJOCNS = "PCIG";
  loc.DOCUMENTO = trbz::OGENGCSS(glo.PREFIJOCNS.trimmed(), "1", "");
  // A blank number covers three cases, told apart by the error code: a value that cannot be used,
  // a database error, and no error at all, where the user is asked to look at the prefix's
  // consecutives.
  if (loc.DOCUMENTO.blank()) {
    const dk71::ErrorState& e = dk71::error_state();
    if (e.error_code == dk71::kInvalidValue) return refuse_value(state, e.error_text);
    if (e.error_code != 0) return stop(state, "ERROR AL ACTUALIZAR GCSS " + error_tail());
    fail(state,
         {MovementFailure::Kind::message,
          "Revise Consecutivos para Prefijo " + std::string(glo.PREFIJOCNS.trimmed()), " Revise GCSP"});
    return false;
  }
  const std::string number = FNSQLFMT(loc.DOCUMENTO.view());
  const std::string key = FNSQLFMT(mbc.CNSMBC.view());
  // The accounting rows get the number before the movement does; if the first update fails, the
  // second is not sent. A movement without MBCD rows still passes, because only an error counts as
  // failure here.
  return send_from_update_buffer(state, dk71::Table::MBCD,
                                 "UPDATE MBCD SET MBCD.DOCUMENTO = " + number + " WHERE MBCD.CNSMBC = " + key,
                                 "ERROR AL ACTUALIZAR MBCD ") &&
         send_from_update_buffer(state, dk71::Table::MBC,
                                 "UPDATE MBC SET N_CBTE = " + number + " WHERE MBC.CNSMBC = " + key,
                                 "ERROR AL ACTUALIZAR MBC ");
}

}  // namespace kmp27::voucher
