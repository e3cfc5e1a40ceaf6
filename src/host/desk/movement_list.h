// The company's movements as the treasury desk lists them: the bank accounts to choose from, which
// movements a filter keeps and in which order (their keys and amounts, all of them at once, so that
// the list knows its length and the total of any selection), and the columns of the rows on
// screen, read a page of keys at a time. Texts are UTF-8 as stored, without trailing blanks; every
// value is a bound parameter. Through this thread's connection to the database set with
// set_database().
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "dk71/database.h"

namespace kmp27::dk71 {

struct ListedBankAccount {
  BankAccount account;
  std::string bank_name;  // BCO.NOMBRE, empty when the bank has no row
};

// Every BCT account, by number, bank and key.
DbError listed_bank_accounts(std::vector<ListedBankAccount>& accounts);

enum class PrintingFilter { Pending, Printed, All };  // MBC.ESTADO not "1", "1", either

struct MovementFilter {
  std::string company;                   // MBC.COMPANIA
  std::optional<BankAccount> account{};  // nothing: every account
  PrintingFilter printing = PrintingFilter::Pending;
  std::string
      from{};  // "YYYY-MM-DD", empty: no bound; with either bound a movement without a date is left out
  std::string to{};
  // Part of the key or of the payee, whatever the case and the accents of its letters (as
  // text::search_folded() folds them, on either side); empty: any.
  std::string search{};
  friend bool operator==(const MovementFilter&, const MovementFilter&) = default;
};

enum class MovementColumn {
  Key,
  Date,
  Payee,
  Amount,
  PaymentForm,
  CheckNumber,
  VoucherNumber,
  Account,
  Printing,
  RegisterState
};

// Ascending puts movements without a value (no date, no register state) first; descending is the
// exact reverse. Ties go by key, so the order is the same on every backend.
struct MovementOrder {
  MovementColumn column = MovementColumn::Key;
  bool descending = false;
  friend bool operator==(const MovementOrder&, const MovementOrder&) = default;
};

struct ListedMovement {
  std::string key;  // MBC.CNSMBC
  double amount = 0;
  std::string date;  // "YYYY-MM-DD", empty when the movement has none
};

DbError list_movements(const MovementFilter& filter, const MovementOrder& order,
                       std::vector<ListedMovement>& movements);

struct MovementRow {
  std::string key;
  std::string date;  // "YYYY-MM-DD", empty when the movement has none
  // The check's payee: MBC.BENEFICIARIO when MBC.OTRO_BENEF is "1", else the third party's name.
  std::string payee;
  double amount = 0;
  std::string payment_form;
  std::string check_number;
  std::string voucher_number;
  BankAccount account;   // MBC.BANCO, CTA_LLAVE2, CTA_BCO
  bool printed = false;  // MBC.ESTADO "1"
  // The register's state of the movement's last check on its account (the highest number);
  // nothing when the register holds no check of it.
  std::optional<CheckState> state;
};

// The rows of the movements with these keys, in the order of `keys`; a key that no movement has any
// more is left out.
DbError movement_rows(std::span<const std::string> keys, std::vector<MovementRow>& rows);

}  // namespace kmp27::dk71
