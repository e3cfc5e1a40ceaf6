// The check register as the user meets it, on both backends: what each run, failure, answer and
// command leaves in the register and in the movements, read back from the database, the pages and
// the commands' own output.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "check_run_fixture.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "dk71/movement_lock.h"
#include "support/cups_server.h"
#include "support/kmp27_process.h"
#include "support/register_guard.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using Strings = std::vector<std::string>;
// Number → "STATE" or "STATE replaces N", for the account 0001/CTE/111-1.
using Register = std::map<int, std::string>;

// Asks for each number of a window of forty that starts at kFirstCheck, so a test compares the
// whole register with one map and an unexpected extra row shows up as a difference. A number
// without a row reads as an empty state and is skipped. Numbers outside the window, such as the
// carried 457 or 9999, do not appear in the result, which is why the tests that use them query
// them apart.
Register register_of(CheckRunFolder& db) {
  Register out;
  for (int number = kFirstCheck; number < kFirstCheck + 40; ++number) {
    const std::string state =
        db.value("SELECT ESTADO FROM RCH WHERE CUENTA = '111-1' AND NUMERO = ?", {std::int64_t{number}});
    if (state.empty()) continue;
    const std::string replaces =
        db.value("SELECT REEMPLAZA FROM RCH WHERE CUENTA = '111-1' AND NUMERO = ?", {std::int64_t{number}});
    // REEMPLAZA holds 0 for a check that replaces nothing, and only another value is added to the
    // text. State "IM" with REEMPLAZA 701 becomes "IM replaces 701", while "IM" with 0 stays "IM".
    out[number] = state + (replaces == "0" ? "" : " replaces " + replaces);
  }
  return out;
}

// "ESTADO N_CHEQUE" of a movement.
std::string movement(CheckRunFolder& db, const std::string& key) {
  // The space is there even when both columns are empty, so a pending movement without a number
  // reads as a single " " and not as an empty string. A printed one reads "1 700", and a pending
  // one that carries its own number reads " 457".
  return db.value("SELECT ESTADO FROM MBC WHERE CNSMBC = ?", {key}) + " " +
         db.value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?", {key});
}

// Keys and amounts follow from the index: movements(2) gives M0 with 100 and M1 with 101, so an
// expected amount such as 101 tells which movement a check belongs to. `first` lets a later call
// add rows to the same database without repeating a key, as movements(20, 40) gives M40 to M59.
std::vector<Movement> movements(int count, int first = 0) {
  std::vector<Movement> out;
  for (int n = first; n < first + count; ++n)
    out.push_back({.key = "M" + std::to_string(n), .value = 100.0 + n});
  return out;
}

// A run can ask two different questions, "printed" about its own pages and "earlier" about checks
// left open by runs before it. Both are journaled as "confirm" events, so the tests pick out one
// kind here to count and read it without the other.
std::vector<Event> confirmations(const RunResult& run, const std::string& question) {
  std::vector<Event> out;
  for (const Event& event : events_named(run.journal, "confirm"))
    if (event["question"] == question) out.push_back(event);
  return out;
}

// Days as the register records its moments: local, "YYYY-MM-DD".
std::string day_text(int month_offset, int day) {
  // Starts from the current local time and replaces only the month and the day, leaving it to
  // mktime to turn values out of range into a real date. Day 0 of the next month is the last day
  // of this one: day_text(1, 0) called in April gives the 30th of April.
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  local.tm_mon += month_offset;
  local.tm_mday = day;
  // mktime is called for what it does to `local`, not for its result: it carries an overflowing
  // month or day into the neighbouring fields. Without it strftime would be handed a month of 12
  // or a day of 0 or 32.
  std::mktime(&local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}
// `offset` days from today.
std::string local_day(int offset = 0) {
  // Adds the offset to the day of the month and lets day_text carry it over: on the 1st,
  // local_day(-1) passes day 0, which comes out as the last day of the month before.
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  return day_text(0, local.tm_mday + offset);
}

// Leaves the numbers of `keys` taken by a run that ended without delivering them, as a run killed
// outright leaves them: the run takes them, then waits for the lock of `locked`, which the test
// holds and which comes last in its selection, and is killed there.
void taken_by_a_killed_run(CheckRunFolder& db, Strings keys, const std::string& locked) {
  // The lock is taken by the test process itself through the dk71 library, so that library must
  // first be pointed at the same database the started run uses; otherwise the two would not meet
  // on the same lock.
  dk71::set_database(db.database_url());
  // The lock has to be held before the run starts, or the run could pass `locked` and go on to
  // deliver. A failed ASSERT leaves only this helper and not the test that called it, so callers
  // check the register afterwards.
  ASSERT_EQ(dk71::lock_movement(locked), dk71::MovementLocking::held) << dk71::error_state().error_text;
  // Counted before `locked` is appended, because the run stops at that movement and takes no
  // number for it. With keys A0 and A1 and locked M0 the loop below waits for two taken rows.
  const std::size_t taken = keys.size();
  keys.push_back(locked);
  const pid_t pid = db.start({.keys = keys, .extra = {"--lock-timeout", "30"}, .journal = "killed.jsonl"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The count covers every account, so it works only when no TO row exists before the call. The
  // loop also ends at the deadline without failing, and the caller's comparison of the register
  // then shows what is absent. The run's own lock timeout is as long as this deadline, which keeps
  // it waiting at the lock meanwhile.
  while (db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'TO'") != std::to_string(taken) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGKILL);
  // The process must be gone before the lock is released. If the lock were freed first, the run
  // could obtain it, take one more number and deliver its pages, and the numbers would no longer
  // be left taken.
  testing::wait_for_exit(pid);
  dk71::unlock_movement();
}

// Each test runs once for each backend in kBothBackends and builds its own CheckRunFolder from
// backend(), so numbers start again at 700 in each test and in each case of a table that creates
// its own folder.
class CheckRegister : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, CheckRegister, test::kBothBackends, test::backend_name);

TEST_P(CheckRegister, AFirstPrintingDeliveredIsPrintedAndItsQuestionStaysOpenUnanswered) {
  CheckRunFolder db(backend());
  db.add(movements(2));
  EXPECT_EQ(register_of(db), Register{});
  // No --confirm is passed, so the question after the print is asked and gets no answer. Delivery
  // alone must already move the rows to IM; the answer only decides whether they count as
  // reviewed.
  const RunResult run = db.run({.keys = movement_keys(2)});
  ASSERT_EQ(run.exit_code, 0) << run.err.back();
  EXPECT_EQ(register_of(db), (Register{{700, "IM"}, {701, "IM"}}));
  EXPECT_EQ(movement(db, "M0"), "1 700");
  EXPECT_EQ(movement(db, "M1"), "1 701");
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE REVISADO = ''"), "2") << "nobody answered the question";
  EXPECT_EQ(db.value("SELECT BENEFICIARIO FROM RCH WHERE NUMERO = 701"), kPayee);
  EXPECT_EQ(db.value("SELECT VALOR FROM RCH WHERE NUMERO = 701"), "101");
  EXPECT_EQ(db.value("SELECT USUARIO FROM RCH WHERE NUMERO = 701"), kUser);
  const std::vector<Event> asked = confirmations(run, "printed");
  // One question covers the whole run, with the number of checks in it, and not one question for
  // each check. An open question is journaled with the text "null" as its answer.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["checks"], "2");
  EXPECT_EQ(asked[0]["answer"], "null");
  // The amount as printed stays, whatever the movement says later.
  db.exec("UPDATE MBC SET VALOR = 999 WHERE CNSMBC = 'M1'");
  // The UPDATE above changes the movement to 999, and the register still says 101, which shows
  // that it keeps its own copy of the amount and does not read it through the movement.
  EXPECT_EQ(db.value("SELECT VALOR FROM RCH WHERE NUMERO = 701"), "101");
}

// Options for a run that delivers: the preview is answered with print, the pages go into a PDF,
// and the question afterwards is answered with all. Rows printed this way are reviewed at once, so
// a later run has nothing of them to ask about. Callers that need another answer to the earlier
// question append to `extra`.
RunOptions to_pdf(Strings keys, std::string file) {
  return {.keys = std::move(keys),
          .extra = {"--printer", "PDF", "--confirm", "all"},
          .output = std::move(file),
          .destination = "Disco",
          .preview = "print"};
}

// The voucher numbers ("Nro. 500") of every page of a PDF, as pdftotext reads them.
Strings pdf_vouchers(const std::string& pdf) {
  std::string text;
  // A PDF that cannot be read yields a list with one impossible voucher number. An empty list
  // would be mistaken for a readable PDF without vouchers, while this one fails the comparison
  // with a text that says why.
  if (testing::run_tool({"pdftotext", pdf, "-"}, &text) != 0) return {"no PDF"};
  Strings out;
  // The first group ties the match to the start of a line and the second holds the number, so a
  // line "Nro. 500" gives "500". The expression is a named object because the iterator keeps a
  // pointer to it, and to `text`, for as long as the loop runs.
  const std::regex number(R"((^|\n)Nro\. (\S+))");
  for (std::sregex_iterator it(text.begin(), text.end(), number), last; it != last; ++it)
    out.push_back((*it)[2]);
  return out;
}

// Pages that reach no paper used no check form: their numbers are given back at the run's end, the
// counter returns to the first of them and their rows go (the journal keeps them), and the
// movements are pending again with their voucher numbers; the next run prints the same numbers and
// voucher numbers on the same forms. Nothing is asked later.
TEST_P(CheckRegister, PagesThatReachNoPaperGiveTheirNumbersBack) {
  kmp27::testing::CupsServer cups;
  // Only the case of the rejecting queue needs the CUPS tools. On a developer's machine without
  // them that one case is skipped and the others still run; on CI their absence fails the test, so
  // the case cannot drop out unnoticed.
  const bool have_cups = testing::missing_tools({"cupsd", "lpadmin", "cupsreject"}).empty();
  if (have_cups) {
    ASSERT_EQ(cups.start(), "");
    ASSERT_TRUE(cups.add_queue("closed", true));
    // The queue exists and is then told to accept no jobs, so the run finds its printer and is
    // refused only when it submits the pages, which is after the numbers were taken.
    ASSERT_EQ(testing::run_tool({"cupsreject", "closed"}), 0);
  } else if (testing::on_ci()) {
    FAIL() << "missing cupsd, lpadmin or cupsreject (Debian packages cups cups-client)";
  }
  // The folder stays empty, so the socket path inside it names nothing that listens. The run that
  // gets it as CUPS_SERVER cannot reach any server, which differs from a server that answers that
  // it has no such queue.
  const testing::TempFolder no_server;
  const std::string no_server_socket = no_server / "cups.sock";
  struct Case {
    const char* name;
    RunOptions run;
    int exit_code;
    Strings messages;  // each a prefix
    const char* reason;
  };
  // Prefixes of the two messages a refused print shows, in this order: first that it could not
  // print, then which numbers went back. A preview closed by the user is no error, so those cases
  // expect no message and exit code 0.
  const Strings given_back = {"NO SE PUDO IMPRIMIR",
                              "CHEQUES NO ENTREGADOS, N\u00daMEROS DEVUELTOS: 111-1 700-701"};
  const char* const closed = "p\u00e1gina no entregada: vista previa cerrada sin imprimir";
  const char* const refused = "p\u00e1gina no entregada: impresi\u00f3n rechazada";
  const Case cases[] = {
      {"preview_closed_disco_pdf",
       {.keys = {"M0", "M1"}, .output = "x.pdf", .destination = "Disco", .preview = "close"},
       0,
       {},
       closed},
      {"preview_closed_printer", {.keys = {"M0", "M1"}, .destination = "Impresora"}, 0, {}, closed},
      {"preview_closed_archivo", {.keys = {"M0", "M1"}, .destination = "Archivo"}, 0, {}, closed},
      {"pdf_into_a_folder_that_cannot_be_written",
       {.keys = {"M0", "M1"}, .output = "a-file/cheques.pdf", .destination = "Disco", .preview = "print"},
       4,
       given_back,
       refused},
      // A queue the server says it does not have is refused before any number (pinned_paper_test);
      // one whose server cannot be reached fails only when it prints.
      {"print_server_that_cannot_be_reached",
       {.keys = {"M0", "M1"},
        .destination = "Impresora",
        .preview = "print",
        .settings = {"PRINTER=NoHay", "CUPS_SERVER=" + no_server_socket}},
       4,
       given_back,
       refused},
      {"cups_queue_rejecting_the_job",
       {.keys = {"M0", "M1"}, .destination = "Impresora", .preview = "print", .settings = {"PRINTER=closed"}},
       4,
       given_back,
       refused},
  };
  // Each case takes 700 and 701, fails to deliver them, and then checks three things: the register
  // and counter are as before the run, the movements are pending with their voucher numbers, and a
  // second run prints the same numbers again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The skip goes by the case's name, so the prefix "cups" has a meaning here: a new case that
    // needs the CUPS server must start with it, and one that does not must avoid it.
    if (std::string(c.name).starts_with("cups") && !have_cups) continue;
    CheckRunFolder db(backend());
    // A plain file stands where the output path "a-file/cheques.pdf" expects a folder, so the PDF
    // cannot be created there whatever rights the user running the test has.
    std::ofstream(db.path("a-file")) << "not a folder";
    db.add(movements(2));
    RunOptions options = c.run;
    if (options.destination == "Disco") options.extra = {"--printer", "PDF"};
    const RunResult failed = db.run(options);
    EXPECT_EQ(failed.exit_code, c.exit_code) << (failed.err.empty() ? "" : failed.err.back());
    EXPECT_EQ(register_of(db), Register{}) << "the rows went";
    // The counter holds the next number to give out. The run moved it to 702, and giving back 700
    // and 701 must bring it down to 700 again, or two check forms would have no number in the
    // register.
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "700");
    EXPECT_EQ(movement(db, "M0"), " ") << "pending again, with no check number";
    EXPECT_EQ(movement(db, "M1"), " ");
    EXPECT_EQ(db.value("SELECT N_CBTE FROM MBC WHERE CNSMBC = 'M1'"), "501") << "the same payment";
    EXPECT_EQ(db.value("SELECT DISTINCT DOCUMENTO FROM MBCD WHERE CNSMBC = 'M1'"), "501");
    const std::vector<Event> messages = events_named(failed.journal, "message");
    // An ASSERT and not an EXPECT, because the loop below indexes c.messages by the position of
    // each message and would read past its end if the run showed more messages than expected.
    ASSERT_EQ(messages.size(), c.messages.size());
    for (std::size_t k = 0; k < messages.size(); ++k)
      EXPECT_TRUE(messages[k]["text"].starts_with(c.messages[k])) << messages[k]["text"];
    const std::vector<Event> returned = events_named(failed.journal, "give_back");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["returned"], "111-1 700-701");
    EXPECT_EQ(returned[0]["unused"], "");
    EXPECT_EQ(returned[0]["reason"], c.reason);
    EXPECT_EQ(returned[0]["error"], "");
    EXPECT_TRUE(confirmations(failed, "printed").empty()) << "nothing delivered, nothing to confirm";
    // The same message must also be on the console, on a line of its own. Its place is left open
    // here, since only the summary checked below has a fixed place, the last line.
    EXPECT_NE(std::find(failed.err.begin(), failed.err.end(),
                        "kmp27: run: CHEQUES NO ENTREGADOS, N\u00daMEROS DEVUELTOS: 111-1 700-701"),
              failed.err.end());
    ASSERT_FALSE(failed.err.empty());
    EXPECT_EQ(failed.err.back(),
              "kmp27: run: 2 seleccionados, 0 impresos, 2 no entregados (números devueltos: 111-1 700-701), "
              "0 con mensaje, 0 no encontrados, 0 sin cheque por su forma de pago, 0 sin tercero, 0 de otra "
              "compañía, 0 sin preparar");

    // Read between the failed run and the next one, then compared after it. An unchanged series
    // shows that the second run reused vouchers 500 and 501 from the movements and drew no new
    // ones.
    const std::string series = db.value("SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = 'PCIG'");
    const RunResult next = db.run(to_pdf({"M0", "M1"}, "again.pdf"));
    ASSERT_EQ(next.exit_code, 0) << next.err.back();
    EXPECT_TRUE(confirmations(next, "earlier").empty()) << "nothing of the first run is left to ask about";
    EXPECT_EQ(pdf_checks(db.path("again.pdf")),
              (std::vector<PrintedCheck>{{"111-1", "700"}, {"111-1", "701"}}));
    EXPECT_EQ(pdf_vouchers(db.path("again.pdf")), (Strings{"500", "501"}));
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = 'PCIG'"), series)
        << "no voucher number drawn again";
    EXPECT_EQ(register_of(db), (Register{{700, "IM"}, {701, "IM"}}));
    EXPECT_EQ(movement(db, "M1"), "1 701");
  }
}

