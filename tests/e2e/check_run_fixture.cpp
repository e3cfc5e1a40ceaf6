/*
 * Sets up a folder with a seeded database for end-to-end tests, runs kmp27 in it as a separate
 * process, and reads back what the run left. A test adds movements, starts a run and finishes it
 * with the same options, because the journal name in them also names the output and error files.
 * The results are then checked from three sides: the journal, the printed pages (metafiles or PDF)
 * and the tables, read over the fixture's own connection. Snapshots taken before and after a run
 * are compared as sets of short text entries.
 */
#include "check_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "dk71/schema.h"
#include "support/acting_users.h"
#include "support/kmp27_process.h"
#include "support/tools.h"
#include "support/wmf_dump.h"
#include "text/cp1252.h"
#include "wmf/wmf_reader.h"

namespace kmp27::e2e {
namespace {

using dk71::Value;

// Pads to two digits, so 1 gives "A01" and 12 gives "A12". The constructor creates accounts with
// it and add_one refers to them with it, so both must keep the same form.
std::string item_account(int item) {
  return (item < 10 ? "A0" : "A") + std::to_string(item);
}

}  // namespace

std::vector<std::string> RunResult::names() const {
  std::vector<std::string> out;
  for (const Event& event : journal) out.push_back(event.name());
  return out;
}

std::vector<std::string> RunResult::statements() const {
  std::vector<std::string> out;
  for (const Event& event : events_named(journal, "sql")) out.push_back(event["statement"]);
  return out;
}

CheckRunFolder::CheckRunFolder(test::Backend backend, const std::string& server_url)
    : database_("db.sqlite") {
  // With PostgreSQL the default file name gives way to the server's URL, so each later command
  // gets that URL as its --db argument. An empty server_url makes the fixture look one up itself.
  if (backend == test::Backend::PostgreSQL) {
    std::string why;
    server_ = std::make_unique<test::PostgresDatabase>(server_url.empty() ? test::postgres_server_url(why)
                                                                          : server_url);
    database_ = server_->url();
  }
  // Waits for init-db to end before connecting, since the grants and inserts below need the tables
  // it creates. A constructor cannot use ASSERT, so a failure here is recorded with the command's
  // error output.
  const int init = testing::wait_for_exit(testing::spawn_kmp27(folder_.path(), {"init-db", "--db", database_},
                                                               path(".init.out"), path(".init.err")));
  EXPECT_EQ(init, 0) << kmp27::testing::read_all(path(".init.err"));
  dk71::DbError error;
  side_ = dk71::connect(database_url(), {}, error);
  EXPECT_TRUE(side_) << error.message;
  // E2E holds every right; so does the tests' login (or role), which names E2E with --user and
  // calibrates as itself.
  const std::vector<dk71::Right> every(dk71::all_rights().begin(), dk71::all_rights().end());
  for (const std::string& user : {std::string(kUser), testing::authenticated_on(*side_)})
    if (const dk71::DbError error = testing::grant(*side_, user, every); !error.ok())
      ADD_FAILURE() << error.message;
  exec("INSERT INTO GCSS VALUES ('PCIG', ?)", {std::int64_t{kFirstVoucher}});
  exec("INSERT INTO BCO VALUES ('0001', 'BANCO GIRADOR'), ('0002', 'BANCO DEL PROVEEDOR')");
  exec("INSERT INTO BCT VALUES ('0001', 'CTE', '111-1', ?)", {std::int64_t{kFirstCheck}});
  // The second column holds T as a capital, as a small letter and after a blank, so runs meet the
  // same letter in different case and padding. X and O stand for forms with another letter.
  exec("INSERT INTO FPF VALUES ('TR', 'T'), ('TRMIN', 't'), ('TRBL', ' T'), ('OTRA', 'X'), ('EF', 'O')");
  exec("INSERT INTO PRO VALUES ('P1', ?, ?, '555-1', '0002')", {std::string(kPayee), std::string(kPayeeNit)});
  // Accounts A01 to A30 exist, so a movement whose lines should all find their account can have at
  // most 30 of them.
  for (int item = 1; item <= 30; ++item)
    exec("INSERT INTO CPB VALUES (?, ?)", {item_account(item), "CUENTA " + std::to_string(item)});
}

std::string CheckRunFolder::authenticated() {
  return testing::authenticated_on(*side_);
}

// The old connection is held until connect has returned, and only then replaced.
void CheckRunFolder::reconnect() {
  dk71::DbError error;
  side_ = dk71::connect(database_url(), {}, error);
  EXPECT_TRUE(side_) << error.message;
}

// ASSERT leaves only this function: the test is marked as failed, but the caller goes on with its
// next statement.
void CheckRunFolder::exec(const std::string& sql, const std::vector<Value>& params) {
  const dk71::DbError error = dk71::execute(*side_, sql, params);
  ASSERT_TRUE(error.ok()) << sql << ": " << error.message;
}

// Gives the first column of the first row as text. No row at all also gives an empty string, so a
// caller that must tell a missing row from an empty value has to count rows instead.
std::string CheckRunFolder::value(const std::string& sql, const std::vector<Value>& params) {
  std::vector<std::vector<Value>> rows;
  const dk71::DbError error = dk71::query_rows(*side_, sql, params, rows);
  EXPECT_TRUE(error.ok()) << sql << ": " << error.message;
  return rows.empty() || rows.front().empty() ? "" : dk71::value_text(rows.front().front());
}

// All the movements go in under one transaction, so another connection sees the whole batch or
// none of it.
void CheckRunFolder::add(const std::vector<Movement>& movements) {
  ASSERT_TRUE(side_->begin_write().ok());
  for (const Movement& m : movements) add_one(m);
  const dk71::DbError error = side_->commit();
  ASSERT_TRUE(error.ok()) << error.message;
}

// Columns, placeholders and values pair up by position, 17 of each; a new column must be added at
// the same place in all three.
void CheckRunFolder::add_one(const Movement& m) {
  exec(
      "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE, TERCERO, FECHA, VALOR, OTRO_BENEF, "
      "BENEFICIARIO, OBSERVACIONES, N_CBTE, FORMA_PAGO, CBTE_TIPO, CBTE_NUM, COMPANIA, ESTADO) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {m.key, m.bank, m.account_key2, m.account, m.check_number, m.third_party, m.date, m.value,
       m.other_payee_flag, m.other_payee, m.observations, m.voucher_number, m.payment_form, m.voucher_kind,
       m.voucher_serial, m.company, m.status});
  // Goes from the last item down, so that the order of insertion is the reverse of ITEM. With 3
  // lines the rows go in as items 3, 2, 1, with accounts A03, A02, A01 and values 3, 2, 1; a
  // reader that needs item order must sort. Zero lines insert nothing.
  for (int item = m.lines; item >= 1; --item)
    exec("INSERT INTO MBCD (CNSMBC, ITEM, CUENTA, VALOR, TIPO, CCOSTO) VALUES (?, ?, ?, ?, 'DB', 'CC')",
         {m.key, std::int64_t{item}, item_account(item), double(item)});
}

