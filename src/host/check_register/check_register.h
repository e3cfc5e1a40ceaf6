// The check register: one row per check number of a bank account, in table RCH, so that every
// number from an account's first to its counter has exactly one state. A number enters it as taken
// in the very transaction that takes it from the account (take_and_record_check_number); every
// later change of state is one transaction of its own, with the rows it changes locked on
// PostgreSQL and the whole database held on SQLite, and changes a row only from the states it
// expects, so that two runs or commands never both change one check.
//
// The operations work on the database set with set_database(), through this thread's connection.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dk71/database.h"

namespace kmp27::dk71 {

// Stored as the codes below, shown by their Spanish names.
enum class CheckState {
  Taken,      // "TO" tomado: the number is taken, its page not yet delivered
  Printed,    // "IM" impreso: its page was delivered (PDF written, print job accepted, page exported)
  Reprinted,  // "RE" reimpreso: a reprint of it was delivered
  Spoiled,    // "DA" dañado: spoiled on the printer, never valid
  Voided,     // "AN" anulado: voided after printing
  Unused      // "SU" sin usar: skipped on purpose (blank stock destroyed)
};
std::string_view state_code(CheckState state);
std::string_view state_name(CheckState state);
std::optional<CheckState> state_of_code(std::string_view code);

// A bank account as BCT keys it.
struct BankAccount {
  std::string bank;    // BCT.BANCO
  std::string key2;    // BCT.CTA_LLAVE2
  std::string number;  // BCT.CUENTA, the number the voucher prints
  friend bool operator==(const BankAccount&, const BankAccount&) = default;
  friend auto operator<=>(const BankAccount&, const BankAccount&) = default;
};

struct CheckRef {
  BankAccount account;
  std::int64_t number = 0;
  friend bool operator==(const CheckRef&, const CheckRef&) = default;
  friend auto operator<=>(const CheckRef&, const CheckRef&) = default;
};

struct RegisterRow {
  CheckRef check;
  CheckState state = CheckState::Taken;
  std::string movement;  // MBC.CNSMBC; empty for a number skipped on purpose
  double amount = 0;     // as printed
  std::string payee;     // as printed
  std::string date;      // the check's date as printed, "YYYY-MM-DD"; empty when it had none
  std::string user;      // who made the last change
  std::string time;      // when, local "YYYY-MM-DD HH:MM:SS"
  std::string reason;
  std::int64_t replaces = 0;     // the spoiled or voided number this check replaces; 0: none
  std::int64_t replaced_by = 0;  // the number that replaced this one; 0: none
  std::string run;               // the run that took the number
  bool reviewed = false;         // the user confirmed how it printed, or nobody needs to
  bool taken_over = false;       // its number came with the movement (numbered before the register
                                 // existed, or by the suite), not from the account's counter
};

// Now, as the register writes times.
std::string register_time();

// The accounts whose BCT.CUENTA is `number` (trailing blanks ignored).
DbError accounts_numbered(std::string_view number, std::vector<BankAccount>& accounts);
// BCT.CONSECUTIVO of the account: its next number; nothing when the account has no row.
DbError next_check_number(const BankAccount& account, std::optional<std::int64_t>& next);

// The account's rows from `from` to `to` (either open), by number, each with the number that
// replaced it.
DbError register_rows(const BankAccount& account, std::optional<std::int64_t> from,
                      std::optional<std::int64_t> to, std::vector<RegisterRow>& rows);
// The account's rows whose state was recorded (MOMENTO) on the days from `first_day` to
// `last_day` ("YYYY-MM-DD"), by number, each with the number that replaced it.
DbError rows_recorded_between(const BankAccount& account, std::string_view first_day,
                              std::string_view last_day, std::vector<RegisterRow>& rows);
// Rows whose printing is still to be confirmed, of every account: taken ones, and printed ones not
// reviewed. The caller tells by their runs which are of runs no longer alive.
DbError unconfirmed_rows(std::vector<RegisterRow>& rows);
// The accounts the company's movements are paid from: those its runs may print checks from.
DbError accounts_of_company(std::string_view company, std::vector<BankAccount>& accounts);

// A run's pages delivered: its taken numbers `first_printings` become printed (all of the run's
// taken ones when `all_of_run`), and the `reprints` reprinted; one transaction, tried once more on a
// new connection when it fails, since the pages are out whatever the register says.
DbError record_delivery(std::string_view run, bool all_of_run, std::span<const CheckRef> first_printings,
                        std::span<const CheckRef> reprints);

// The taken checks of a run whose pages reached no paper (the preview closed without printing, the
// print refused), given back in one transaction, with the rows and each account's counter locked.
// Where nothing later than a number was taken on the account (every number from it to the counter
// is the run's to give back), its row goes and the counter returns to the first such number, so the
// next run prints that number on the same form; any other becomes unused with `reason`. A number the movement
// carried goes back to the movement as it was: its row goes whatever else was taken. Either way the movement
// is pending again, keeping its voucher number; only a check still taken by `run` and unreviewed is touched.
// `returned` and `unused` receive what became of each, in number order per account.
DbError give_back_checks(std::string_view run, std::span<const CheckRef> checks, std::string_view user,
                         std::string_view reason, std::vector<CheckRef>& returned,
                         std::vector<CheckRef>& unused);

// How the user answered for a check whose printing was to be confirmed.
struct CheckAnswer {
  CheckRef check;
  bool printed_well = true;  // false: it jammed or printed badly
};
// One transaction for all of them: printed well makes a taken or printed check printed and reviewed
// (a printed one keeps the moment of its delivery, the day its issue was recorded); printed badly
// makes it spoiled, with `reason`, and its movement goes back to pending with a blank check number
// (its voucher number stays: it is the same payment), so that the next run prints it under a new
// number. `changed` lists, in the order given, whether each check was still in a state the answer
// applies to (another run may have answered first).
DbError settle_checks(std::span<const CheckAnswer> answers, std::string_view user, std::string_view reason,
                      std::vector<bool>& changed);

// What the register holds of the check a reprint of `movement`, paid from `account`, would print
// again: the row of its check `number`; for a movement without one, the row of its last check on
// the account. Nothing when the register holds no such row.
DbError reprinted_check_row(const BankAccount& account, std::string_view movement,
                            std::optional<std::int64_t> number, std::optional<RegisterRow>& row);
// The answers about delivered reprints, in one transaction: each check stays reprinted (its number
// valid and its movement's) and becomes reviewed by `user`; one that printed badly keeps `reason`
// on its row. `changed` as for settle_checks: false where the check is no longer reprinted.
DbError settle_reprints(std::span<const CheckAnswer> answers, std::string_view user, std::string_view reason,
                        std::vector<bool>& changed);
// Taken checks of runs that ended, settled without printing, as an answer to the question about
// earlier checks settles them: printed well, or not printed (spoiled, with the reason "no se
// imprimió: su corrida terminó"), in one transaction. A number that is not taken, or whose run
// still lives, refuses them all: `refusal` says which, and nothing changes.
DbError confirm_ended_checks(const BankAccount& account, std::span<const std::int64_t> numbers,
                             bool printed_well, std::string_view user, std::string& refusal);

// The commands' changes. Each is one transaction; `refusal` says in one line what could not be
// done, and then nothing changed.
// A printed or reprinted check becomes voided; its movement keeps its number.
DbError void_check(const CheckRef& check, std::string_view user, std::string_view reason,
                   std::string& refusal);
// Numbers `from` to `to` of the account, none of them in the register, become unused; numbers from
// the counter on advance it past `to`. A range starting past the counter would leave numbers with
// no state, and is refused.
DbError skip_numbers(const BankAccount& account, std::int64_t from, std::int64_t to, std::string_view user,
                     std::string_view reason, std::string& refusal);
// The movement's printed or reprinted check becomes voided (a check voided before stays so) and the
// movement goes back to pending with a blank check number; its next check replaces this one.
// `voided` receives the check.
DbError reissue_movement(std::string_view movement, std::string_view user, std::string_view reason,
                         CheckRef& voided, std::string& refusal);

// Movements printed (ESTADO "1") and numbered before the register existed enter it as printed and
// reviewed, marked as taken over, with their amount, payee and date as they stand: a check number
// of digits whose account and number the register does not hold yet. `entered` counts them;
// `left_out` counts printed numbered movements that could not enter (a check number that is not
// one, or one another movement holds). A movement not printed yet stays out: its first printing
// takes its number into the register.
DbError take_over_numbered_movements(const std::string& url, std::size_t& entered, std::size_t& left_out);

}  // namespace kmp27::dk71