// A page exported for "MetaFile" holds its check whatever becomes of the print: its number is spent,
// printed, and never given back to print a second page under it.
TEST_P(CheckRegister, AnExportedPageIsDeliveredWhenItsPrintIsRefused) {
  // The export writes the pages before the print is attempted, and the print then fails, so the
  // exit code is 4 although both checks count as delivered. The counter at 702 and the absence of
  // a give_back event show that the failure did not send the numbers back.
  CheckRunFolder db(backend());
  db.add(movements(2));
  const RunResult run = db.run({.keys = movement_keys(2),
                                .destination = "MetaFile",
                                .preview = "print",
                                .settings = {"PRINTER=NoHay"}});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(printed_checks(db, "base"), (std::vector<PrintedCheck>{{"111-1", "700"}, {"111-1", "701"}}));
  EXPECT_EQ(register_of(db), (Register{{700, "IM"}, {701, "IM"}}));
  EXPECT_EQ(movement(db, "M1"), "1 701");
  EXPECT_TRUE(events_named(run.journal, "give_back").empty());
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "702");
}

// A run whose export stops after its first page: the page exported is printed, and only it is
// asked about; the numbers of the pages left out are given back.
TEST_P(CheckRegister, APartlyExportedRunRecordsThePagesExportedAndGivesTheOthersBack) {
  CheckRunFolder db(backend());
  db.add(movements(3));
  std::filesystem::create_directory(db.path("base002.wmf"));  // no page can be placed under that name
  // Three numbers are taken, 700 to 702, and the export stops at its second page. M0 keeps 700,
  // while 701 and 702 go back, so the counter ends at 701 and the one question asked covers one
  // check.
  const RunResult run = db.run({.keys = movement_keys(3), .destination = "MetaFile"});
  EXPECT_EQ(run.exit_code, 4);
  std::ifstream list(db.path("base.wpl"));
  std::string header, page, more;
  std::getline(list, header);
  std::getline(list, page);
  // The list has CRLF line ends and std::getline removes only the line feed, so the carriage
  // return is still part of the line that is compared.
  EXPECT_EQ(page, db.path("base001.wmf") + "\r");
  EXPECT_FALSE(std::getline(list, more)) << "one page exported";
  EXPECT_EQ(register_of(db), (Register{{700, "IM"}}));
  EXPECT_EQ(movement(db, "M0"), "1 700");
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "701");
  const std::vector<Event> asked = confirmations(run, "printed");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["checks"], "1");
}