// Returns as soon as the process is spawned, so a test can act while the run is going on. The pid
// must then go to finish, which waits for it.
pid_t CheckRunFolder::start(const RunOptions& options) const {
  std::vector<std::string> args = {"run", "--db", database_, "--user", options.user, "--company",
                                   options.company, "--destination", options.destination, "--output",
                                   // "-" is the standard output, not a file of the folder.
                                   options.output == "-" ? options.output : path(options.output), "--preview",
                                   options.preview, "--on-stop", options.on_stop, "--ui", "console",
                                   "--journal", path(options.journal)};
  if (options.pending) {
    args.push_back("--pending");
  } else if (options.keys.empty()) {
    // The temporary stream creates the file, or empties an old one, and closes it at the end of
    // the statement. The process thus finds an empty key list: a run with no keys chosen, as
    // opposed to --pending.
    std::ofstream(path(options.journal + ".keys"));
    args.insert(args.end(), {"--keys-file", path(options.journal + ".keys")});
  }
  args.insert(args.end(), options.keys.begin(), options.keys.end());
  args.insert(args.end(), options.extra.begin(), options.extra.end());
  return testing::spawn_kmp27(folder_.path(), args, path(options.journal + ".out"),
                              path(options.journal + ".err"), options.settings);
}

// The first argument must be the subcommand, as --db goes in right behind it: {"x", "y"} becomes
// {"x", "--db", database, "y"}. When stdout_to is given it is used as it stands, not placed in the
// folder, and the result's out stays empty.
RunResult CheckRunFolder::command(std::vector<std::string> args, const std::string& name,
                                  const std::string& stdout_to) const {
  args.insert(args.begin() + 1, {"--db", database_});
  RunResult result;
  result.exit_code = testing::wait_for_exit(testing::spawn_kmp27(
      folder_.path(), args, stdout_to.empty() ? path(name + ".out") : stdout_to, path(name + ".err")));
  if (stdout_to.empty()) result.out = kmp27::testing::read_lines(path(name + ".out"));
  result.err = kmp27::testing::read_lines(path(name + ".err"));
  return result;
}

