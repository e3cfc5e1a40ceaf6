// What every command of the check register does around its work: reach the database, check that
// its schema is there, check the run's KMP27 permission, journal the command, and name an account
// by the number its vouchers print.
#pragma once

#include <string>
#include <string_view>

#include "check_register/check_register.h"
#include "dk71/user_rights.h"
#include "journal/journal.h"
#include "options.h"

namespace kmp27::app {

// 0 when the command may go on, `access.user` then the user acting (see acting_user.h); else the
// exit code, its one line printed (1: the database or the journal, a journal that would overwrite
// the database's files among them, or a user named that the authenticated one may not act as; 2:
// the user lacks `right`).
int open_register(RegisterAccess& access, std::string_view command, dk71::Right right);

// The one account of that number; false with the line printed when there is none or several.
bool find_account(std::string_view command, const std::string& number, dk71::BankAccount& account);

// Journals a "register" event with the command, `fields` and the outcome (ok, and the refusal, ""
// when none), closes the journal and returns the exit code: 0, or 1 with the refusal or the
// database's failure printed as the command's one line.
int finish_register(std::string_view command, journal::Object fields, const dk71::DbError& status,
                    const std::string& refusal);

// Writes a command's listing to standard output, whole: the refusal ("cannot write the standard
// output: reason"), or empty.
std::string write_standard_output(const std::string& text);

// The user code as the register records it (UTF-8).
std::string register_user(const RegisterAccess& access);

}  // namespace kmp27::app