// A run whose pages reached no paper while another run took a later number on the account: the
// counter cannot go back past that number, so the run's numbers before it stay unused with the
// reason, and the one after it is given back; their movements print again with the same voucher
// numbers.
TEST_P(CheckRegister, UndeliveredNumbersBeforeALaterOneStayUnusedWithTheReason) {
  // The order of events makes the case. The first run takes 700 and 701 and waits at M2; the
  // second run takes 702 for M3 and prints it; the lock is released and the first run takes 703
  // for M2, then delivers nothing. Only 703 lies above the last number in use, so only it can go
  // back.
  CheckRunFolder db(backend());
  db.add(movements(4));
  dk71::set_database(db.database_url());
  ASSERT_EQ(dk71::lock_movement("M2"), dk71::MovementLocking::held) << dk71::error_state().error_text;
  RunOptions options{.keys = movement_keys(3),
                     .extra = {"--lock-timeout", "20", "--printer", "PDF"},
                     .output = "x.pdf",
                     .destination = "Disco",
                     .preview = "close"};
  const pid_t pid = db.start(options);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The second run may start only when both rows exist. Started earlier, it could take 700 or 701
  // itself, and the first run would not have any numbers on the near side of a later one.
  while (db.value("SELECT COUNT(*) FROM RCH") != "2" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const RunResult later = db.run(to_pdf({"M3"}, "later.pdf"));
  // Released only after the later run has ended, so that 702 is surely taken before the first run
  // goes on to M2.
  dk71::unlock_movement();
  EXPECT_EQ(later.exit_code, 0) << (later.err.empty() ? "" : later.err.back());
  const RunResult run = db.finish(pid, options);
  EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  EXPECT_EQ(pdf_checks(db.path("later.pdf")), (std::vector<PrintedCheck>{{"111-1", "702"}}));
  // Number 703 has no row because it was given back, and the counter stands at 703 for the same
  // reason. 700 and 701 keep their rows as SU, with the reason and marked as reviewed, so no later
  // run asks about them.
  EXPECT_EQ(register_of(db), (Register{{700, "SU"}, {701, "SU"}, {702, "IM"}}));
  EXPECT_EQ(db.value("SELECT MOTIVO FROM RCH WHERE NUMERO = 701"),
            "p\u00e1gina no entregada: vista previa cerrada sin imprimir");
  EXPECT_EQ(db.value("SELECT REVISADO FROM RCH WHERE NUMERO = 701"), "1");
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "703");
  for (const std::string key : {"M0", "M1", "M2"}) EXPECT_EQ(movement(db, key), " ") << key;
  const std::vector<Event> returned = events_named(run.journal, "give_back");
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0]["returned"], "111-1 703");
  EXPECT_EQ(returned[0]["unused"], "111-1 700-701");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.back(),
            "kmp27: run: 3 seleccionados, 0 impresos, 3 no entregados (números devueltos: 111-1 703; quedan "
            "sin usar: 111-1 700-701), 0 con mensaje, 0 no encontrados, 0 sin cheque por su forma de pago, 0 "
            "sin tercero, 0 de otra compañía, 0 sin preparar");

  // M0 and M1 are pending again and get 703 and 704. The vouchers are still 500 and 501, and the
  // new rows carry no "replaces", since an unused number was not the movement's check.
  const RunResult next = db.run(to_pdf({"M0", "M1"}, "again.pdf"));
  ASSERT_EQ(next.exit_code, 0) << next.err.back();
  EXPECT_TRUE(confirmations(next, "earlier").empty()) << "unused numbers are settled";
  EXPECT_EQ(pdf_checks(db.path("again.pdf")),
            (std::vector<PrintedCheck>{{"111-1", "703"}, {"111-1", "704"}}));
  EXPECT_EQ(pdf_vouchers(db.path("again.pdf")), (Strings{"500", "501"}));
  EXPECT_EQ(register_of(db), (Register{{700, "SU"}, {701, "SU"}, {702, "IM"}, {703, "IM"}, {704, "IM"}}))
      << "an unused number is replaced by nothing";
}

// A run killed after its movements committed and before any page was delivered: the next run on
// the account lists its numbers, and both answers apply.
TEST_P(CheckRegister, NumbersOfARunKilledBeforeDeliveryAreListedByTheNextRun) {
  // Enough movements that the run is still making pages when it is killed. The run gets M0 to
  // M118, and M119 is kept back so that the next run has something of its own to print.
  constexpr int kMovements = 120;
  CheckRunFolder db(backend());
  db.add(movements(kMovements));
  const RunOptions killed_run{.keys = movement_keys(kMovements - 1), .journal = "killed.jsonl"};
  const pid_t pid = db.start(killed_run);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls the run's journal while it is being written and stops at the third page event. By then
  // at least three numbers are taken, which is the least the assertions below need.
  while (events_named(read_journal(db.path("killed.jsonl")), "page").size() < 3 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(pid, SIGKILL);
  testing::wait_for_exit(pid);

  // How many numbers the run took depends on the moment of the kill, so every later expectation is
  // computed from this count. Fewer than three would leave nothing to split into printed and
  // spoiled; all 119 would mean the kill came after the numbering had finished.
  const int taken = std::stoi(db.value("SELECT COUNT(*) FROM RCH"));
  ASSERT_GE(taken, 3);
  ASSERT_LT(taken, kMovements - 1) << "the run was killed too late to test anything";
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO <> 'TO'"), "0");
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), std::to_string(kFirstCheck + taken));
  const RunResult gaps =
      db.command({"register", "--account", "111-1", "--gaps", "--format", "csv", "--user", kUser}, "gaps");
  ASSERT_EQ(gaps.exit_code, 0) << (gaps.err.empty() ? "" : gaps.err.back());
  ASSERT_EQ(gaps.out.size(), static_cast<std::size_t>(taken + 1)) << "a header, then each old taken number";
  EXPECT_TRUE(gaps.out[1].starts_with("111-1,700,700,tomado,TO,true,M0,100.00,")) << gaps.out[1];

  // Printed after all: the first two; spoiled: the rest, whose movements print again.
  const std::string well = std::to_string(kFirstCheck) + "-" + std::to_string(kFirstCheck + 1);
  // The answer names the checks that came out, "700-701", and the remaining numbers of the
  // question count as spoiled. With 10 taken, two become IM and eight become DA, and the movements
  // of those eight are pending again.
  const RunResult next = db.run({.keys = {"M" + std::to_string(kMovements - 1)},
                                 .extra = {"--confirm-earlier", well},
                                 .journal = "next.jsonl"});
  ASSERT_EQ(next.exit_code, 0) << next.err.back();
  const std::vector<Event> earlier = confirmations(next, "earlier");
  ASSERT_EQ(earlier.size(), 1u);
  EXPECT_EQ(earlier[0]["checks"], std::to_string(taken));
  // The check this run printed itself is also IM, but its own question got no answer, so its
  // REVISADO is not 1. The condition on that column leaves just the two that were confirmed.
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'IM' AND REVISADO = '1'"), "2");
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'DA'"), std::to_string(taken - 2));
  EXPECT_EQ(movement(db, "M2"), " ");
  EXPECT_EQ(movement(db, "M1"), "1 701");

  // Selects whatever is still pending: the movements of the spoiled numbers and those the killed
  // run had not reached. Only the former have an old number to replace, which is why the count of
  // replacements is taken - 2 and not the count of checks printed here.
  const RunResult rest = db.run({.pending = true, .extra = {"--confirm", "all"}, .journal = "rest.jsonl"});
  ASSERT_EQ(rest.exit_code, 0) << rest.err.back();
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO <> '1'"), "0");
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE REEMPLAZA <> 0"), std::to_string(taken - 2))
      << "every spoiled number is replaced once";
  // Pairs each replaced row R with the row S that replaces it and counts the pairs whose movements
  // differ. Zero means that a new number replaces only an older number of the same payment.
  EXPECT_EQ(
      db.value("SELECT COUNT(*) FROM RCH R JOIN RCH S ON S.REEMPLAZA = R.NUMERO WHERE R.CNSMBC <> S.CNSMBC"),
      "0");
  // Numbers are given out one after another from 700, so the rows must be as many as the counter
  // has advanced. A lost or skipped number would make the two sides differ.
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH"), db.value("SELECT CONSECUTIVO - 700 FROM BCT"))
      << "every number from the first to the counter has its one state";
}

TEST_P(CheckRegister, TwoJammedChecksPrintAgainUnderNewNumbersInTheNextRun) {
  CheckRunFolder db(backend());
  db.add(movements(4));
  // --confirm lists the checks that came out well, 700 and 703. The journal records the other side
  // of the answer, the jammed ones with their account, as "111-1:701,111-1:702".
  const RunResult run = db.run({.keys = movement_keys(4), .extra = {"--confirm", "700,703"}});
  ASSERT_EQ(run.exit_code, 0) << run.err.back();
  const std::vector<Event> asked = confirmations(run, "printed");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["answer"], "111-1:701,111-1:702");
  EXPECT_EQ(register_of(db), (Register{{700, "IM"}, {701, "DA"}, {702, "DA"}, {703, "IM"}}));
  EXPECT_EQ(db.value("SELECT MOTIVO FROM RCH WHERE NUMERO = 701"), "salió mal al imprimir");
  EXPECT_EQ(movement(db, "M1"), " ");
  EXPECT_EQ(movement(db, "M2"), " ");
  EXPECT_EQ(movement(db, "M3"), "1 703");

  // Finds M1 and M2 by their pending state alone, without keys. They take the next numbers in
  // order, 704 and 705, and each new row points back at the number that jammed.
  const RunResult next = db.run({.pending = true, .output = "next", .journal = "next.jsonl"});
  ASSERT_EQ(next.exit_code, 0) << next.err.back();
  EXPECT_EQ(printed_checks(db, "next"), (std::vector<PrintedCheck>{{"111-1", "704"}, {"111-1", "705"}}));
  EXPECT_EQ(register_of(db), (Register{{700, "IM"},
                                       {701, "DA"},
                                       {702, "DA"},
                                       {703, "IM"},
                                       {704, "IM replaces 701"},
                                       {705, "IM replaces 702"}}));
  EXPECT_EQ(movement(db, "M1"), "1 704");
  EXPECT_EQ(db.value("SELECT N_CBTE FROM MBC WHERE CNSMBC = 'M1'"), "501") << "the voucher number stays";
}

