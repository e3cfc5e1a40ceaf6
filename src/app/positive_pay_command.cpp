// kmp27 positive-pay: the account's issued and voided checks of a period, as the CSV file banks
// take to pay only the checks the company issued.
#include <cstdio>
#include <optional>
#include <string>

#include "check_register/positive_pay_file.h"
#include "check_register/register_listing.h"
#include "commands.h"
#include "console_lines.h"
#include "protected_run_files.h"
#include "register_access.h"
#include "text/counted.h"

namespace kmp27::app {

// Reads an account's checks for a period into one text in memory, then writes it whole to the
// named file or to standard output. The register has to be open and the account found before the
// read, and each stage that fails ends the command with its own exit code. Once the read has been
// tried, finish_register journals the outcome and decides the code, and the closing notices appear
// only when that code is 0.
int positive_pay_command(const PositivePayOptions& options) {
  // "--output -" is the standard output, as no --output is.
  const std::optional<std::string> output =
      options.output && *options.output != "-" ? options.output : std::nullopt;
  // Checked before open_register, so a refused name costs neither a journal nor a connection, and
  // a plain return is enough here.
  if (output)
    if (const std::string refusal =
            files::output_refusal("--output", *output, database_files(options.access.db));
        !refusal.empty()) {
      std::fprintf(stderr, "kmp27: positive-pay: %s\n", refusal.c_str());
      return 1;
    }
  // A copy, because open_register may change the acting user in it and the options are const.
  RegisterAccess access = options.access;
  if (const int code = open_register(access, "positive-pay", dk71::Right::Print); code != 0) return code;
  dk71::BankAccount account;
  if (!find_account("positive-pay", options.account, account)) return 1;
  check_register::PositivePayFile file;
  const dk71::DbError status = check_register::read_positive_pay(account, options.from, options.to, file);
  journal::Object details =
      journal::Object().utf8("account", options.account).utf8("from", options.from).utf8("to", options.to);
  // Leaves before any output, so rows gathered by a failed read never reach the bank's file.
  if (!status.ok()) return finish_register("positive-pay", details, status, {});
  const std::string refusal =
      output ? check_register::write_listing(file.text, *output) : write_standard_output(file.text);
  // Added before finish_register, which writes the event and closes the journal; a failed write is
  // therefore journaled with its count too.
  details.number("checks", static_cast<std::int64_t>(file.listed));
  const int code = finish_register("positive-pay", details, status, refusal);
  if (code == 0 && file.taken > 0)
    tell_error("kmp27: positive-pay: " +
               (file.taken == 1 ? std::string("1 cheque tomado queda fuera: aún no se sabe si se entregó (la "
                                              "próxima corrida de la cuenta pregunta por él)")
                                : std::to_string(file.taken) +
                                      " cheques tomados quedan fuera: aún no se sabe si se entregaron (la "
                                      "próxima corrida de la cuenta pregunta por ellos)"));
  if (code == 0 && output)
    tell_result("kmp27: positive-pay: " + text::counted(file.listed, "cheque escrito", "cheques escritos") +
                " en " + *output);
  return code;
}

}  // namespace kmp27::app