// Waits first, so that the error output and the journal are read only after the process has
// stopped writing them.
RunResult CheckRunFolder::finish(pid_t pid, const RunOptions& options) const {
  RunResult result;
  result.exit_code = testing::wait_for_exit(pid);
  result.err = kmp27::testing::read_lines(path(options.journal + ".err"));
  result.journal = read_journal(path(options.journal));
  return result;
}

// The output prefix and the number are joined with nothing between them: "out/" and 7 give
// "out/007.wmf". Texts keep the order of their records, which after() depends on, and become UTF-8
// so they can be compared with the tests' literals.
std::vector<PageText> CheckRunFolder::page(int number, const std::string& output) const {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.wmf", number);
  wmf::Metafile metafile;
  std::string error;
  EXPECT_TRUE(wmf::read_file(path(output + name), metafile, error)) << error;
  std::vector<PageText> page;
  for (const wmf::Record& record : metafile.records)
    if (const auto* text = std::get_if<wmf::ExtTextOut>(&record.body))
      page.push_back({text->at.x, text->at.y, text::utf8_from_1252(text->text)});
  return page;
}

// An unreadable file gives the reader's error text in place of the dump and records no test
// failure, unlike page().
std::string CheckRunFolder::page_dump(int number, const std::string& output) const {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.wmf", number);
  wmf::Metafile metafile;
  std::string error;
  return wmf::read_file(path(output + name), metafile, error) ? wmf::dump(metafile) : error;
}

bool CheckRunFolder::exists(const std::string& name) const {
  return std::filesystem::exists(path(name));
}

// Builds a map from table to row key to column to text. Columns are matched to the schema by
// position, so SELECT * must return them in the schema's order. A key of several columns is joined
// with slashes, as in "a/b"; rows with equal keys share one entry, the last one read.
Snapshot CheckRunFolder::snapshot() {
  Snapshot snapshot;
  for (const dk71::TableDef& table : dk71::schema_tables()) {
    std::vector<std::vector<Value>> rows;
    const std::string sql = "SELECT * FROM " + std::string(table.name);
    const dk71::DbError error = dk71::query_rows(*side_, sql, {}, rows);
    EXPECT_TRUE(error.ok()) << sql << ": " << error.message;
    // Creates the entry even when the table has no rows, because changes() looks up each table
    // with at(), which throws if it is absent.
    auto& cells = snapshot[std::string(table.name)];
    for (const std::vector<Value>& row : rows) {
      std::string key;
      std::map<std::string, std::string> columns;
      for (std::size_t c = 0; c < table.columns.size() && c < row.size(); ++c) {
        const std::string name(table.columns[c].name);
        columns[name] = dk71::value_text(row[c]);
        if (dk71::is_key_column(table, name)) key += (key.empty() ? "" : "/") + columns[name];
      }
      cells[key] = std::move(columns);
    }
  }
  return snapshot;
}