// A reprint prints again only a check that still stands, and is asked about like a first printing;
// each case starts from M0 printed as 700 and M1 as 701, the question after that print left open.
TEST_P(CheckRegister, AReprintRefusesAGoneCheckBeforeAnyPageAndPrintsAStandingOne) {
  using Setup = std::function<void(CheckRunFolder&)>;
  // Runs a command that has to succeed for the case to make sense. The ASSERT ends only this
  // lambda, so a setup that fails shows up a second time when the register is compared with
  // `before`.
  const auto command = [](CheckRunFolder& db, Strings args) {
    args.insert(args.end(), {"--user", kUser});
    const RunResult result = db.command(args, "setup");
    ASSERT_EQ(result.exit_code, 0) << (result.err.empty() ? "" : result.err.back());
  };
  // Another program's change of a movement: it holds `number` and is printed.
  const auto written = [](CheckRunFolder& db, const std::string& key, const std::string& number) {
    // Goes straight to the movements table and leaves the register alone, so the two can disagree.
    // That disagreement is what several of the cases are about.
    db.exec("UPDATE MBC SET N_CHEQUE = ?, ESTADO = '1' WHERE CNSMBC = ?", {number, key});
  };
  // The next run from the account is told 700 jammed: M0 goes back to pending without a number.
  const auto jammed = [](CheckRunFolder& db) {
    // The earlier question covers 700 and 701, and the answer names only 701 as well printed. 700
    // becomes DA and M0 loses its number, while M2, printed by this same run, takes 702; hence the
    // 702 in the `before` of the cases that use this step.
    const RunResult next = db.run(
        {.keys = {"M2"}, .extra = {"--confirm-earlier", "701", "--confirm", "all"}, .journal = "j.jsonl"});
    ASSERT_EQ(next.exit_code, 0) << next.err.back();
  };
  const std::string rch = "RCH 0001/CTE/111-1/";
  // A case with a message expects no page and no change, and a case without one expects one page.
  // `before` is the register after the setup and ahead of the reprint, and `changed` lists all the
  // reprint may alter in the two tables.
  struct Case {
    const char* name;
    Setup setup;
    std::string key;
    std::string message{};  // the reprint's one message; empty: none
    std::vector<PrintedCheck> pages{};
    std::string voucher{};  // the voucher number its page prints
    Register before;
    std::set<std::string> changed{};  // in RCH and MBC, the times aside
    std::string movement_after;       // "ESTADO N_CHEQUE"
  };
  const Register printed{{700, "IM"}, {701, "IM"}};
  const Case cases[] = {
      {.name = "voided",
       .setup =
           [&](CheckRunFolder& db) {
             command(db, {"void", "700", "--account", "111-1", "--reason", "x"});
           },
       .key = "M0",
       .message = "CHEQUE ANULADO, NO SE REIMPRIME M0",
       .before = {{700, "AN"}, {701, "IM"}},
       .movement_after = "1 700"},
      {.name = "jammed_so_without_a_number_now",
       .setup = jammed,
       .key = "M0",
       .message = "MOVIMIENTO SIN CHEQUE, IMPRIMALO DE NUEVO M0",
       .before = {{700, "DA"}, {701, "IM"}, {702, "IM"}},
       .movement_after = " "},
      {.name = "reissued_so_without_a_number_now",
       .setup =
           [&](CheckRunFolder& db) {
             command(db, {"reissue", "M0", "--reason", "x"});
           },
       .key = "M0",
       .message = "MOVIMIENTO SIN CHEQUE, IMPRIMALO DE NUEVO M0",
       .before = {{700, "AN"}, {701, "IM"}},
       .movement_after = " "},
      {.name = "spoiled_number_written_back_by_another_program",
       .setup =
           [&](CheckRunFolder& db) {
             jammed(db);
             written(db, "M0", "700");
           },
       .key = "M0",
       .message = "CHEQUE DAÑADO, NO SE REIMPRIME M0",
       .before = {{700, "DA"}, {701, "IM"}, {702, "IM"}},
       .movement_after = "1 700"},
      // As a run leaves it whose page reached no paper after a later number was taken.
      {.name = "left_unused_so_without_a_number_now",
       .setup =
           [&](CheckRunFolder& db) {
             db.exec(
                 "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, MOTIVO, REVISADO) "
                 "VALUES "
                 "('0001', 'CTE', '111-1', 702, 'SU', 'M2', 'p\u00e1gina no entregada: impresi\u00f3n "
                 "rechazada', "
                 "'1')");
             // The inserted row uses number 702, so the counter has to move past it, as it would
             // have if a run had taken the number.
             db.exec("UPDATE BCT SET CONSECUTIVO = 703 WHERE CUENTA = '111-1'");
           },
       .key = "M2",
       .message = "MOVIMIENTO SIN CHEQUE, IMPRIMALO DE NUEVO M2",
       .before = {{700, "IM"}, {701, "IM"}, {702, "SU"}},
       .movement_after = " "},
      {.name = "unused_number_written_by_another_program",
       .setup =
           [&](CheckRunFolder& db) {
             // Spoiling 702 and 703 gives both a row without a movement. M2 is then given 703 by
             // hand, so the reprint meets a number that the register knows as unused.
             command(db, {"spoil", "702-703", "--account", "111-1", "--reason", "x"});
             written(db, "M2", "703");
           },
       .key = "M2",
       .message = "CHEQUE SIN USAR, NO SE REIMPRIME M2",
       .before = {{700, "IM"}, {701, "IM"}, {702, "SU"}, {703, "SU"}},
       .movement_after = "1 703"},
      {.name = "another_movements_check",
       .setup = [&](CheckRunFolder& db) { written(db, "M2", "700"); },
       .key = "M2",
       .message = "CHEQUE DE OTRO MOVIMIENTO, NO SE REIMPRIME M2",
       .before = printed,
       .movement_after = "1 700"},
      {.name = "printed",
       .setup = [](CheckRunFolder&) {},
       .key = "M0",
       .pages = {{"111-1", "700"}},
       .voucher = "00000500",
       .before = printed,
       .changed = {rch + "700 ESTADO=RE", rch + "700 REVISADO=1"},
       .movement_after = "1 700"},
      {.name = "printed_and_the_reprint_jammed",
       .setup = [](CheckRunFolder&) {},
       .key = "M1",
       .pages = {{"111-1", "701"}},
       .voucher = "00000501",
       .before = printed,
       .changed = {rch + "701 ESTADO=RE", rch + "701 REVISADO=1",
                   rch + "701 MOTIVO=reimpresión salió mal al imprimir"},
       .movement_after = "1 701"},
      {.name = "number_the_register_does_not_know",
       .setup = [&](CheckRunFolder& db) { written(db, "M2", "9999"); },
       .key = "M2",
       .pages = {{"111-1", "9999"}},
       .before = printed,
       .movement_after = "1 9999"},
      {.name = "payment_from_an_account_without_checks",
       .setup =
           [&](CheckRunFolder& db) {
             // Account 999-9 prints a page but no check number, so the page is expected with an
             // empty number and no question follows it.
             db.exec("UPDATE MBC SET CTA_BCO = '999-9', ESTADO = '1' WHERE CNSMBC = 'M2'");
           },
       .key = "M2",
       .pages = {{"999-9", ""}},
       .before = printed,
       .movement_after = "1 "},
      // A movement never printed that holds a number from before the register: init-db entered it
      // as printed, so it prints as any printed check, with the voucher number it holds (none).
      {.name = "carried_number_taken_over_by_init_db",
       .setup =
           [&](CheckRunFolder& db) {
             // Printed before the register existed: init-db takes its number over as printed.
             db.exec("UPDATE MBC SET N_CHEQUE = '457', ESTADO = '1' WHERE CNSMBC = 'M2'");
             // init-db enters 457 in the register as printed. The row lies outside the window of
             // register_of, so `before` still shows only 700 and 701, and it is seen only through
             // the changes the reprint makes to it.
             const RunResult init = db.command({"init-db"}, "init");
             ASSERT_EQ(init.exit_code, 0) << (init.err.empty() ? "" : init.err.back());
           },
       .key = "M2",
       .pages = {{"111-1", "457"}},
       .before = printed,
       .changed = {rch + "457 ESTADO=RE", rch + "457 MOTIVO=", rch + "457 USUARIO=E2E"},
       .movement_after = "1 457"},
  };
  // Each case gets a fresh database with M0 printed as 700 and M1 as 701, M2 still pending, and
  // the first question unanswered. The setup then changes that state, and the reprint of one
  // movement is measured against it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(backend());
    db.add(movements(3));
    ASSERT_EQ(db.run({.keys = movement_keys(2), .journal = "first.jsonl"}).exit_code, 0);
    c.setup(db);
    EXPECT_EQ(register_of(db), c.before);
    // The end of the case's name decides the answer to the question after the reprint.
    // "printed_and_the_reprint_jammed" gets none; "jammed_so_without_a_number_now" does not end in
    // the word and gets all, although it prints nothing.
    const bool jam = std::string(c.name).ends_with("jammed");
    // Taken after the setup, so the comparison further down holds only what the reprint itself
    // changed.
    const Snapshot before = db.snapshot();
    const RunResult reprint = db.run({.keys = {c.key},
                                      .extra = {"--reprint", "--confirm", jam ? "none" : "all"},
                                      .output = "again",
                                      .journal = "again.jsonl"});
    EXPECT_EQ(reprint.exit_code, 0);
    std::vector<std::string> messages;
    for (const Event& event : events_named(reprint.journal, "message")) {
      messages.push_back(event["text"]);
      EXPECT_EQ(event["caption"], "Imprimir");
      EXPECT_EQ(event["icon"], "information");
    }
    EXPECT_EQ(messages, c.message.empty() ? Strings{} : Strings{c.message});
    ASSERT_FALSE(reprint.err.empty());
    EXPECT_EQ(reprint.err.back(), "kmp27: run: 1 seleccionado, " +
                                      std::string(c.message.empty() ? "1 impreso" : "0 impresos") +
                                      ", 0 no entregados, " + (c.message.empty() ? "0" : "1") +
                                      " con mensaje, 0 no encontrados, 0 sin cheque por su forma de pago, 0 "
                                      "sin tercero, 0 de otra compañía, 0 sin preparar");
    EXPECT_EQ(printed_checks(db, "again"), c.pages);
    if (!c.pages.empty()) {
      EXPECT_EQ(beside(db.page(1, "again"), "Nro."), c.voucher) << db.page_dump(1, "again");
    }
    const std::vector<Event> asked = confirmations(reprint, "printed");
    // The question is about numbered checks. A refused reprint has no page and the account without
    // checks has a page without a number, and in both cases nothing is asked.
    const bool numbered = !c.pages.empty() && !c.pages[0].number.empty();
    ASSERT_EQ(asked.size(), numbered ? 1u : 0u) << "the question after the print, about the reprinted check";
    for (const Event& question : asked) EXPECT_EQ(question["answer"], jam ? "none" : "all");
    std::set<std::string> changed, authenticated;
    // Sorts the changes into two sets. Those of the authenticated user are checked at once and
    // remembered by row; those of the register and the movements are collected for the comparison
    // with c.changed. MOMENTO is left out because it depends on the clock.
    for (const std::string& change : changes(before, db.snapshot())) {
      // The user the system authenticated goes beside every user the register records.
      if (const std::size_t at = change.find(" AUTENTICADO="); at != std::string::npos) {
        // 13 is the length of " AUTENTICADO=", so the rest of the text is the recorded value. The
        // part in front of it names the row and is kept, to be matched below against the rows
        // whose USUARIO changed.
        EXPECT_EQ(change.substr(at + 13), db.authenticated()) << change;
        authenticated.insert(change.substr(0, at));
      } else if ((change.starts_with("RCH ") || change.starts_with("MBC ")) &&
                 change.find(" MOMENTO=") == std::string::npos) {
        changed.insert(change);
      }
    }
    EXPECT_EQ(changed, c.changed);
    // Wherever the reprint wrote a USUARIO, the same row must also have received the authenticated
    // user. Of the cases above only the carried 457 changes USUARIO, because the rows of 700 and
    // 701 already held that user from their first printing.
    for (const std::string& change : changed) {
      if (const std::size_t at = change.find(" USUARIO="); at != std::string::npos) {
        EXPECT_TRUE(authenticated.contains(change.substr(0, at))) << change;
      }
    }
    EXPECT_EQ(movement(db, c.key), c.movement_after);
  }
}

