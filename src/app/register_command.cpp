// kmp27 register: every number of an account with its state, from its first to its counter.
#include <cstdio>

#include "commands.h"
#include "dk71/run_presence.h"
#include "register_access.h"
#include "register_listing.h"

namespace kmp27::app {

int register_command(const RegisterOptions& options) {
  if (const int code = open_register(options.access, "register"); code != 0) return code;
  ListedAccount listed;
  if (!find_account("register", options.account, listed.account)) return 1;
  std::vector<dk71::RegisterRow> rows;
  dk71::DbStatus status = dk71::next_check_number(listed.account, listed.next);
  if (status.ok()) status = dk71::register_rows(listed.account, options.from, options.to, rows);
  std::vector<bool> ended;
  for (const dk71::RegisterRow& row : rows) {
    bool alive = false;
    if (status.ok() && row.state == dk71::CheckState::Taken) status = dk71::run_alive(row.run, alive);
    ended.push_back(!alive);
  }
  const journal::Object details = journal::Object().utf8("account", options.account);
  if (!status.ok()) return finish_register("register", details, status, {});
  // From the first number the register holds to the last the counter handed out, unless told.
  listed.first = options.from.value_or(rows.empty() ? listed.next.value_or(1) : rows.front().check.number);
  const std::int64_t handed_out = listed.next ? *listed.next - 1 : 0;
  listed.last = options.to.value_or(std::max(handed_out, rows.empty() ? 0 : rows.back().check.number));
  const std::vector<RegisterLine> lines =
      register_lines(rows, ended, listed.first, listed.last, options.gaps);
  std::fputs(format_register(listed, lines, options.format, options.gaps).c_str(), stdout);
  return finish_register("register", details, status, {});
}

}  // namespace kmp27::app
