// The check register's store on its own, on both backends: which changes of state it makes and
// which it refuses (and then changes nothing), the numbers it skips and the counter, the numbers
// with no state it lists, and a reissued check linked to the check that replaces it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../dk71/test_database.h"
#include "check_register/check_number.h"
#include "check_register/check_register.h"
#include "check_register/register_lines.h"
#include "dk71/dictionary.h"
#include "support/register_guard.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::Rows;
using kmp27::test::TestDatabase;

// The one account of these tests, with the same three key parts that the INSERT statements spell
// out.
const BankAccount kAccount{"0001", "CTE", "110-1"};

CheckRef check(std::int64_t number) {
  return {kAccount, number};
}

class RegisterStore : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, RegisterStore, kmp27::test::kBothBackends, kmp27::test::backend_name);

// The account with its counter at `counter`, movement M1 holding check `number` of it, and the
// register's row of that number in `state` (none when empty), of no live run.
void arrange(TestDatabase& db, std::int64_t counter, std::int64_t number, const std::string& state,
             bool reviewed = true) {
  // The counter and the number are independent: 1002 with 1001 is a check just handed out, while
  // 1005 with 1001 leaves 1002 to 1004 without a state.
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', ?)", {counter});
  db.exec(
      "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE, ESTADO) VALUES ('M1', '0001', 'CTE', "
      "'110-1', ?, '1')",
      {std::to_string(number)});
  // REVISADO is stored as "1" or as an empty string, and CORRIDA is left empty, so the row belongs
  // to no run.
  if (!state.empty())
    db.exec(
        "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, CORRIDA, REVISADO) VALUES "
        "('0001', 'CTE', '110-1', ?, ?, 'M1', '', ?)",
        {number, state, std::string(reviewed ? "1" : "")});
}

// Reads the columns a change of state touches, trimmed and in number order, so that the result can
// be compared directly with what row() builds.
Rows register_of(TestDatabase& db) {
  return db.rows(
      "SELECT NUMERO, TRIM(ESTADO), TRIM(MOTIVO), TRIM(REVISADO) FROM RCH ORDER BY BANCO, CTA_LLAVE2, "
      "CUENTA, NUMERO");
}

// ESTADO "1" with a number is a printed movement; both empty is one that waits to be printed
// again.
Rows movement_of(TestDatabase& db) {
  return db.rows("SELECT TRIM(ESTADO), TRIM(N_CHEQUE) FROM MBC WHERE CNSMBC = 'M1'");
}

// A register of a single row in the shape register_of returns.
Rows row(std::int64_t number, const char* state, const char* reason, const char* reviewed) {
  return {{number, std::string(state), std::string(reason), std::string(reviewed)}};
}