// A reprint that cannot read the register does not print on a guess: the stop message names the
// table, and no page comes out. Another session holds the register's table (PostgreSQL, where a
// read waits for it).
class CheckRegisterOnPostgres : public test::BackendTest {};
// A suite of its own with a single backend, since the test below depends on PostgreSQL's table
// locks and its LOCK TABLE statement.
INSTANTIATE_TEST_SUITE_P(Backends, CheckRegisterOnPostgres, ::testing::Values(test::Backend::PostgreSQL),
                         test::backend_name);

TEST_P(CheckRegisterOnPostgres, AReprintThatCannotReadTheRegisterPrintsNothing) {
  CheckRunFolder db(backend());
  db.add(movements(1));
  ASSERT_EQ(db.run({.keys = {"M0"}, .extra = {"--confirm", "all"}, .journal = "first.jsonl"}).exit_code, 0);
  // PostgreSQL holds a table lock until the end of the transaction, so the BEGIN is needed to keep
  // it while the reprint runs. ACCESS EXCLUSIVE is the one mode that also blocks a plain SELECT; a
  // weaker one would let the reprint read the register.
  db.exec("BEGIN");
  db.exec("LOCK TABLE RCH IN ACCESS EXCLUSIVE MODE");
  // The short lock timeout makes the blocked read fail after about a second, so the reprint comes
  // to its stop message without waiting for the ROLLBACK, which follows only when the run has
  // ended.
  const RunResult reprint = db.run({.keys = {"M0"},
                                    .extra = {"--reprint", "--lock-timeout", "1"},
                                    .output = "again",
                                    .journal = "again.jsonl"});
  db.exec("ROLLBACK");
  EXPECT_EQ(reprint.exit_code, 0);
  std::vector<std::string> stops;
  for (const Event& event : events_named(reprint.journal, "stop")) stops.push_back(event["text"]);
  ASSERT_FALSE(stops.empty());
  EXPECT_TRUE(stops.back().starts_with("ERROR AL LEER RCH ")) << stops.back();
  EXPECT_EQ(printed_checks(db, "again"), std::vector<PrintedCheck>{});
  // Still IM and not RE: a reprint that put nothing on paper must not be recorded as one.
  EXPECT_EQ(register_of(db), (Register{{700, "IM"}}));
}

// A first printing's question left open is asked again by the next run of the account; a reprint's
// is not, and the console says which.
TEST_P(CheckRegister, AReprintsQuestionLeftOpenIsNotPromisedAgain) {
  CheckRunFolder db(backend());
  db.add(movements(1));
  // Looks for a whole line of the console output, not for a part of one, so the two endings of the
  // open-question line cannot be mistaken for each other.
  const auto has = [](const RunResult& run, const std::string& line) {
    return std::ranges::find(run.err, line) != run.err.end();
  };
  const RunResult first = db.run({.keys = {"M0"}, .journal = "first.jsonl"});
  ASSERT_EQ(first.exit_code, 0);
  EXPECT_TRUE(has(first,
                  "La pregunta queda abierta (respuesta con --confirm all|none|NÚMEROS): se repetirá en la "
                  "próxima corrida."));
  const RunResult again = db.run({.keys = {"M0"}, .extra = {"--reprint"}, .journal = "again.jsonl"});
  ASSERT_EQ(again.exit_code, 0);
  EXPECT_TRUE(has(again, "¿Se imprimieron bien todos los cheques?"));
  EXPECT_TRUE(has(again,
                  "La pregunta queda abierta (respuesta con --confirm all|none|NÚMEROS): los cheques "
                  "reimpresos valen igual."));
  const std::vector<Event> asked = confirmations(again, "printed");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["answer"], "null");
  // The row becomes RE although the question about the reprint was never answered, so the open
  // answer does not hold the record back.
  EXPECT_EQ(register_of(db), (Register{{700, "RE"}}));
}

// The positive-pay file of a period holds what the register recorded in it: today's checks and
// voids are in today's and this month's file, whatever date their 2024 payments bear, each with
// the date printed on it; no file of 2024 holds them.
TEST_P(CheckRegister, PositivePayListsTheChecksIssuedOrVoidedOnTheDaysOfItsPeriod) {
  // Builds a register with each state the file has to sort: 457 taken over, 700 voided, 701
  // reprinted, 702 jammed, 703 printed, 704 and 705 unused, 706 replacing 702, and 707 taken. The
  // steps depend on their order, because each one moves the counter from which the next takes its
  // numbers.
  CheckRunFolder db(backend());
  std::vector<Movement> added = movements(4);
  added.push_back({.key = "M4", .check_number = "457", .value = 104, .status = "1"});
  added.push_back({.key = "M5", .value = 105});
  db.add(added);
  const auto command = [&](Strings args, const std::string& name) {
    args.insert(args.end(), {"--user", kUser});
    return db.command(args, name);
  };
  ASSERT_EQ(db.command({"init-db"}, "init").exit_code, 0) << "457 taken over";
  ASSERT_EQ(db.run({.keys = movement_keys(4), .extra = {"--confirm", "700,701,703"}}).exit_code, 0)
      << "702 jammed";
  ASSERT_EQ(command({"void", "700", "--account", "111-1", "--reason", "x"}, "void").exit_code, 0);
  ASSERT_EQ(command({"spoil", "704-705", "--account", "111-1", "--reason", "x"}, "spoil").exit_code, 0);
  ASSERT_EQ(
      db.run({.keys = {"M1"}, .extra = {"--reprint", "--confirm", "all"}, .journal = "re.jsonl"}).exit_code,
      0);
  ASSERT_EQ(db.run({.keys = {"M2"}, .extra = {"--confirm", "all"}, .journal = "m2.jsonl"}).exit_code, 0);
  // M0 serves here only as the movement whose lock stops the run; its own check 700 is already
  // voided. The run takes 707 for M5, waits at M0 and is killed.
  taken_by_a_killed_run(db, {"M5"}, "M0");
  // Stops the test if the history is not the intended one, since the lines expected below are
  // written for exactly these numbers.
  ASSERT_EQ(register_of(db), (Register{{700, "AN"},
                                       {701, "RE"},
                                       {702, "DA"},
                                       {703, "IM"},
                                       {704, "SU"},
                                       {705, "SU"},
                                       {706, "IM replaces 702"},
                                       {707, "TO"}}));
  ASSERT_EQ(db.value("SELECT ESTADO FROM RCH WHERE NUMERO = 457"), "IM");

  const std::string today = local_day();
  const Strings header{"cuenta,numero_cheque,fecha_emision,valor,beneficiario,estado\r"};
  // The lines come in the order of their numbers, beginning with 457. A voided and a jammed check
  // are both listed as anulado, a printed and a reprinted one both as emitido. The trailing
  // carriage return belongs to the line, as the file has CRLF ends.
  Strings recorded_today = header;
  for (const char* line :
       {"457,2024-03-01,104.00,PROVEEDOR UNO,emitido", "700,2024-03-01,100.00,PROVEEDOR UNO,anulado",
        "701,2024-03-01,101.00,PROVEEDOR UNO,emitido", "702,2024-03-01,102.00,PROVEEDOR UNO,anulado",
        "703,2024-03-01,103.00,PROVEEDOR UNO,emitido"})
    recorded_today.push_back("111-1," + std::string(line) + "\r");
  // A spoiled number was never on a check, so it has no payment date, amount or payee to show. It
  // is listed with the day it was recorded, 0.00 and an empty payee.
  recorded_today.push_back("111-1,704," + today + ",0.00,,anulado\r");
  recorded_today.push_back("111-1,705," + today + ",0.00,,anulado\r");
  recorded_today.push_back("111-1,706,2024-03-01,102.00,PROVEEDOR UNO,emitido\r");
  struct Case {
    const char* name;
    std::string from, to;
    Strings lines;
  };
  const Case cases[] = {
      {"this_month", day_text(0, 1), day_text(1, 0), recorded_today},
      {"today", today, today, recorded_today},
      {"the_payments_year", "2024-01-01", "2024-12-31", header},
      {"yesterday", local_day(-1), local_day(-1), header},
      {"tomorrow", local_day(1), local_day(1), header},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult pay = command(
        {"positive-pay", "--account", "111-1", "--from", c.from, "--to", c.to, "--output", "pay.csv"}, "pay");
    ASSERT_EQ(pay.exit_code, 0) << (pay.err.empty() ? "" : pay.err.back());
    EXPECT_EQ(kmp27::testing::read_lines(db.path("pay.csv")), c.lines);
    // The periods that contain today are those that expect more than the header. Only they could
    // have held the taken 707, so only there does the command say on stderr that it was left out;
    // for the other periods stderr stays empty.
    const bool with_taken = c.lines.size() > 1;
    EXPECT_EQ(pay.err, with_taken
                           ? Strings{"kmp27: positive-pay: 1 cheque tomado queda fuera: aún no se sabe si se "
                                     "entregó (la próxima corrida de la cuenta pregunta por él)"}
                           : Strings{});
  }
}

