// How each command and run ends when something after its work fails, on both backends: the exit
// code, the one line that says why on stderr, what reached the paper (the PDF read back, the page
// images) and the register's rows before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "check_run_fixture.h"
#include "support/cups_server.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using Strings = std::vector<std::string>;
// Number → state code, for the account 0001/CTE/111-1.
using Register = std::map<int, std::string>;

Register register_of(CheckRunFolder& db) {
  Register out;
  for (int number = kFirstCheck; number < kFirstCheck + 10; ++number)
    if (const std::string state =
            db.value("SELECT ESTADO FROM RCH WHERE CUENTA = '111-1' AND NUMERO = ?", {std::int64_t{number}});
        !state.empty())
      out[number] = state;
  return out;
}

std::vector<Movement> movements(int count) {
  std::vector<Movement> out;
  for (int n = 0; n < count; ++n) out.push_back({.key = "M" + std::to_string(n), .value = 100.0 + n});
  return out;
}

std::size_t count_of(const Strings& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A device that refuses every write with ENOSPC, made in the test's folder: /dev/full's numbers.
std::string full_device(const CheckRunFolder& db) {
  const std::string device = db.path("full");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) return device;
  struct stat info {};
  return ::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode) ? "/dev/full" : "";
}

// Every UPDATE of the register fails with the database's own error, as a register that another
// program has locked against changes would.
void refuse_register_updates(CheckRunFolder& db) {
  if (db.is_postgres()) {
    db.exec(
        "CREATE FUNCTION registro_cerrado() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'registro cerrado'; END $$");
    db.exec("CREATE TRIGGER cerrado BEFORE UPDATE ON RCH FOR EACH ROW EXECUTE FUNCTION registro_cerrado()");
  } else {
    db.exec("CREATE TRIGGER cerrado BEFORE UPDATE ON RCH BEGIN SELECT RAISE(ABORT, 'registro cerrado'); END");
  }
}

// The register's delivery update (taken to printed) fails on the first connection that makes it,
// and on that connection for good, as a session broken without saying so would; any other
// connection makes it. SQLite: a connection that changed nothing yet is a new one
// (total_changes() counts this connection's changes); PostgreSQL: the first session's id, kept in a
// sequence, which no rollback undoes.
void refuse_delivery_on_first_connection(CheckRunFolder& db) {
  if (db.is_postgres()) {
    db.exec("CREATE SEQUENCE sesion_cerrada MINVALUE 0 START 0");
    db.exec(
        "CREATE FUNCTION registro_una_vez() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF OLD.ESTADO = 'TO' AND NEW.ESTADO = 'IM' AND "
        "(SELECT last_value FROM sesion_cerrada) IN (0, pg_backend_pid()) THEN "
        "PERFORM setval('sesion_cerrada', pg_backend_pid()); RAISE EXCEPTION 'registro cerrado'; "
        "END IF; RETURN NEW; END $$");
    db.exec("CREATE TRIGGER cerrado BEFORE UPDATE ON RCH FOR EACH ROW EXECUTE FUNCTION registro_una_vez()");
  } else {
    db.exec(
        "CREATE TRIGGER cerrado BEFORE UPDATE ON RCH WHEN OLD.ESTADO = 'TO' AND NEW.ESTADO = 'IM' AND "
        "total_changes() > 0 BEGIN SELECT RAISE(ABORT, 'registro cerrado'); END");
  }
}

void open_register_updates(CheckRunFolder& db) {
  db.exec(db.is_postgres() ? "DROP TRIGGER cerrado ON RCH" : "DROP TRIGGER cerrado");
}