// The check's state before decides the outcome: IM and RE become AN, and each other state is
// refused with a sentence that names it.
TEST_P(RegisterStore, VoidsOnlyAPrintedOrReprintedCheck) {
  const struct {
    const char* state;  // before; "" for no row
    const char* refusal;
  } cases[] = {
      {"IM", ""},
      {"RE", ""},
      {"TO",
       "cheque 1001 de la cuenta 110-1 está tomado: solo se puede anular un cheque impreso o reimpreso"},
      {"DA",
       "cheque 1001 de la cuenta 110-1 está dañado: solo se puede anular un cheque impreso o reimpreso"},
      {"AN",
       "cheque 1001 de la cuenta 110-1 está anulado: solo se puede anular un cheque impreso o reimpreso"},
      {"SU",
       "cheque 1001 de la cuenta 110-1 está sin usar: solo se puede anular un cheque impreso o reimpreso"},
      {"", "cheque 1001 de la cuenta 110-1 no está en el registro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    TestDatabase db(backend());
    arrange(db, 1002, 1001, c.state);
    const Rows before = register_of(db);
    std::string refusal;
    const DbError error = void_check(check(1001), "ANA", "mal girado", refusal);
    // A refusal is not a database error: the call succeeds and explains itself in `refusal`, which
    // stays empty when the change was made.
    ASSERT_TRUE(error.ok()) << error.message;
    EXPECT_EQ(refusal, c.refusal);
    // *c.refusal is the text's first character, zero for an empty text, so a refused case expects
    // the row as it was and an accepted one the voided row with its reason.
    EXPECT_EQ(register_of(db), *c.refusal ? before : row(1001, "AN", "mal girado", "1"));
    // A voided check stays its movement's: only a reissue gives the movement back.
    EXPECT_EQ(movement_of(db), (Rows{{std::string("1"), std::string("1001")}}));
  }
}

TEST_P(RegisterStore, SettlesOnlyATakenCheckOrAnUnreviewedPrintedOne) {
  // Whether the check printed well matters only for a TO, or for an IM with REVISADO empty. Such a
  // check ends as IM or DA; the others keep their row and their movement, and `changed` tells the
  // caller so.
  const struct {
    const char* state;
    bool reviewed;
    bool printed_well;
    bool changed;
    Rows after;
    Rows movement;  // ESTADO, N_CHEQUE
  } cases[] = {
      {"TO", false, true, true, row(1001, "IM", "", "1"), {{std::string("1"), std::string("1001")}}},
      {"IM", false, true, true, row(1001, "IM", "", "1"), {{std::string("1"), std::string("1001")}}},
      // Printed badly: spoiled, and its movement pending again with no check number.
      {"TO", false, false, true, row(1001, "DA", "atascado", "1"), {{std::string(""), std::string("")}}},
      {"IM", false, false, true, row(1001, "DA", "atascado", "1"), {{std::string(""), std::string("")}}},
      {"IM", true, false, false, row(1001, "IM", "", "1"), {{std::string("1"), std::string("1001")}}},
      {"RE", false, false, false, row(1001, "RE", "", ""), {{std::string("1"), std::string("1001")}}},
      {"DA", false, true, false, row(1001, "DA", "", ""), {{std::string("1"), std::string("1001")}}},
      {"AN", false, true, false, row(1001, "AN", "", ""), {{std::string("1"), std::string("1001")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.reviewed ? " reviewed" : "") +
                 (c.printed_well ? " well" : " badly"));
    TestDatabase db(backend());
    arrange(db, 1002, 1001, c.state, c.reviewed);
    // One answer goes in, so `changed` must come back with exactly one entry, matched to it by
    // position.
    const CheckAnswer answers[] = {{check(1001), c.printed_well}};
    std::vector<bool> changed;
    const DbError error = settle_checks(answers, "ANA", "atascado", changed);
    ASSERT_TRUE(error.ok()) << error.message;
    EXPECT_EQ(changed, std::vector<bool>{c.changed});
    // The reason "atascado" appears only on a spoiled check: one settled as printed well keeps an
    // empty MOTIVO although the call passes the reason.
    EXPECT_EQ(register_of(db), c.after);
    EXPECT_EQ(movement_of(db), c.movement);
  }
}

TEST_P(RegisterStore, RecordsADeliveryOnlyOnTheRunsTakenChecks) {
  TestDatabase db(backend());
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1005)");
  db.exec(
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CORRIDA, REVISADO) VALUES "
      "('0001', 'CTE', '110-1', 1001, 'TO', 'R1', ''), ('0001', 'CTE', '110-1', 1002, 'TO', 'R2', ''), "
      "('0001', 'CTE', '110-1', 1003, 'DA', 'R1', '1'), ('0001', 'CTE', '110-1', 1004, 'IM', 'R0', '1')");
  // Three checks are reported as first printings of run R1, but only 1001 is both TO and of R1.
  // The reprint 1004 belongs to the earlier run R0 and still becomes RE, so a reprint is not held
  // to the run.
  const CheckRef first_printings[] = {check(1001), check(1002), check(1003)};
  const CheckRef reprints[] = {check(1004)};
  const DbError error = record_delivery("R1", false, first_printings, reprints);
  ASSERT_TRUE(error.ok()) << error.message;
  // 1002 is another run's to deliver; a spoiled check stays spoiled.
  EXPECT_EQ(db.rows("SELECT NUMERO, TRIM(ESTADO) FROM RCH ORDER BY NUMERO"),
            (Rows{{std::int64_t{1001}, std::string("IM")},
                  {std::int64_t{1002}, std::string("TO")},
                  {std::int64_t{1003}, std::string("DA")},
                  {std::int64_t{1004}, std::string("RE")}}));
}