// A check delivered one day and confirmed the next stays in the file of the day it was delivered:
// the answer records no new issue.
TEST_P(CheckRegister, ACheckConfirmedLaterStaysInTheFileOfTheDayItWasDelivered) {
  CheckRunFolder db(backend());
  db.add(movements(2));
  ASSERT_EQ(db.run({.keys = {"M0"}, .journal = "first.jsonl"}).exit_code, 0);
  const std::string yesterday = local_day(-1), today = local_day();
  // Moves the delivery to the last minute of the day before, so that the confirmation which
  // follows falls on another day without the test having to wait for one.
  db.exec("UPDATE RCH SET MOMENTO = ? WHERE NUMERO = 700", {yesterday + " 23:59:00"});
  const RunResult next = db.run(
      {.keys = {"M1"}, .extra = {"--confirm-earlier", "all", "--confirm", "all"}, .journal = "next.jsonl"});
  ASSERT_EQ(next.exit_code, 0) << next.err.back();
  ASSERT_EQ(confirmations(next, "earlier").size(), 1u);
  // State, review mark and moment are read as one text, "IM1" and the old time. The answer has to
  // set the mark and leave the moment alone, because the moment decides which day's file lists the
  // check.
  EXPECT_EQ(db.value("SELECT ESTADO || REVISADO || ' ' || MOMENTO FROM RCH WHERE NUMERO = 700"),
            "IM1 " + yesterday + " 23:59:00");
  const std::string header = "cuenta,numero_cheque,fecha_emision,valor,beneficiario,estado\r";
  // Each day's file must hold one check and not the other's: 700 under yesterday, where its moment
  // was moved, and 701 under today. A confirmation that renewed the moment would put 700 in
  // today's file and leave yesterday's empty.
  for (const auto& [day, line] : {std::pair{yesterday, "111-1,700,2024-03-01,100.00,PROVEEDOR UNO,emitido\r"},
                                  std::pair{today, "111-1,701,2024-03-01,101.00,PROVEEDOR UNO,emitido\r"}}) {
    SCOPED_TRACE(day);
    const RunResult pay = db.command({"positive-pay", "--account", "111-1", "--from", day, "--to", day,
                                      "--output", "pay.csv", "--user", kUser},
                                     "pay");
    ASSERT_EQ(pay.exit_code, 0) << (pay.err.empty() ? "" : pay.err.back());
    EXPECT_EQ(kmp27::testing::read_lines(db.path("pay.csv")), (Strings{header, line}));
  }
}

// Every row of the register, "ACCOUNT/NUMBER" → "STATE MOVEMENT".
std::map<std::string, std::string> register_rows(CheckRunFolder& db) {
  // Unlike register_of, this covers all accounts and all numbers, so it also shows carried numbers
  // such as 457 and the checks of account 222-2. States that one row replaces another are not part
  // of it.
  std::map<std::string, std::string> rows;
  // Held in a variable that can be changed, because operator[] on the map is not available on a
  // const one, and so that the rows the loop refers to live until it ends.
  Snapshot snapshot = db.snapshot();
  // The row key is bank, second key, account and number joined by slashes. Cutting after the
  // second slash turns "0001/CTE/111-1/700" into "111-1/700".
  for (const auto& [key, columns] : snapshot["RCH"])
    rows[key.substr(key.find('/', key.find('/') + 1) + 1)] =
        columns.at("ESTADO") + " " + columns.at("CNSMBC");
  return rows;
}

// A number a movement holds when its first printing starts (from before the register, or written
// by the suite) goes through the register as any other, and one the register holds refuses the
// movement before anything is taken. Each row: the exit code, the run's messages, the register and
// the movements afterwards, and the checks read back from the PDF.
TEST_P(CheckRegister, ANumberTheMovementCarriesGoesThroughTheRegisterLikeAnyOther) {
  // `carried` is the number M2 holds before the run, written as the movement has it, leading zeros
  // included. The movement and the printed page keep "000457", while the register stores the
  // number as 457.
  struct Case {
    const char* name;
    const char* carried;  // M2's check number
    const char* arrange;  // SQL before the run
    RunOptions run;
    int exit_code;
    Strings messages;  // the texts of the message events, each a prefix
    std::map<std::string, std::string> rows;
    Strings movements;  // M0, M1, M2: "ESTADO N_CHEQUE"
    std::vector<PrintedCheck> pages;
  };
  const Case cases[] = {
      // Given back: the counter's numbers to the counter, the carried one to its movement as it was.
      {"not_delivered_all_three_given_back",
       "000457",
       "",
       to_pdf({"M0", "M1", "M2"}, "a-file/x.pdf"),
       4,
       {"NO SE PUDO IMPRIMIR EN PDF", "CHEQUES NO ENTREGADOS, N\u00daMEROS DEVUELTOS: 111-1 457, 700-701"},
       {},
       {" ", " ", " 000457"},
       {}},
      {"delivered_it_is_printed",
       "000457",
       "",
       to_pdf({"M2"}, "out.pdf"),
       0,
       {},
       {{"111-1/457", "IM M2"}},
       {" ", " ", "1 000457"},
       {{"111-1", "000457"}}},
      {"held_for_another_movement",
       "457",
       "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC) VALUES ('0001', 'CTE', '111-1', "
       "457, "
       "'IM', 'M9')",
       to_pdf({"M2", "M0"}, "out.pdf"),
       0,
       {"CHEQUE 457 YA REGISTRADO PARA OTRO MOVIMIENTO M2"},
       {{"111-1/457", "IM M9"}, {"111-1/700", "IM M0"}},
       {"1 700", " ", " 457"},
       {{"111-1", "700"}}},
      {"printed_for_this_movement_set_back_to_pending",
       "136",
       "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC) VALUES ('0001', 'CTE', '111-1', "
       "136, "
       "'IM', 'M2')",
       to_pdf({"M2"}, "out.pdf"),
       0,
       {"CHEQUE YA IMPRESO, USE REIMPRESION M2"},
       {{"111-1/136", "IM M2"}},
       {" ", " ", " 136"},
       {}},
      {"spoiled_for_this_movement",
       "136",
       "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC) VALUES ('0001', 'CTE', '111-1', "
       "136, "
       "'DA', 'M2')",
       to_pdf({"M2"}, "out.pdf"),
       0,
       {"CHEQUE 136 YA REGISTRADO COMO DA\u00d1ADO M2"},
       {{"111-1/136", "DA M2"}},
       {" ", " ", " 136"},
       {}},
      {"no_check_number",
       "CH-9",
       "",
       to_pdf({"M2"}, "out.pdf"),
       0,
       {"DATO NO VALIDO EN MOVIMIENTO M2: MBC.N_CHEQUE = CH-9"},
       {},
       {" ", " ", " CH-9"},
       {}},
  };
  // M0 and M1 have no number and M2 has the carried one, so a run over all three mixes numbers
  // from the counter with one that is not. The cases differ in what the register already knows
  // about M2's number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(backend());
    std::ofstream(db.path("a-file")) << "not a folder";
    std::vector<Movement> rows = movements(2);
    rows.push_back({.key = "M2", .check_number = c.carried, .value = 2000000});
    db.add(rows);
    if (*c.arrange != '\0') db.exec(c.arrange);
    const RunResult run = db.run(c.run);
    EXPECT_EQ(run.exit_code, c.exit_code) << (run.err.empty() ? "" : run.err.back());
    const std::vector<Event> messages = events_named(run.journal, "message");
    ASSERT_EQ(messages.size(), c.messages.size());
    for (std::size_t k = 0; k < messages.size(); ++k) {
      EXPECT_TRUE(messages[k]["text"].starts_with(c.messages[k])) << messages[k]["text"];
      EXPECT_EQ(messages[k]["caption"], "Imprimir");
    }
    EXPECT_EQ(register_rows(db), c.rows);
    EXPECT_EQ((Strings{movement(db, "M0"), movement(db, "M1"), movement(db, "M2")}), c.movements);
    // The counter must have advanced once for each movement printed under one of its own numbers,
    // which read "1 7..." here. "1 000457" does not match, so for the case that delivers only the
    // carried number the expected counter stays at 700.
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"),
              std::to_string(kFirstCheck +
                             std::count_if(c.movements.begin(), c.movements.end(),
                                           [](const std::string& m) { return m.starts_with("1 7"); })))
        << "a carried number takes nothing from the counter";
    // A case that delivers nothing, or writes elsewhere, leaves no out.pdf to read; the absent
    // result is then compared as an empty list of checks.
    EXPECT_EQ(pdf_checks(db.path("out.pdf")).value_or(std::vector<PrintedCheck>{}), c.pages);
  }
}