// Expects the keys M0, M1 and so on, as movement_keys gives them from 0. The column name is joined
// into the SQL because a name cannot be a bound parameter.
std::vector<std::string> movement_column(CheckRunFolder& db, const std::string& name, int movements) {
  std::vector<std::string> values;
  for (int n = 0; n < movements; ++n)
    values.push_back(db.value("SELECT " + name + " FROM MBC WHERE CNSMBC = ?", {"M" + std::to_string(n)}));
  return values;
}

// Being a set of texts, it sorts 10 before 9; compare it with another set, not with a list in
// number order.
std::set<std::string> numbers_from(int first, int count) {
  std::set<std::string> out;
  for (int n = first; n < first + count; ++n) out.insert(std::to_string(n));
  return out;
}

std::vector<std::string> movement_keys(int count, int first) {
  std::vector<std::string> out;
  for (int n = first; n < first + count; ++n) out.push_back("M" + std::to_string(n));
  return out;
}

// Gives rows 0, 4, 8 and so on a check number of their own and adds it to carried under the row's
// key. In round 2 with 10 rows each, row 4 gets 9000 + 20 + 4, written "09024". Numbers stay
// distinct between rounds as long as rows holds no more than each. The leading zero keeps them
// apart from texts made by numbers_from.
void carry_every_fourth(std::vector<Movement>& rows, int round, int each,
                        std::map<std::string, std::string>& carried) {
  for (std::size_t k = 0; k < rows.size(); k += 4) {
    rows[k].check_number = "0" + std::to_string(9000 + round * each + static_cast<int>(k));
    carried[rows[k].key] = rows[k].check_number;
  }
}

// Equal snapshots give an empty set. A new row is the single entry "T k +", a removed one "T k -",
// and a changed cell "T k C=6", which carries the new value only. Both snapshots must have the
// same tables and columns.
std::set<std::string> changes(const Snapshot& before, const Snapshot& after) {
  std::set<std::string> out;
  for (const auto& [table, rows] : after) {
    const auto& old_rows = before.at(table);
    for (const auto& [key, columns] : rows) {
      const auto old_row = old_rows.find(key);
      if (old_row == old_rows.end()) {
        out.insert(table + " " + key + " +");
        continue;
      }
      for (const auto& [column, value] : columns)
        if (old_row->second.at(column) != value) out.insert(table + " " + key + " " + column + "=" + value);
    }
    // The loop above walks the new rows and so cannot see a deleted one; this pass goes over the
    // old keys to find them.
    for (const auto& [key, columns] : old_rows)
      if (!rows.contains(key)) out.insert(table + " " + key + " -");
  }
  return out;
}

std::vector<std::string> texts(const std::vector<PageText>& page) {
  std::vector<std::string> out;
  for (const PageText& t : page) out.push_back(t.text);
  return out;
}

// Goes by drawing order, not position: it returns the text that follows the first exact match of
// the label, or an empty string when the label is last or missing.
std::string after(const std::vector<PageText>& page, const std::string& label) {
  for (std::size_t i = 0; i + 1 < page.size(); ++i)
    if (page[i].text == label) return page[i + 1].text;
  return {};
}

// Goes by position: of the texts to the right of the label and on about the same line, the nearest
// wins. For a label at x 100, y 500, a text at x 400, y 530 is taken over one at x 300, y 570,
// which is 70 units off. Requiring a greater x also keeps the label from matching itself.
std::string beside(const std::vector<PageText>& page, const std::string& label) {
  const auto at = std::ranges::find(page, label, &PageText::text);
  if (at == page.end()) return {};
  const PageText* nearest = nullptr;
  // Label and value may differ in size, so their baselines may differ by a few units.
  constexpr int kSameLine = 60;
  for (const PageText& t : page)
    if (std::abs(t.y - at->y) <= kSameLine && t.x > at->x && (nearest == nullptr || t.x < nearest->x))
      nearest = &t;
  return nearest != nullptr ? nearest->text : std::string();
}

