/*
 * Turns an account's stored rows into listing lines, folding the numbers without a row into
 * ranges. read_register() fetches the counter and the rows, asks whether the runs of the taken
 * rows are still alive, settles the range and hands it all to register_lines(), which itself
 * touches no database. read_register_start() first looks up a cut-off number and then takes the
 * same path. A database failure comes back as the DbError, with no lines.
 */
#include "check_register/register_lines.h"

#include <algorithm>
#include <map>

#include "check_register/register_statements.h"
#include "check_register/run_presence.h"

namespace kmp27::dk71 {

// `expected` is the lowest number not yet accounted for, so the rows must come in ascending order,
// and `ended` needs an entry for each row. With the range 1 to 10 and rows 3, 4 and 8, the lines
// are 1-2, 3, 4, 5-7, 8 and 9-10.
std::vector<RegisterLine> register_lines(const std::vector<RegisterRow>& rows, const std::vector<bool>& ended,
                                         std::int64_t first, std::int64_t last, bool gaps_only) {
  std::vector<RegisterLine> lines;
  std::int64_t expected = first;
  const auto gap_to = [&](std::int64_t before) {
    if (before > expected) lines.push_back({expected, before - 1, std::nullopt, false});
    expected = std::max(expected, before);
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const RegisterRow& row = rows[k];
    const bool inside = row.check.number >= first && row.check.number <= last;
    // A number that came with its movement may lie outside the counter's range: it is listed alone.
    if (!inside && !row.taken_over) continue;
    // The range's last gap is closed before a row beyond it is added, which keeps the lines in
    // number order; the call after the loop then adds nothing.
    if (row.check.number > last) gap_to(last + 1);
    if (inside) gap_to(row.check.number);
    // `ended` is also true for rows that are not taken, so the state has to be tested with it.
    const bool old_taken = row.state == CheckState::Taken && ended[k];
    // With `gaps_only` a skipped row still moves `expected` on below, or its number would be
    // listed as having no state.
    if (!gaps_only || old_taken) lines.push_back({row.check.number, row.check.number, row, old_taken});
    if (inside) expected = row.check.number + 1;
  }
  gap_to(last + 1);
  return lines;
}

DbError read_register(const BankAccount& account, std::optional<std::int64_t> from,
                      std::optional<std::int64_t> to, bool gaps_only, ListedAccount& listed,
                      std::vector<RegisterLine>& lines) {
  listed = ListedAccount{};
  listed.account = account;
  lines.clear();
  std::vector<RegisterRow> rows;
  DbError status = next_check_number(account, listed.next);
  if (status.ok()) status = register_rows(account, from, to, rows);
  // A run takes many numbers: each run is asked about once.
  std::map<std::string, bool> alive_runs;
  std::vector<bool> ended;
  for (const RegisterRow& row : rows) {
    bool alive = false;
    // After a failure no more runs are asked about; the loop only fills `ended`, and the status is
    // returned below.
    if (status.ok() && row.state == CheckState::Taken) {
      auto known = alive_runs.find(row.run);
      if (known == alive_runs.end()) {
        status = run_alive(row.run, alive);
        known = alive_runs.emplace(row.run, alive).first;
      }
      alive = known->second;
    }
    ended.push_back(!alive);
  }
  if (!status.ok()) return status;
  // The counter's range: from its first number in the register to the last it handed out. Numbers
  // that came with their movements stand outside it, or within it, each with its state.
  std::optional<std::int64_t> first_handed_out, last_handed_out;
  for (const RegisterRow& row : rows)
    if (!row.taken_over) {
      if (!first_handed_out) first_handed_out = row.check.number;
      last_handed_out = row.check.number;
    }
  // An account with no rows and its counter at 501 gets first 501 and last 500, an empty range;
  // with no counter either, it gets 1 and 0.
  listed.first = from.value_or(first_handed_out.value_or(listed.next.value_or(1)));
  const std::int64_t handed_out = listed.next ? *listed.next - 1 : 0;
  // The higher of the two wins: with the counter at 101 but an own row numbered 150, the range
  // runs to 150.
  listed.last = to.value_or(std::max(handed_out, last_handed_out.value_or(0)));
  lines = register_lines(rows, ended, listed.first, listed.last, gaps_only);
  return status;
}

DbError read_register_start(const BankAccount& account, bool gaps_only, std::size_t rows,
                            ListedAccount& listed, std::vector<RegisterLine>& lines) {
  std::optional<std::int64_t> last;
  const DbError status = on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> found;
    const DbError error = query_rows(
        connection,
        "SELECT NUMERO FROM RCH WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ? ORDER BY NUMERO LIMIT 1 "
        "OFFSET ?",
        joined(account_values(account), {static_cast<std::int64_t>(rows > 0 ? rows - 1 : 0)}), found);
    // With fewer rows than asked for nothing is found, `last` stays empty and the whole register
    // is read.
    if (error.ok() && !found.empty()) last = value_integer(found.front().at(0));
    return error;
  });
  if (!status.ok()) {
    listed = ListedAccount{};
    lines.clear();
    return status;
  }
  return read_register(account, std::nullopt, last, gaps_only, listed, lines);
}

std::string state_text(const RegisterLine& line) {
  if (!line.row) return "(sin estado)";
  return std::string(state_name(line.row->state)) + (line.old_taken ? " (corrida terminada)" : "");
}

// Zero in `replaces` or `replaced_by` means no link; a row with none gives an empty text.
std::string link_text(const RegisterRow& row) {
  std::string link;
  if (row.replaces != 0) link = "reemplaza " + std::to_string(row.replaces);
  if (row.replaced_by != 0)
    link += (link.empty() ? "" : "; ") + std::string("reemplazado por ") + std::to_string(row.replaced_by);
  if (row.taken_over) link += (link.empty() ? "" : "; ") + std::string("heredado");
  return link;
}

}  // namespace kmp27::dk71