// A delivery that failed on one account leaves its numbers taken; a run that prints nothing from
// that account lists them all the same, the register flags them, and kmp27 confirm settles them
// without printing, refusing what is not taken by a run that ended.
TEST_P(CheckRegister, TakenChecksOfAnotherAccountAreListedAndConfirmSettlesThem) {
  CheckRunFolder db(backend());
  // A second account with its own counter at 800. Its numbers cannot be confused with those of
  // 111-1, so the register rows show which account each check came from.
  db.exec("INSERT INTO BCT VALUES ('0001', 'AHO', '222-2', 800)");
  db.add({{.key = "A0", .account_key2 = "AHO", .account = "222-2"},
          {.key = "A1", .account_key2 = "AHO", .account = "222-2"},
          {.key = "M0"}});
  // The run takes 800 and 801 for A0 and A1 and stops at M0, which belongs to the other account.
  // M0 stays pending and is printed further down by a run that has nothing to do with 222-2.
  taken_by_a_killed_run(db, {"A0", "A1"}, "M0");
  EXPECT_EQ(register_rows(db),
            (std::map<std::string, std::string>{{"222-2/800", "TO A0"}, {"222-2/801", "TO A1"}}));

  const auto as_e2e = [](Strings args) {
    args.insert(args.end(), {"--user", kUser});
    return args;
  };
  const RunResult csv =
      db.command(as_e2e({"register", "--account", "222-2", "--gaps", "--format", "csv"}), "csv");
  ASSERT_EQ(csv.exit_code, 0);
  ASSERT_EQ(csv.out.size(), 3u);
  EXPECT_TRUE(csv.out[1].starts_with("222-2,800,800,tomado,TO,true,A0,")) << csv.out[1];
  const RunResult json = db.command(as_e2e({"register", "--account", "222-2", "--format", "json"}), "json");
  ASSERT_EQ(json.exit_code, 0);
  // The JSON output marks a taken check whose run has ended. Counting the lines with that mark
  // gives two, one for each check the killed run left behind.
  EXPECT_EQ(std::count_if(json.out.begin(), json.out.end(),
                          [](const std::string& line) {
                            return line.find("\"corrida_terminada\": true") != std::string::npos;
                          }),
            2);
  const RunResult table = db.command(as_e2e({"register", "--account", "222-2"}), "table");
  ASSERT_EQ(table.exit_code, 0);
  // Four lines: the account, the column titles and the two checks, so the first check is at index
  // 2.
  ASSERT_EQ(table.out.size(), 4u);
  EXPECT_TRUE(table.out[2].starts_with("800          tomado (corrida terminada)")) << table.out[2];

  const RunResult other = db.run({.keys = {"M0"}, .journal = "other.jsonl"});
  ASSERT_EQ(other.exit_code, 0) << other.err.back();
  const std::vector<Event> earlier = confirmations(other, "earlier");
  ASSERT_EQ(earlier.size(), 1u) << "asked although the run prints nothing from 222-2";
  EXPECT_EQ(earlier[0]["checks"], "2");
  // The question is shown but not answered, so 800 and 801 stay taken and the confirm steps below
  // still have them to settle.
  EXPECT_EQ(earlier[0]["answer"], "null");

  struct Step {
    Strings args;
    int exit_code;
    std::string line;  // stdout's on success, stderr's otherwise
  };
  // The steps share one database and build on each other. 800 is settled first and the repeat is
  // refused; the range 801-802 is refused as a whole because 802 has no row, which leaves 801
  // taken; the last step can therefore still settle it.
  const Step steps[] = {
      {{"confirm", "--account", "222-2", "--printed", "800"},
       0,
       "kmp27: confirm: cheque 800 de la cuenta 222-2 anotado como impreso"},
      {{"confirm", "--account", "222-2", "--printed", "800"},
       1,
       "kmp27: confirm: cheque 800 de la cuenta 222-2 está impreso: solo se puede confirmar un cheque "
       "tomado de una corrida que terminó"},
      {{"confirm", "--account", "222-2", "--spoiled", "801-802"},
       1,
       "kmp27: confirm: cheque 802 de la cuenta 222-2 no está en el registro"},
      {{"confirm", "--account", "999-9", "--spoiled", "801"},
       1,
       "kmp27: confirm: no hay ninguna cuenta bancaria 999-9"},
      {{"confirm", "--account", "222-2", "--spoiled", "801", "--journal", "confirm.jsonl"},
       0,
       "kmp27: confirm: cheque 801 de la cuenta 222-2 anotado como da\u00f1ado; su movimiento queda "
       "pendiente otra vez"},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const Step& step = steps[k];
    // For these commands args[3] and args[4] are the answer and the number, so a failure is
    // labelled, for example, "--spoiled 801-802". A step with its arguments in another order would
    // be labelled wrongly.
    SCOPED_TRACE(step.args[3] + " " + step.args[4]);
    const RunResult result = db.command(as_e2e(step.args), "step" + std::to_string(k));
    EXPECT_EQ(result.exit_code, step.exit_code);
    const Strings& lines = step.exit_code == 0 ? result.out : result.err;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), step.line);
  }
  const RunResult refused =
      db.command({"confirm", "--account", "222-2", "--printed", "801", "--user", "NADIE"}, "nadie");
  EXPECT_EQ(refused.exit_code, 2);
  // Only the last step was given a journal file, so it holds one register event, that of the
  // successful confirm.
  const std::vector<Event> journaled = events_named(read_journal(db.path("confirm.jsonl")), "register");
  ASSERT_EQ(journaled.size(), 1u);
  EXPECT_EQ(journaled[0]["command"], "confirm");
  EXPECT_EQ(journaled[0]["ok"], "true");
  EXPECT_EQ(register_rows(db), (std::map<std::string, std::string>{
                                   {"222-2/800", "IM A0"}, {"222-2/801", "DA A1"}, {"111-1/700", "IM M0"}}));
  EXPECT_EQ(db.value("SELECT REVISADO FROM RCH WHERE NUMERO = 800"), "1");
  EXPECT_EQ(movement(db, "A0"), "1 800");
  EXPECT_EQ(movement(db, "A1"), " ") << "pending again, with no check number";

  // A1 was set back to pending when 801 was marked as spoiled. It takes the next number of its own
  // account, 802, and the new row names 801 as the one it replaces.
  const RunResult again = db.run(to_pdf({"A1"}, "again.pdf"));
  ASSERT_EQ(again.exit_code, 0) << again.err.back();
  EXPECT_EQ(pdf_checks(db.path("again.pdf")), (std::vector<PrintedCheck>{{"222-2", "802"}}));
  EXPECT_EQ(db.value("SELECT REEMPLAZA FROM RCH WHERE NUMERO = 802"), "801");
}