// Reads pages from 001 up and stops at the first number with no file, so a page after a gap is not
// counted. A label without a value leaves that field empty.
std::vector<PrintedCheck> printed_checks(const CheckRunFolder& db, const std::string& output) {
  std::vector<PrintedCheck> checks;
  for (int number = 1;; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.wmf", number);
    if (!db.exists(output + name)) return checks;
    const std::vector<PageText> page = db.page(number, output);
    checks.push_back({beside(page, "Cuenta Bco. Gira :"), beside(page, "Cheque Nro:")});
  }
}

// Checks that, for each account, the rows in RCH are as many as the numbers handed out: if the
// first is 100 and CONSECUTIVO is 103, it expects 3 rows, for 100 to 102. The start is the lowest
// number whose HEREDADO is empty, but the count takes in any row of that range. The join leaves
// out accounts with no such number.
void expect_every_number_has_one_state(CheckRunFolder& db, const std::string& when) {
  std::vector<std::vector<dk71::Value>> rows;
  dk71::DbError error;
  const auto side = dk71::connect(db.database_url(), {}, error);
  ASSERT_TRUE(side) << error.message;
  constexpr const char* kSameAccount =
      "R.BANCO = B.BANCO AND R.CTA_LLAVE2 = B.CTA_LLAVE2 AND R.CUENTA = B.CUENTA";
  error = dk71::query_rows(
      *side,
      std::string("SELECT B.CUENTA, B.CONSECUTIVO, F.FIRST, (SELECT COUNT(*) FROM RCH R WHERE ") +
          kSameAccount +
          " AND R.NUMERO >= F.FIRST AND R.NUMERO < B.CONSECUTIVO) FROM BCT B JOIN (SELECT "
          "BANCO, CTA_LLAVE2, CUENTA, MIN(NUMERO) AS FIRST FROM RCH WHERE HEREDADO = '' GROUP BY "
          "BANCO, CTA_LLAVE2, CUENTA) F ON F.BANCO = B.BANCO AND F.CTA_LLAVE2 = B.CTA_LLAVE2 AND "
          "F.CUENTA = B.CUENTA",
      {}, rows);
  ASSERT_TRUE(error.ok()) << error.message;
  for (const auto& row : rows) {
    const std::int64_t next = *dk71::value_integer(row[1]), first = *dk71::value_integer(row[2]);
    EXPECT_EQ(*dk71::value_integer(row[3]), next - first)
        << when << ": account " << dk71::value_text(row[0]) << ", numbers " << first << " to " << next - 1;
  }
}

// No value means that pdftotext failed, while an empty list means it ran and gave no page. Reads
// the same two labels as printed_checks, so the two lists can be compared.
std::optional<std::vector<PrintedCheck>> pdf_checks(const std::string& pdf) {
  std::string text;
  if (kmp27::testing::run_tool({"pdftotext", pdf, "-"}, &text) != 0) return std::nullopt;
  // One page a form feed; the label's value follows it on its line.
  const auto value_after = [](std::string_view page, std::string_view label) {
    const std::size_t at = page.find(label);
    if (at == std::string_view::npos) return std::string();
    std::string_view rest = page.substr(at + label.size());
    // Without a newline, find gives npos and substr keeps the whole rest, so a value at the very
    // end of a page is still read.
    rest = rest.substr(0, rest.find('\n'));
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    while (rest.ends_with(' ')) rest.remove_suffix(1);
    return std::string(rest);
  };
  std::vector<PrintedCheck> checks;
  std::string_view rest = text;
  // pdftotext ends each page with a form feed, so "a\fb\f" gives two pages and nothing is left
  // over. A page lacking both labels still adds an entry, which keeps entries in step with page
  // numbers.
  for (std::size_t feed = rest.find('\f'); feed != std::string_view::npos; feed = rest.find('\f')) {
    const std::string_view page = rest.substr(0, feed);
    checks.push_back({value_after(page, "Cuenta Bco. Gira :"), value_after(page, "Cheque Nro:")});
    rest.remove_prefix(feed + 1);
  }
  return checks;
}

}  // namespace kmp27::e2e