// The files left in the folder of the runs' delivery notes beside a SQLite database.
std::size_t delivery_notes(const CheckRunFolder& db) {
  const std::filesystem::path folder = db.path(db.database() + ".deliveries");
  if (!std::filesystem::exists(folder)) return 0;
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// The words of a PDF's pages, one text per page; nothing when pdftotext cannot read it.
Strings pdf_pages(const std::string& pdf) {
  Strings pages;
  const std::optional<std::string> info = testing::tool_output({"pdfinfo", pdf});
  std::smatch match;
  if (!info || !std::regex_search(*info, match, std::regex(R"(Pages:\s+(\d+))"))) return pages;
  for (int page = 1; page <= std::stoi(match[1]); ++page)
    pages.push_back(
        testing::tool_output({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"})
            .value_or(""));
  return pages;
}

// The check number each page of the PDF prints beside "Cheque Nro:".
Strings pdf_check_numbers(const std::string& pdf) {
  Strings numbers;
  for (const std::string& page : pdf_pages(pdf)) {
    std::smatch match;
    numbers.push_back(std::regex_search(page, match, std::regex(R"(Cheque Nro:\s*(\d+))")) ? match.str(1)
                                                                                           : "");
  }
  return numbers;
}

class RunEndings : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, RunEndings, test::kBothBackends, test::backend_name);

// A journal that cannot be written vouches for nothing: every command that takes one exits 5 when
// it would have exited 0 or 2, after doing its work; a command refused on its own ground keeps 1.
TEST_P(RunEndings, EveryCommandWhoseJournalCannotBeWrittenExitsFive) {
  CheckRunFolder db(backend());
  db.add(movements(2));
  ASSERT_EQ(db.run({.keys = movement_keys(2), .extra = {"--confirm", "all"}}).exit_code, 0);
  const std::string full = full_device(db);
  if (full.empty()) GTEST_SKIP() << "no device that refuses writes can be made here";
  const std::string told = "kmp27: --journal: no se puede escribir " + full + ": No space left on device";
  const Strings period = {"--account", "111-1", "--from", "2024-01-01", "--to", "2024-12-31"};
  struct Case {
    const char* name;
    Strings args;
    int exit_code;
    Register after;  // the register once the command has run
  };
  const Case cases[] = {
      {"void",
       {"void", "700", "--account", "111-1", "--reason", "extraviado"},
       5,
       {{700, "AN"}, {701, "IM"}}},
      {"spoil",
       {"spoil", "702-703", "--account", "111-1", "--reason", "chequera mojada"},
       5,
       {{700, "AN"}, {701, "IM"}, {702, "SU"}, {703, "SU"}}},
      {"reissue",
       {"reissue", "M1", "--reason", "otro valor"},
       5,
       {{700, "AN"}, {701, "AN"}, {702, "SU"}, {703, "SU"}}},
      {"register",
       {"register", "--account", "111-1"},
       5,
       {{700, "AN"}, {701, "AN"}, {702, "SU"}, {703, "SU"}}},
      {"positive_pay",
       {"positive-pay", period[0], period[1], period[2], period[3], period[4], period[5]},
       5,
       {{700, "AN"}, {701, "AN"}, {702, "SU"}, {703, "SU"}}},
      {"permission_refused",
       {"void", "701", "--account", "111-1", "--reason", "x", "--user", "NADIE"},
       5,
       {{700, "AN"}, {701, "AN"}, {702, "SU"}, {703, "SU"}}},
      {"refused_on_its_own_ground",
       {"void", "750", "--account", "111-1", "--reason", "x"},
       1,
       {{700, "AN"}, {701, "AN"}, {702, "SU"}, {703, "SU"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strings args = c.args;
    if (std::ranges::find(args, "--user") == args.end()) args.insert(args.end(), {"--user", kUser});
    args.insert(args.end(), {"--journal", full});
    const RunResult result = db.command(args, c.name);
    EXPECT_EQ(result.exit_code, c.exit_code) << (result.err.empty() ? "" : result.err.back());
    EXPECT_EQ(count_of(result.err, told), 1u);
    EXPECT_EQ(register_of(db), c.after);
  }
  EXPECT_EQ(db.value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M1'"), "/")
      << "the reissue was done";
  // The same command with a journal it can write ends as it always did.
  const RunResult written = db.command(
      {"register", "--account", "111-1", "--user", kUser, "--journal", db.path("r.jsonl")}, "written");
  EXPECT_EQ(written.exit_code, 0);
  EXPECT_TRUE(written.err.empty()) << written.err.front();
}

// The pages are out, but the register refuses to say so: after the stop message, whatever the
// answer, the run does not end as a success, and it names the checks it leaves taken.
TEST_P(RunEndings, ARegisterThatCannotRecordTheDeliveryEndsTheRunNamingTheChecksLeftTaken) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfinfo", "pdftotext");
  struct Case {
    const char* name;
    RunOptions run;
    int exit_code;
    std::string line;  // the line before the summary
    Strings pdf;       // the check numbers the PDF prints, page by page
    int pages_exported;
    bool reprint = false;  // of the three, printed and confirmed before the register closed
  };
  const Register taken = {{700, "TO"}, {701, "TO"}, {702, "TO"}};
  const std::string left_taken =
      "kmp27: run: CHEQUES ENTREGADOS SIN REGISTRAR, QUEDAN TOMADOS: 111-1 700-702";
  const std::string stop_text =
      "kmp27: el usuario terminó el programa en el mensaje de alto \"ERROR AL ACTUALIZAR RCH ";
  const Case cases[] = {
      {"pdf_printed_and_continued",
       {.keys = movement_keys(3),
        .extra = {"--printer", "PDF"},
        .output = "c.pdf",
        .destination = "Disco",
        .preview = "print"},
       4,
       left_taken,
       {"700", "701", "702"},
       0},
      {"pages_exported_and_continued", {.keys = movement_keys(3)}, 4, left_taken, {}, 3},
      {"pdf_printed_and_ended",
       {.keys = movement_keys(3),
        .extra = {"--printer", "PDF"},
        .on_stop = "end",
        .output = "c.pdf",
        .destination = "Disco",
        .preview = "print"},
       3,
       stop_text,
       {"700", "701", "702"},
       0},
      {"reprinted_and_continued",
       {.keys = movement_keys(3),
        .extra = {"--reprint", "--printer", "PDF"},
        .output = "c.pdf",
        .destination = "Disco",
        .preview = "print"},
       4,
       "kmp27: run: CHEQUES REIMPRESOS SIN REGISTRAR: 111-1 700-702",
       {"700", "701", "702"},
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(backend());
    db.add(movements(3));
    if (c.reprint) {
      ASSERT_EQ(db.run({.keys = movement_keys(3),
                        .extra = {"--confirm", "all"},
                        .output = "first",
                        .journal = "first.jsonl"})
                    .exit_code,
                0);
    }
    const Register before = register_of(db);
    const Register printed = {{700, "IM"}, {701, "IM"}, {702, "IM"}};
    EXPECT_EQ(before, c.reprint ? printed : Register{});
    refuse_register_updates(db);
    const RunResult run = db.run(c.run);
    EXPECT_EQ(run.exit_code, c.exit_code);
    ASSERT_GE(run.err.size(), 2u);
    if (c.exit_code == 3) {
      EXPECT_TRUE(run.err.back().starts_with(c.line)) << run.err.back();
      EXPECT_EQ(run.journal.back().name(), "stop");
    } else {
      EXPECT_EQ(run.err[run.err.size() - 2], c.line);
      EXPECT_EQ(run.err.back(),
                "kmp27: run: 3 seleccionados, 3 impresos, 0 no entregados, 0 con mensaje, 0 no encontrados, "
                "0 sin cheque por su forma de pago, 0 sin tercero, 0 de otra compañía, 0 sin preparar")
          << "the pages were delivered";
    }
    const std::vector<Event> stops = events_named(run.journal, "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0]["text"].starts_with("ERROR AL ACTUALIZAR RCH ")) << stops[0]["text"];
    EXPECT_NE(stops[0]["text"].find("registro cerrado"), std::string::npos) << stops[0]["text"];
    if (!c.pdf.empty()) {
      EXPECT_EQ(pdf_check_numbers(db.path("c.pdf")), c.pdf);
    }
    EXPECT_EQ(printed_checks(db, "base").size(), static_cast<std::size_t>(c.pages_exported));
    EXPECT_EQ(register_of(db), c.reprint ? before : taken);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO = '1'"), "3");
  }
}

// The pages are out and the register's write fails: the run tries once more on a new connection.
// Where that records them, the run ends as a clean one; where it fails too, the run ends 4 naming
// them, and the next run lists them as delivered and not recorded (SQLite: the run's note beside
// the database says so), or with their delivery unknown (PostgreSQL: no note another machine could
// read), never as not delivered.
TEST_P(RunEndings, ARegisterWriteThatFailsAfterDeliveryIsTriedOnceMoreAndNeverToldAsUndelivered) {
  struct Case {
    const char* name;
    bool fails_once;
    int exit_code;
    Register after;
  };
  const Case cases[] = {
      {"fails_once", true, 0, {{700, "IM"}, {701, "IM"}, {702, "IM"}}},
      {"fails_always", false, 4, {{700, "TO"}, {701, "TO"}, {702, "TO"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(backend());
    db.add(movements(3));
    if (c.fails_once)
      refuse_delivery_on_first_connection(db);
    else
      refuse_register_updates(db);
    const RunResult run = db.run({.keys = movement_keys(3)});
    EXPECT_EQ(run.exit_code, c.exit_code);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.back(),
              "kmp27: run: 3 seleccionados, 3 impresos, 0 no entregados, 0 con mensaje, 0 no encontrados, 0 "
              "sin cheque por su forma de pago, 0 sin tercero, 0 de otra compañía, 0 sin preparar");
    EXPECT_EQ(events_named(run.journal, "stop").size(), c.fails_once ? 0u : 1u);
    EXPECT_EQ(printed_checks(db, "base").size(), 3u);
    EXPECT_EQ(register_of(db), c.after);
    EXPECT_EQ(delivery_notes(db), c.fails_once || db.is_postgres() ? 0u : 1u);
    if (c.fails_once) continue;
    // The next run, with the register open again, asks about them.
    open_register_updates(db);
    const RunResult next = db.run({.extra = {"--confirm-earlier", "all"}, .journal = "next.jsonl"});
    EXPECT_EQ(next.exit_code, 0) << (next.err.empty() ? "" : next.err.back());
    const std::string note = db.is_postgres()
                                 ? "(tomado: entrega desconocida, su corrida terminó sin registrarla)"
                                 : "(entregado, sin registrar)";
    Strings listed;
    for (const std::string& line : next.err) {
      if (line.starts_with("  111-1 n.º ")) listed.push_back(line);
      EXPECT_EQ(line.find("sin entregar"), std::string::npos) << line;
    }
    ASSERT_EQ(listed.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(listed[k].starts_with("  111-1 n.º " + std::to_string(700 + k) + " ")) << listed[k];
      EXPECT_TRUE(listed[k].ends_with(note)) << listed[k];
    }
    EXPECT_EQ(register_of(db), (Register{{700, "IM"}, {701, "IM"}, {702, "IM"}}));
    EXPECT_EQ(delivery_notes(db), 0u) << "the note goes once the register holds what it said";
  }
}

// Two runs answer the question about the same earlier checks at once, one "all" and one "none":
// the answer applied first stands, and the other run is told what it found, in one message, and
// journals that its answer settled nothing.
TEST_P(RunEndings, ASettlingAnswerThatAnotherRunGaveFirstIsToldWithTheStateItFound) {
  CheckRunFolder db(backend());
  db.add(movements(3));
  refuse_register_updates(db);
  ASSERT_EQ(db.run({.keys = movement_keys(3)}).exit_code, 4);
  open_register_updates(db);
  ASSERT_EQ(register_of(db), (Register{{700, "TO"}, {701, "TO"}, {702, "TO"}}));
  // Held by the test until both runs have asked: neither can settle before the other has listed.
  db.exec(db.is_postgres() ? "BEGIN" : "BEGIN IMMEDIATE");
  if (db.is_postgres()) db.value("SELECT NUMERO FROM RCH ORDER BY NUMERO FOR UPDATE");
  const RunOptions all{.extra = {"--confirm-earlier", "all"}, .journal = "all.jsonl"};
  const RunOptions none{.extra = {"--confirm-earlier", "none"}, .journal = "none.jsonl"};
  const pid_t first = db.start(all);
  const pid_t second = db.start(none);
  const auto asked = [&](const RunOptions& options) {
    std::ifstream journal(db.path(options.journal));
    const std::string text((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    return text.find("\"event\":\"confirm\"") != std::string::npos;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((!asked(all) || !asked(none)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  db.exec("COMMIT");
  const RunResult results[] = {db.finish(first, all), db.finish(second, none)};
  const Register after = register_of(db);
  ASSERT_EQ(after.size(), 3u);
  const std::string state = after.begin()->second;
  for (const auto& [number, code] : after) EXPECT_EQ(code, state) << number << " settled by one answer";
  ASSERT_TRUE(state == "IM" || state == "DA") << state;
  const std::size_t winner = state == "IM" ? 0 : 1;
  for (std::size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r == 0 ? "all" : "none");
    EXPECT_EQ(results[r].exit_code, 0);
    const std::vector<Event> settled = events_named(results[r].journal, "settled");
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0]["applied"], r == winner ? "3" : "0");
    EXPECT_EQ(settled[0]["settled_before"], r == winner ? "0" : "3");
    Strings told;
    for (const Event& message : events_named(results[r].journal, "message")) told.push_back(message["text"]);
    if (r == winner) {
      EXPECT_EQ(told, Strings{});
    } else {
      EXPECT_EQ(told, Strings{std::string("CHEQUES 111-1 700-702 YA CONFIRMADOS POR OTRA CORRIDA: ") +
                              (state == "IM" ? "impreso" : "dañado")});
    }
  }
}

// A queue that refuses the job (a queue the server does not have is refused before any number): the
// run says so as its reason and counts the page as not delivered; its check number is given back and
// nothing reaches any other queue.
TEST_P(RunEndings, APrintThatCannotBeDeliveredIsCountedApartAndSaysWhy) {
  KMP27_NEED_TOOLS("cups cups-client", "cupsd", "lpadmin", "cupsreject");
  kmp27::testing::CupsServer cups;
  ASSERT_EQ(cups.start(), "");
  ASSERT_TRUE(cups.add_queue("oficina", true));
  ASSERT_TRUE(cups.add_queue("cerrada", true));
  ASSERT_EQ(kmp27::testing::run_tool({"cupsreject", "cerrada"}), 0);
  CheckRunFolder db(backend());
  db.add(movements(1));
  EXPECT_EQ(register_of(db), Register{});
  const RunResult run = db.run({.keys = movement_keys(1),
                                .destination = "Impresora",
                                .preview = "print",
                                .settings = {"PRINTER=cerrada"}});
  EXPECT_EQ(run.exit_code, 4);
  ASSERT_GE(run.err.size(), 3u);
  EXPECT_TRUE(run.err[run.err.size() - 3].starts_with("kmp27: run: NO SE PUDO IMPRIMIR EN cerrada"))
      << run.err[run.err.size() - 3];
  EXPECT_EQ(run.err[run.err.size() - 2], "kmp27: run: CHEQUES NO ENTREGADOS, NÚMEROS DEVUELTOS: 111-1 700");
  EXPECT_EQ(run.err.back(),
            "kmp27: run: 1 seleccionado, 0 impresos, 1 no entregado (números devueltos: 111-1 700), 0 con "
            "mensaje, 0 no encontrados, 0 sin cheque por su forma de pago, 0 sin tercero, 0 de otra "
            "compañía, 0 sin preparar");
  const std::vector<Event> prints = events_named(run.journal, "print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["device"], "cerrada");
  EXPECT_EQ(prints[0]["ok"], "false");
  EXPECT_EQ(register_of(db), Register{});
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "700");
  EXPECT_FALSE(std::filesystem::exists(cups.output_of("oficina"))) << "nothing reached another queue";
  EXPECT_FALSE(db.exists("base.pdf"));
}

}  // namespace
}  // namespace kmp27::e2e