// The account's next number is 1005 and check 1001 is printed, so 1002 to 1004 have no state.
// Skipping may fill those, or go on from 1005 and move the counter with it.
TEST_P(RegisterStore, SkipsOnlyNumbersWithNoStateAndNoneBeyondTheCounter) {
  const struct {
    const char* name;
    // Both ends are included. 1004 to 1006 crosses the counter and leaves it at 1007; 1002 to 1003
    // lies below it and leaves it at 1005; 1006 to 1007 would leave 1005 behind without a state
    // and is refused. The last case asks for one number more than the limit, since 1005 +
    // kLargestSkip is itself included.
    std::int64_t from, to;
    const char* refusal;
    std::vector<std::int64_t> unused;  // the numbers unused afterwards
    std::int64_t counter;              // afterwards
  } cases[] = {
      {"from the counter on", 1005, 1007, "", {1005, 1006, 1007}, 1008},
      {"below the counter", 1002, 1003, "", {1002, 1003}, 1005},
      {"across the counter", 1004, 1006, "", {1004, 1005, 1006}, 1007},
      {"past the counter",
       1006,
       1007,
       "el número 1006 pasa del siguiente número 1005 de la cuenta 110-1: el número 1005 quedaría sin estado",
       {},
       1005},
      {"over a number with a state",
       1000,
       1002,
       "cheque 1001 de la cuenta 110-1 está impreso: solo se pueden saltar números sin estado",
       {},
       1005},
      {"downward", 1003, 1002, "los números deben ir de menor a mayor, desde 1", {}, 1005},
      {"from 0", 0, 2, "los números deben ir de menor a mayor, desde 1", {}, 1005},
      {"too many at once", 1005, 1005 + kLargestSkip, "a lo sumo 10000 números a la vez", {}, 1005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db(backend());
    arrange(db, 1005, 1001, "IM");
    std::string refusal;
    const DbError error = skip_numbers(kAccount, c.from, c.to, "ANA", "talonario roto", refusal);
    ASSERT_TRUE(error.ok()) << error.message;
    EXPECT_EQ(refusal, c.refusal);
    // The rows expected for the skipped numbers, each with the reason and REVISADO "1"; a refused
    // case expects none, so a range must not be stored in part.
    Rows unused;
    for (const std::int64_t number : c.unused)
      unused.push_back(row(number, "SU", "talonario roto", "1").front());
    // Limited to SU because the printed check 1001 is in the register too.
    EXPECT_EQ(
        db.rows("SELECT NUMERO, TRIM(ESTADO), TRIM(MOTIVO), TRIM(REVISADO) FROM RCH WHERE ESTADO = 'SU' "
                "ORDER BY NUMERO"),
        unused);
    // The counter moves only when the range reaches it, and then to one past the range's end.
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), Value{c.counter});
  }
}

// The account's numbers from its first in the register to the last its counter handed out: those
// with no state as ranges, and a taken one whose run ended, which nobody will deliver.
TEST_P(RegisterStore, ListsTheNumbersWithNoStateAndTheOldTakenOnes) {
  TestDatabase db(backend());
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1010)");
  db.exec(
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CORRIDA, REVISADO) VALUES "
      "('0001', 'CTE', '110-1', 1001, 'IM', '', '1'), ('0001', 'CTE', '110-1', 1004, 'TO', '', ''), "
      "('0001', 'CTE', '110-1', 1005, 'AN', '', '1')");
  ListedAccount listed;
  std::vector<RegisterLine> lines;
  // With no limits given, the range runs from 1001, the first row, to 1009, one below the counter.
  // The fourth argument leaves out the settled checks 1001 and 1005, so what remains is 1002-1003,
  // the taken 1004 and 1006-1009.
  const DbError error = read_register(kAccount, std::nullopt, std::nullopt, true, listed, lines);
  ASSERT_TRUE(error.ok()) << error.message;
  EXPECT_EQ(listed.first, 1001);
  EXPECT_EQ(listed.last, 1009);
  std::vector<std::string> shown;
  for (const RegisterLine& line : lines)
    shown.push_back(std::to_string(line.from) + "-" + std::to_string(line.to) + " " + state_text(line));
  // A taken check is written as a range of one number, 1004-1004, because its line has the same
  // from and to.
  EXPECT_EQ(shown, (std::vector<std::string>{"1002-1003 (sin estado)", "1004-1004 tomado (corrida terminada)",
                                             "1006-1009 (sin estado)"}));
}

// A reissue voids the movement's check and gives the movement back; the check its next printing
// takes replaces the voided one, and the register shows the link both ways.
TEST_P(RegisterStore, AReissuedCheckIsReplacedByTheMovementsNextCheck) {
  TestDatabase db(backend());
  arrange(db, 1002, 1001, "IM");
  CheckRef voided;
  std::string refusal;
  // The reissue works from the movement's key alone: it finds the check through N_CHEQUE and
  // returns it in `voided`.
  DbError error = reissue_movement("M1", "ANA", "extraviado", voided, refusal);
  ASSERT_TRUE(error.ok()) << error.message;
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(voided, check(1001));
  EXPECT_EQ(register_of(db), row(1001, "AN", "extraviado", "1"));
  // With state and number empty again, the taking below draws a new number; with 1001 still
  // recorded it would have found that number held for M1.
  EXPECT_EQ(movement_of(db), (Rows{{std::string(""), std::string("")}}));

  // A new thread opens the tables and fetches M1 after the reissue, so its buffer holds the
  // emptied movement.
  std::thread([] {
    open_with_relations(Table::MBC);
    make_available(Table::BCT, 2);
    clear(Table::MBC);
    MBC().CNSMBC = "M1";
    ASSERT_EQ(try_fetch(Table::MBC, Key::MBCLLAVE0), 0);
    const CheckNumber taken = take_and_record_check_number();
    EXPECT_EQ(taken.outcome, CheckNumberOutcome::Taken) << error_state().error_text;
    EXPECT_EQ(taken.number, "1002");
  }).join();

  std::vector<RegisterRow> rows;
  // Both limits are left open, so the rows of the whole account come back, in number order as the
  // checks below expect.
  error = register_rows(kAccount, std::nullopt, std::nullopt, rows);
  ASSERT_TRUE(error.ok()) << error.message;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].check, check(1001));
  // The link is stored as the other check's number, and 0 stands for no link: 1001 points forward
  // to 1002, and 1002 back to 1001.
  EXPECT_EQ(rows[0].replaced_by, 1002);
  EXPECT_EQ(rows[0].replaces, 0);
  EXPECT_EQ(rows[1].check, check(1002));
  EXPECT_EQ(rows[1].state, CheckState::Taken);
  EXPECT_EQ(rows[1].replaces, 1001);
  EXPECT_EQ(rows[1].replaced_by, 0);
  EXPECT_EQ(link_text(rows[0]), "reemplazado por 1002");
  EXPECT_EQ(link_text(rows[1]), "reemplaza 1001");
}

