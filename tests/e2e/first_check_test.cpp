// The first form's number the user confirmed against the printer (--first-check), on both
// backends: the number the pages print (read back from the PDF), the numbers skipped as unused
// missing forms, and the refusals that take nothing, also when two runs correct to one number.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "check_run_fixture.h"

namespace kmp27::e2e {
namespace {

using Strings = std::vector<std::string>;
using Checks = std::vector<PrintedCheck>;

// "STATE USER REASON" by number, of the account 0001/CTE/111-1.
std::map<int, std::string> register_of(CheckRunFolder& db) {
  // Only numbers from kFirstCheck - 5 up to kFirstCheck + 19 are looked up. With the counter
  // starting at 700 that is 695 to 719, so a case that expects rows further away needs a wider
  // range here.
  std::map<int, std::string> out;
  const std::string count = db.value("SELECT COUNT(*) FROM RCH");
  for (int number = kFirstCheck - 5; number < kFirstCheck + 20; ++number) {
    // The column name is joined into the SQL because a bound parameter can only stand for a value;
    // the number itself is bound.
    const auto cell = [&](const char* column) {
      return db.value(std::string("SELECT ") + column + " FROM RCH WHERE CUENTA = '111-1' AND NUMERO = ?",
                      {std::int64_t{number}});
    };
    const std::string state = cell("ESTADO");
    // A number whose state reads back empty counts as having no row. The two spaces are always
    // written, so a row without a reason ends in one: "IM E2E ".
    if (!state.empty()) out[number] = state + " " + cell("USUARIO") + " " + cell("MOTIVO");
  }
  // The count takes in the whole table, without the account filter, so a row under another account
  // or beyond the numbers read fails here instead of going unseen.
  EXPECT_EQ(std::to_string(out.size()), count) << "rows outside the numbers read";
  return out;
}

// The first-check text goes through unchanged in the form ACCOUNT=NUMBER, such as "111-1=703".
RunOptions to_pdf(Strings keys, std::string first_check, std::string file = "out.pdf") {
  return {.keys = std::move(keys),
          .extra = {"--printer", "PDF", "--confirm", "all", "--first-check", std::move(first_check)},
          .output = std::move(file),
          .destination = "Disco",
          .preview = "print",
          .journal = "run-" + file + ".jsonl"};
}

// Repeated texts are kept, which is how a refusal reported once for each of two movements shows up
// as two equal entries.
Strings messages_of(const RunResult& run) {
  Strings out;
  for (const Event& message : events_named(run.journal, "message")) out.push_back(message["text"]);
  return out;
}

class FirstCheck : public test::BackendTest {};

TEST_P(FirstCheck, TheFirstFormsNumberIsTakenOrRefusedBeforeAnyNumberIs) {
  struct Case {
    const char* name;
    const char* arrange;  // SQL run before the run; "" for none
    std::string first_check;
    Strings messages;                 // of the run, in order
    std::map<int, std::string> rows;  // the register after it
    // Empty for the refusals, which also switches on the check that no movement got a number.
    Checks pages;                     // read back from the PDF
    std::string counter;              // BCT.CONSECUTIVO after it
  };
  const std::string missing = "SU E2E formularios faltantes";
  // Each case prints two movements against a counter at 700, so an accepted number N gives pages N
  // and N + 1 and leaves the counter at N + 2. With 703, the numbers 700 to 702 become SU rows,
  // 703 and 704 are printed and the counter ends at 705. The limit case names 10701 because 10701
  // - 700 = 10001, one more than the 10000 allowed.
  const Case cases[] = {
      {"equal_to_the_counter_prints_as_usual",
       "",
       "111-1=700",
       {},
       {{700, "IM E2E "}, {701, "IM E2E "}},
       {{"111-1", "700"}, {"111-1", "701"}},
       "702"},
      {"above_the_counter_skips_the_missing_forms",
       "",
       "111-1=703",
       {},
       {{700, missing}, {701, missing}, {702, missing}, {703, "IM E2E "}, {704, "IM E2E "}},
       {{"111-1", "703"}, {"111-1", "704"}},
       "705"},
      {"above_the_counter_keeps_what_the_register_holds_between",
       "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, USUARIO) VALUES ('0001', 'CTE', "
       "'111-1', 701, 'IM', 'M9', 'OTRO')",
       "111-1=702",
       {},
       {{700, missing}, {701, "IM OTRO "}, {702, "IM E2E "}, {703, "IM E2E "}},
       {{"111-1", "702"}, {"111-1", "703"}},
       "704"},
      {"below_the_counter_is_refused_for_every_movement_of_the_account",
       "",
       "111-1=699",
       {"PRIMER CHEQUE 699 NO COINCIDE CON EL CONSECUTIVO 700 DE LA CUENTA 111-1",
        "PRIMER CHEQUE 699 NO COINCIDE CON EL CONSECUTIVO 700 DE LA CUENTA 111-1"},
       {},
       {},
       "700"},
      {"one_the_register_holds_is_refused",
       "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, USUARIO) VALUES ('0001', 'CTE', "
       "'111-1', 703, 'IM', 'M9', 'OTRO')",
       "111-1=703",
       {"PRIMER CHEQUE 703 YA REGISTRADO EN LA CUENTA 111-1",
        "PRIMER CHEQUE 703 YA REGISTRADO EN LA CUENTA 111-1"},
       {{703, "IM OTRO "}},
       {},
       "700"},
      {"too_far_past_the_counter_is_refused",
       "",
       "111-1=10701",
       {"PRIMER CHEQUE 10701 SALTA MAS DE 10000 NUMEROS DESDE EL CONSECUTIVO 700 DE LA CUENTA 111-1",
        "PRIMER CHEQUE 10701 SALTA MAS DE 10000 NUMEROS DESDE EL CONSECUTIVO 700 DE LA CUENTA 111-1"},
       {},
       {},
       "700"},
      {"another_account_named_leaves_this_one_as_usual",
       "",
       "222-2=900",
       {},
       {{700, "IM E2E "}, {701, "IM E2E "}},
       {{"111-1", "700"}, {"111-1", "701"}},
       "702"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case puts the counter back at 700 and empties the register, so no case
    // depends on the one before.
    CheckRunFolder db(backend());
    db.add({{.key = "M0"}, {.key = "M1"}});
    if (*c.arrange != '\0') db.exec(c.arrange);
    const RunResult run = db.run(to_pdf({"M0", "M1"}, c.first_check));
    // A refusal is not a failed run: the exit code is 0 in every case, and only the messages tell
    // the two apart.
    EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
    EXPECT_EQ(messages_of(run), c.messages);
    EXPECT_EQ(register_of(db), c.rows);
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), c.counter);
    // No readable PDF counts as no pages, which is what the refusals expect.
    EXPECT_EQ(pdf_checks(db.path("out.pdf")).value_or(Checks{}), c.pages);
    if (c.pages.empty()) {
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE N_CHEQUE <> ''"), "0");
    }
  }
}

// Two clerks saw counter 700 and both corrected to 702, the first form in their printers: the
// taking decides on the counter each finds, so one prints 702 and the other is refused, with its
// movement left pending and no number taken for it.
TEST_P(FirstCheck, OfTwoRunsCorrectingToOneNumberOnePrintsAndTheOtherIsRefused) {
  CheckRunFolder db(backend());
  db.add({{.key = "M0"}, {.key = "M1"}});
  const RunOptions first = to_pdf({"M0"}, "111-1=702", "a.pdf");
  const RunOptions second = to_pdf({"M1"}, "111-1=702", "b.pdf");
  // Both runs are started before either is waited for, so that they can overlap.
  const pid_t a = db.start(first);
  const pid_t b = db.start(second);
  const RunResult ran_a = db.finish(a, first);
  const RunResult ran_b = db.finish(b, second);
  ASSERT_EQ(ran_a.exit_code, 0);
  ASSERT_EQ(ran_b.exit_code, 0);
  const Checks pages_a = pdf_checks(db.path("a.pdf")).value_or(Checks{});
  const Checks pages_b = pdf_checks(db.path("b.pdf")).value_or(Checks{});
  // Either run may win, so the checks below first find out which one printed and then look at the
  // other for the refusal.
  ASSERT_EQ(pages_a.size() + pages_b.size(), 1u) << "exactly one run prints";
  const bool a_printed = !pages_a.empty();
  EXPECT_EQ(a_printed ? pages_a : pages_b, (Checks{{"111-1", "702"}}));
  // The refusal names 703, not 700: the winner had already moved the counter past 702, so 702 is
  // now below it.
  EXPECT_EQ(messages_of(a_printed ? ran_b : ran_a),
            Strings{"PRIMER CHEQUE 702 NO COINCIDE CON EL CONSECUTIVO 703 DE LA CUENTA 111-1"});
  EXPECT_EQ(db.value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?", {std::string(a_printed ? "M1" : "M0")}),
            "");
  // The skipped forms 700 and 701 appear once, from the winner; the refused run adds no row.
  EXPECT_EQ(register_of(db), (std::map<int, std::string>{{700, "SU E2E formularios faltantes"},
                                                         {701, "SU E2E formularios faltantes"},
                                                         {702, "IM E2E "}}));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), "703");
}

INSTANTIATE_TEST_SUITE_P(Backends, FirstCheck, test::kBothBackends, test::backend_name);

}  // namespace
}  // namespace kmp27::e2e
