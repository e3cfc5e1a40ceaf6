// Under the users' locale (es_CO.UTF-8, decimal comma), which Qt's application object makes the
// process's: the files for machines keep "." and no grouping, so the bank reads six fields and the
// whole amount; the amounts on screen keep the one format the README shows ("$2,000,000.00").
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>
#include <vector>

#include "../e2e/check_run_fixture.h"
#include "check_register/register_export.h"
#include "desk/desk_text.h"
#include "dk71/dictionary.h"
#include "support/tools.h"

namespace kmp27::app {
namespace {

using e2e::CheckRunFolder;
using testing::read_all;

constexpr const char* kLocale = "es_CO.UTF-8";
// LC_ALL outranks LANG and the single LC_ categories, so the run gets this locale whatever the
// machine's own variables say.
const std::vector<std::string> kUsersLocale = {"LANG=es_CO.UTF-8", "LC_ALL=es_CO.UTF-8"};

// The locale is there (scripts/install-deps generates it); on CI its absence fails.
bool users_locale_missing() {
  // A null locale only asks for the current one. The answer is copied into a string because a
  // later setlocale may overwrite the text it points to.
  const char* before = std::setlocale(LC_ALL, nullptr);
  const std::string saved = before != nullptr ? before : "C";
  // The only way to ask is to try: setlocale gives null and changes nothing when the locale can't
  // be had. When it can, the process has been switched, so the next line puts the saved one back.
  const bool missing = std::setlocale(LC_ALL, kLocale) == nullptr;
  std::setlocale(LC_ALL, saved.c_str());
  return missing;
}

// A macro because FAIL and GTEST_SKIP return from the function they stand in; inside a helper they
// would leave the helper and SetUp would carry on. The do/while makes it one statement.
#define NEED_USERS_LOCALE()                                                                    \
  do {                                                                                         \
    if (users_locale_missing()) {                                                              \
      if (::kmp27::testing::on_ci()) FAIL() << "no es_CO.UTF-8 locale (scripts/install-deps)"; \
      GTEST_SKIP() << "no es_CO.UTF-8 locale (scripts/install-deps makes it)";                 \
    }                                                                                          \
  } while (false)

// Splits at every comma and knows no quotes, which is what makes a decimal comma show: 2000000,00
// would turn six fields into seven. An empty line still gives one field, and the carriage return
// is dropped.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == ',')
      fields.emplace_back();
    else if (c != '\r')
      fields.back() += c;
  }
  return fields;
}

class UsersLocale : public ::testing::Test {
 protected:
  // The movement has to be in the database before the run that pays it; each test then starts from
  // one issued check.
  void SetUp() override {
    NEED_USERS_LOCALE();
    db.add({{.key = "M1", .value = 2000000}});
    // Printed on the PDF device: the check is issued, and the question after the print lists it.
    const e2e::RunResult run = db.run({.keys = {"M1"},
                                       .extra = {"--printer", "PDF"},
                                       .destination = "Impresora",
                                       .preview = "print",
                                       .settings = kUsersLocale});
    // The message is guarded because back() on an empty list is undefined.
    ASSERT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
    run_err = run.err;
  }
  // Googletest calls this after a skipped or failed SetUp too. The locale belongs to the whole
  // process, so the desk test's change must not reach the next test, and the connection is closed
  // before db is destroyed.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    dk71::disconnect();
  }

  CheckRunFolder db;
  std::vector<std::string> run_err;
};

// The record expected of both exports, command and desk, without the carriage return that ends it
// in the file.
const char* const kIssued = "111-1,700,2024-03-01,2000000.00,PROVEEDOR UNO,emitido";

TEST_F(UsersLocale, TheConsoleListsTheCheckWithTheScreenAmount) {
  EXPECT_EQ(
      std::count(run_err.begin(), run_err.end(), "  111-1 n.º 700  2024-03-01  $2,000,000.00  PROVEEDOR UNO"),
      1)
      << ::testing::PrintToString(run_err);
}

TEST_F(UsersLocale, TheCommandsFilesKeepThePointAndNoGrouping) {
  const e2e::RunResult pay =
      db.command({"positive-pay", "--account", "111-1", "--from", "2000-01-01", "--to", "2999-12-31",
                  "--user", e2e::kUser, "--output", db.path("pago.csv")});
  ASSERT_EQ(pay.exit_code, 0) << (pay.err.empty() ? "" : pay.err.back());
  std::ifstream csv(db.path("pago.csv"));
  std::string header, line;
  // The first line is the header and the second the one check. getline removes the line feed but
  // not the carriage return, hence the "\r" in the comparison below.
  ASSERT_TRUE(std::getline(csv, header) && std::getline(csv, line));
  EXPECT_EQ(fields_of(line).size(), 6u) << line;
  EXPECT_EQ(line, std::string(kIssued) + "\r");

  const e2e::RunResult listed =
      db.command({"register", "--account", "111-1", "--user", e2e::kUser, "--format", "csv"}, "csv");
  // A header and one check.
  ASSERT_EQ(listed.out.size(), 2u);
  // The commas on both sides hold the amount to a single field: neither 2000000,00 nor
  // 2,000,000.00 would match.
  EXPECT_NE(listed.out[1].find(",2000000.00,"), std::string::npos) << listed.out[1];
  const e2e::RunResult json =
      db.command({"register", "--account", "111-1", "--user", e2e::kUser, "--format", "json"}, "json");
  EXPECT_NE(read_all(db.path("json.out")).find("\"valor\": 2000000.00,"), std::string::npos)
      << read_all(db.path("json.out"));
  const e2e::RunResult table = db.command({"register", "--account", "111-1", "--user", e2e::kUser}, "table");
  EXPECT_NE(read_all(db.path("table.out")).find("$2,000,000.00"), std::string::npos)
      << read_all(db.path("table.out"));
}

// The desk runs in the process Qt set to the users' locale.
TEST_F(UsersLocale, TheDesksPositivePayExportKeepsSixFields) {
  ASSERT_NE(std::setlocale(LC_ALL, kLocale), nullptr);
  char comma[16];
  std::snprintf(comma, sizeof comma, "%.2f", 2.5);
  // Without this proof the checks below could pass under a locale with a decimal point and show
  // nothing.
  ASSERT_STREQ(comma, "2,50") << "the locale's own decimal comma is in force";
  dk71::set_database(db.database_url());
  const check_register::ExportOutcome outcome =
      check_register::export_positive_pay({.bank = "0001", .key2 = "CTE", .number = "111-1"}, "2000-01-01",
                                          "2999-12-31", db.path("desk.csv"), {});
  ASSERT_EQ(outcome.refusal, "");
  EXPECT_EQ(outcome.listed, 1u);
  std::ifstream csv(db.path("desk.csv"));
  std::string header, line;
  ASSERT_TRUE(std::getline(csv, header) && std::getline(csv, line));
  EXPECT_EQ(fields_of(line).size(), 6u) << line;
  EXPECT_EQ(line, std::string(kIssued) + "\r");
  // Formatted while the decimal comma is in force, so the point and the grouping can't come from
  // the locale.
  EXPECT_EQ(desk::amount_text(1250000).toStdString(), "$1,250,000.00");
  EXPECT_EQ(desk::amount_text(-12.5).toStdString(), "-$12.50");
}

}  // namespace
}  // namespace kmp27::app