// A run still at work, waiting for a movement's lock, holds its taken number: confirm leaves it to
// that run, which delivers it.
TEST_P(CheckRegister, ConfirmLeavesTheTakenChecksOfARunStillAtWork) {
  CheckRunFolder db(backend());
  db.add(movements(2));
  dk71::set_database(db.database_url());
  // The test holds M1's lock so that the run takes 700 for M0 and then waits. That keeps a number
  // in the taken state while its process is alive, which is the situation confirm has to tell
  // apart from a run that has ended.
  ASSERT_EQ(dk71::lock_movement("M1"), dk71::MovementLocking::held) << dk71::error_state().error_text;
  RunOptions options{.keys = movement_keys(2), .extra = {"--lock-timeout", "20", "--confirm", "all"}};
  const pid_t pid = db.start(options);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // confirm may be tried only when the row of 700 exists. Before that it would be refused for
  // another reason, that the number is not in the register.
  while (db.value("SELECT COUNT(*) FROM RCH") != "1" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const RunResult refused =
      db.command({"confirm", "--account", "111-1", "--spoiled", "700", "--user", kUser}, "confirm");
  // Released only after confirm has answered, or the run could finish in between and 700 would no
  // longer be taken. The lock timeout of 20 seconds leaves the run time to wait for this.
  dk71::unlock_movement();
  EXPECT_EQ(refused.exit_code, 1);
  ASSERT_FALSE(refused.err.empty());
  EXPECT_EQ(refused.err.back(),
            "kmp27: confirm: cheque 700 de la cuenta 111-1 está tomado por una corrida que sigue trabajando");
  const RunResult run = db.finish(pid, options);
  EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  EXPECT_EQ(register_of(db), (Register{{700, "IM"}, {701, "IM"}}));
  EXPECT_EQ(movement(db, "M0"), "1 700");
}

// Rounds of runs over new movements of which every fourth carries a check number of its own: one
// killed while its pages are made, one killed in its delivery (while the PDF is written), one left
// to its end; then runs that settle what is left. Every movement marked printed has its check on
// exactly one delivered page, and every number has exactly one state.
TEST_P(CheckRegister, KilledRunsOverCarriedNumbersLeaveEveryPrintedCheckOnOnePage) {
  constexpr int kEachRound = 20;
  constexpr int kRounds = 6;
  CheckRunFolder db(backend());
  std::map<std::string, std::string> carried;  // movement → the number it carries
  Strings outputs;
  // Every run writes a PDF of its own and the name is remembered, because the count at the end has
  // to find a check on whichever run's page it came out. The keys are cleared in favour of
  // `pending`, so each round also picks up what an earlier one left.
  const auto pdf_run = [&](const std::string& name, Strings answers) {
    outputs.push_back(name + ".pdf");
    RunOptions options = to_pdf({}, outputs.back());
    options.keys.clear();
    options.pending = true;
    options.journal = name + ".jsonl";
    options.extra.insert(options.extra.end(), answers.begin(), answers.end());
    return options;
  };
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round adds the next twenty movements, round 0 M0 to M19 and round 1 M20 to M39.
    // carry_every_fourth gives some of them a number and notes it in `carried` for the comparison
    // at the end.
    std::vector<Movement> rows = movements(kEachRound, round * kEachRound);
    carry_every_fourth(rows, round, kEachRound, carried);
    db.add(rows);
    const RunOptions options = pdf_run("round" + std::to_string(round), {});
    const pid_t pid = db.start(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Tells when a round has got as far as it should. Rounds 0 and 3 wait for three pages, rounds
    // 1 and 4 for the preview event, and rounds 2 and 5 just for the end. The end is tested first
    // so that a run that finishes early does not keep the loop waiting until its deadline.
    const auto reached = [&] {
      const std::vector<Event> journal = read_journal(db.path(options.journal));
      if (!events_named(journal, "end").empty()) return true;
      if (round % 3 == 0) return events_named(journal, "page").size() >= 3;
      return round % 3 == 1 && !events_named(journal, "preview").empty();
    };
    while (!reached() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A run that has already ended can still be signalled without harm: its process number is not
    // reused until wait_for_exit has collected it.
    if (round % 3 != 2) ::kill(pid, SIGKILL);
    testing::wait_for_exit(pid);
    // Checked after each round and not just at the end, so that a number left with no state or
    // with two is reported for the round that caused it.
    expect_every_number_has_one_state(db, "after round " + std::to_string(round));
  }
  // Answers that none of the checks left open came out, so their movements become pending again
  // under new numbers. The run after it prints whatever is still pending, and then no row may be
  // left in the taken state.
  ASSERT_EQ(db.run(pdf_run("settling", {"--confirm-earlier", "none"})).exit_code, 0);
  ASSERT_EQ(db.run(pdf_run("last", {})).exit_code, 0);
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO <> '1'"), "0")
      << "every movement printed in the end";
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'TO'"), "0");
  expect_every_number_has_one_state(db, "at the end");

  std::map<PrintedCheck, int> pages;
  // Counts the pages of all runs together. A killed run may have left no PDF or an unreadable one,
  // and that counts as no pages.
  for (const std::string& output : outputs)
    for (const PrintedCheck& check : pdf_checks(db.path(output)).value_or(std::vector<PrintedCheck>{}))
      ++pages[check];
  int carried_on_paper = 0;
  for (int n = 0; n < kRounds * kEachRound; ++n) {
    const std::string key = "M" + std::to_string(n);
    const std::string number = db.value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?", {key});
    const PrintedCheck check{"111-1", number};
    // pages[check] gives 0 for a check that is on no page, so the comparison catches both a
    // payment marked as printed that never came out and a number that came out twice.
    EXPECT_EQ(pages[check], 1) << key << " holds check " << number;
    if (const auto own = carried.find(key); own != carried.end()) {
      // The carried text is turned into a number for the query because the register stores numbers
      // without leading zeros.
      const std::string state =
          db.value("SELECT ESTADO FROM RCH WHERE NUMERO = ?", {std::stoll(own->second)});
      EXPECT_TRUE(state == "IM" || state == "DA")
          << key << ": its own number " << own->second << " is " << state;
      // Its own number is IM exactly when the movement still holds it. If a kill caused it to be
      // spoiled, the row says DA and the movement must have been printed under a different number
      // from the counter.
      EXPECT_EQ(state == "IM", number == own->second) << key;
      carried_on_paper += number == own->second;
    }
  }
  // Without this the checks on carried numbers could all pass by way of the spoiled branch, with
  // none of those numbers ever printed.
  EXPECT_GT(carried_on_paper, 0) << "some carried numbers reached paper as themselves";
  const RunResult gaps =
      db.command({"register", "--account", "111-1", "--gaps", "--format", "csv", "--user", kUser}, "gaps");
  ASSERT_EQ(gaps.exit_code, 0);
  EXPECT_EQ(gaps.out.size(), 1u) << "no number without a state, none taken: the carried numbers, far past "
                                    "the counter, leave no gap";
}

// The commands, each with what it leaves and what it refuses, then the gaps and the positive-pay
// file of that history.
TEST_P(CheckRegister, VoidSpoilReissueTheirRefusalsAndWhatTheyLeave) {
  CheckRunFolder db(backend());
  db.add(movements(3));
  ASSERT_EQ(db.run({.keys = movement_keys(3), .extra = {"--confirm", "all"}}).exit_code, 0);
  const auto as_e2e = [](Strings args) {
    args.insert(args.end(), {"--user", kUser});
    return args;
  };
  struct Step {
    Strings args;
    int exit_code;
    std::string line;  // stdout's on success, stderr's otherwise
  };
  // The steps run in order on one register that starts with 700 to 702 printed. Spoiling 703-705
  // moves the next number to 706, which is why 704 is then refused as already recorded and 708-709
  // as leaving 706 and 707 without a state. The refused steps must change nothing, as the register
  // read afterwards shows.
  const Step steps[] = {
      {{"void", "700", "--account", "111-1", "--reason", "extraviado"},
       0,
       "kmp27: void: cheque 700 de la cuenta 111-1 anulado"},
      {{"void", "700", "--account", "111-1", "--reason", "otra vez"},
       1,
       "kmp27: void: cheque 700 de la cuenta 111-1 está anulado: solo se puede anular un cheque impreso o "
       "reimpreso"},
      {{"void", "750", "--account", "111-1", "--reason", "x"},
       1,
       "kmp27: void: cheque 750 de la cuenta 111-1 no está en el registro"},
      {{"void", "701", "--account", "999-9", "--reason", "x"},
       1,
       "kmp27: void: no hay ninguna cuenta bancaria 999-9"},
      {{"void", "701", "--account", "111-1"}, 1, "kmp27: void: falta --reason"},
      {{"spoil", "703-705", "--account", "111-1", "--reason", "chequera mojada"},
       0,
       "kmp27: spoil: números 703 a 705 de la cuenta 111-1 anotados como sin usar; siguiente número 706"},
      {{"spoil", "704", "--account", "111-1", "--reason", "x"},
       1,
       "kmp27: spoil: cheque 704 de la cuenta 111-1 está sin usar: solo se pueden saltar números sin estado"},
      {{"spoil", "708-709", "--account", "111-1", "--reason", "x"},
       1,
       "kmp27: spoil: el número 708 pasa del siguiente número 706 de la cuenta 111-1: los números 706 a 707 "
       "quedarían sin estado"},
      {{"reissue", "M1", "--reason", "beneficiario cambió"},
       0,
       "kmp27: reissue: cheque 701 de la cuenta 111-1 anulado; el movimiento M1 queda pendiente y toma un "
       "número nuevo al imprimirse"},
      {{"reissue", "M1", "--reason", "x"}, 1, "kmp27: reissue: el movimiento M1 no tiene número de cheque"},
      {{"reissue", "NADA", "--reason", "x"}, 1, "kmp27: reissue: no hay ningún movimiento NADA"},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const Step& step = steps[k];
    SCOPED_TRACE(step.args.front() + " " + step.args[1]);
    const RunResult result = db.command(as_e2e(step.args), "step" + std::to_string(k));
    EXPECT_EQ(result.exit_code, step.exit_code);
    const Strings& lines = step.exit_code == 0 ? result.out : result.err;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), step.line);
  }
  // A user without the permission gets exit code 2, while a refusal for the state of the check
  // gives 1. Check 702 is printed and could be voided, so the permission is the only reason left
  // for refusing.
  const RunResult refused =
      db.command({"void", "702", "--account", "111-1", "--reason", "x", "--user", "NADIE"}, "nadie");
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(
      refused.err.back(),
      "kmp27: void: permiso negado: el usuario NADIE no puede correr el proceso KMP27ANU de la aplicación "
      "TESORERIA (anular cheques)");
  EXPECT_EQ(register_of(db),
            (Register{{700, "AN"}, {701, "AN"}, {702, "IM"}, {703, "SU"}, {704, "SU"}, {705, "SU"}}));
  EXPECT_EQ(movement(db, "M0"), "1 700") << "a voided check's movement keeps it";
  EXPECT_EQ(movement(db, "M1"), " ");

  // M1 is the only movement still pending, since the voided 700 keeps its movement. It takes 706,
  // the number after the spoiled ones, and replaces 701.
  ASSERT_EQ(db.run({.pending = true, .extra = {"--confirm", "all"}, .journal = "again.jsonl"}).exit_code, 0);
  EXPECT_EQ(register_of(db)[706], "IM replaces 701");

  // A number that lost its row, as a hand-made change would leave it.
  testing::around_guard(db, "RCH", [&] { db.exec("DELETE FROM RCH WHERE NUMERO = 702"); });
  // With the row of 702 gone, a number below the counter has no state. The gaps listing reports it
  // on its third line, after the account and the column titles; the spoiled 703 to 705 are
  // recorded and so are no gaps.
  const RunResult gaps = db.command(as_e2e({"register", "--account", "111-1", "--gaps"}), "gaps");
  ASSERT_EQ(gaps.exit_code, 0);
  ASSERT_EQ(gaps.out.size(), 3u);
  EXPECT_EQ(gaps.out[0], "Cuenta 111-1 (banco 0001, CTE): números 700 a 706, siguiente 707");
  EXPECT_TRUE(gaps.out[2].starts_with("702          (sin estado)")) << gaps.out[2];
  const RunResult all = db.command(as_e2e({"register", "--account", "111-1"}), "all");
  ASSERT_EQ(all.exit_code, 0);
  ASSERT_EQ(all.out.size(), 9u) << "the header, the column titles, 700, 701, the gap 702, 703 to 706";
  // Index 3 is the line of 701, after the account, the titles and 700. The replacement is stored
  // on the row of 706, so the listing has to look it up to show it beside the older number.
  EXPECT_NE(all.out[3].find("reemplazado por 706"), std::string::npos) << all.out[3];

  const std::string today = local_day();
  const RunResult pay = db.command(
      as_e2e({"positive-pay", "--account", "111-1", "--from", today, "--to", today, "--output", "pay.csv"}),
      "pay");
  ASSERT_EQ(pay.exit_code, 0) << (pay.err.empty() ? "" : pay.err.back());
  // 702 is absent because its row was deleted above, and the file is built from the register. 701
  // and 706 show the same 101.00, as both were printed for M1, the first now voided and the second
  // issued.
  EXPECT_EQ(kmp27::testing::read_lines(db.path("pay.csv")),
            (Strings{"cuenta,numero_cheque,fecha_emision,valor,beneficiario,estado\r",
                     "111-1,700,2024-03-01,100.00,PROVEEDOR UNO,anulado\r",
                     "111-1,701,2024-03-01,101.00,PROVEEDOR UNO,anulado\r",
                     "111-1,703," + today + ",0.00,,anulado\r", "111-1,704," + today + ",0.00,,anulado\r",
                     "111-1,705," + today + ",0.00,,anulado\r",
                     "111-1,706,2024-03-01,101.00,PROVEEDOR UNO,emitido\r"}))
      << "everything the register recorded today, each check with the date printed on it";
}

}  // namespace
}  // namespace kmp27::e2e