TEST_P(RegisterStore, ReissuesOnlyAPrintedReprintedOrVoidedCheckOfTheMovement) {
  // RE and AN are accepted. A check voided earlier stays AN, and the reissue then serves to free
  // its movement. The rest are refused for the check's state, for a number that is missing or
  // unreadable, or for a check the register lacks.
  const struct {
    const char* state;
    const char* number;  // MBC.N_CHEQUE
    const char* refusal;
  } cases[] = {
      {"RE", "1001", ""},
      {"AN", "1001", ""},
      {"TO", "1001",
       "cheque 1001 de la cuenta 110-1 está tomado: solo se puede reemitir un cheque impreso, reimpreso o "
       "anulado"},
      {"DA", "1001",
       "cheque 1001 de la cuenta 110-1 está dañado: solo se puede reemitir un cheque impreso, reimpreso o "
       "anulado"},
      {"IM", "", "el movimiento M1 no tiene número de cheque"},
      {"IM", "10A1", "el número de cheque 10A1 del movimiento M1 no es uno que el registro pueda llevar"},
      {"", "1001", "cheque 1001 de la cuenta 110-1 no está en el registro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.number);
    TestDatabase db(backend());
    arrange(db, 1002, 1001, c.state);
    // Replaces the number that arrange wrote, so a case can have a movement with no number, or
    // with 10A1, beside a register row for 1001.
    db.exec("UPDATE MBC SET N_CHEQUE = ?", {std::string(c.number)});
    const Rows before = register_of(db);
    CheckRef voided;
    std::string refusal;
    const DbError error = reissue_movement("M1", "ANA", "extraviado", voided, refusal);
    ASSERT_TRUE(error.ok()) << error.message;
    EXPECT_EQ(refusal, c.refusal);
    // A refusal must leave both tables alone; success must change both, voiding the check and
    // emptying the movement.
    if (*c.refusal) {
      EXPECT_EQ(register_of(db), before);
      EXPECT_EQ(movement_of(db), (Rows{{std::string("1"), std::string(c.number)}}));
    } else {
      EXPECT_EQ(voided, check(1001));
      EXPECT_EQ(db.rows("SELECT TRIM(ESTADO) FROM RCH"), (Rows{{std::string("AN")}}));
      EXPECT_EQ(movement_of(db), (Rows{{std::string(""), std::string("")}}));
    }
  }
}

TEST_P(RegisterStore, ReissueRefusesAMovementThatDoesNotHoldTheCheck) {
  TestDatabase db(backend());
  arrange(db, 1002, 1001, "IM");
  // Gives the register's row to M2 while M1 still records check 1001, so that the two tables
  // disagree about whose check it is. The update runs inside around_guard for RCH.
  kmp27::testing::around_guard(db, "RCH", [&] { db.exec("UPDATE RCH SET CNSMBC = 'M2'"); });
  CheckRef voided;
  std::string refusal;
  DbError error = reissue_movement("M1", "ANA", "extraviado", voided, refusal);
  ASSERT_TRUE(error.ok()) << error.message;
  EXPECT_EQ(refusal, "cheque 1001 de la cuenta 110-1 es del movimiento M2");
  // The same variable is used again: the second refusal has to replace the first text, not add to
  // it.
  error = reissue_movement("M9", "ANA", "extraviado", voided, refusal);
  ASSERT_TRUE(error.ok()) << error.message;
  EXPECT_EQ(refusal, "no hay ningún movimiento M9");
  // Neither attempt touched the check: it is still IM, with no reason.
  EXPECT_EQ(register_of(db), row(1001, "IM", "", "1"));
}

}  // namespace
