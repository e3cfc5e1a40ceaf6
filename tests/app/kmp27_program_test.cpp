// The kmp27 program end to end: the real binary, real database files, one line on stderr for
// every refusal.
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "../host/wmf/wmf_fixture.h"
#include "support/full_disks.h"
#include "support/journal_lines.h"
#include "support/kmp27_process.h"
#include "support/temp_folder.h"
#include "support/tools.h"
#include "wmf/wmf_writer.h"

namespace {

using kmp27::testing::read_all;
using kmp27::testing::read_lines;
using kmp27::testing::TempFolder;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::vector<std::string> err;
};

Outcome kmp27(const TempFolder& folder, const std::vector<std::string>& args,
              const std::vector<std::string>& settings = {}, const std::vector<std::string>& launcher = {}) {
  const std::string out_file = folder / ".stdout", err_file = folder / ".stderr";
  Outcome outcome;
  outcome.exit_code = kmp27::testing::wait_for_exit(
      kmp27::testing::spawn_kmp27(folder.path(), args, out_file, err_file, settings, launcher));
  outcome.out = read_all(out_file);
  outcome.err = read_lines(err_file);
  return outcome;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome init = kmp27(folder, {"init-db", "--db", "demo.sqlite", "--demo"});
    ASSERT_EQ(init.exit_code, 0) << (init.err.empty() ? "" : init.err.front());
  }
  TempFolder folder;
};

TEST_F(Program, InitDbWritesTheDemoAndCanRunAgain) {
  const Outcome again = kmp27(
      folder, {"init-db", "--db", "sqlite:demo.sqlite", "--demo", "--replace-demo", "--movements", "3"});
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(
      again.out,
      "kmp27: init-db: tablas listas en sqlite:demo.sqlite; compañía de demostración escrita (el usuario " +
          std::string(getpwuid(geteuid())->pw_name) +
          " y DEMO pueden correr KMP27); 3 movimientos añadidos\n");
  EXPECT_TRUE(again.err.empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "logo.bmp"));
  const Outcome schema_only = kmp27(folder, {"init-db", "--db", "demo.sqlite"});
  EXPECT_EQ(schema_only.exit_code, 0);
  EXPECT_EQ(schema_only.out, "kmp27: init-db: tablas listas en demo.sqlite\n");
}

TEST_F(Program, GoodCommandLinesRunTheChecksToTheirEnd) {
  std::ofstream(folder / "keys.txt") << "CE-0001\r\n\r\nCE-0002  \n";
  const std::vector<std::vector<std::string>> good = {
      {"run", "--db", "demo.sqlite", "--pending", "--destination", "MetaFile", "--output", "cheques",
       "--journal", "run.jsonl"},
      {"run", "--db", "demo.sqlite", "--keys-file", "keys.txt", "--ui", "console", "--user", "DEMO"},
      {"run", "--db", "demo.sqlite", "CE-0003", "CE-0001", "--company", "01", "--reprint", "--font", "Arial",
       "--font-size", "10", "--lock-timeout", "2"},
  };
  for (const auto& args : good) {
    const Outcome run = kmp27(folder, args);
    EXPECT_EQ(run.exit_code, 0) << args[3] << (run.err.empty() ? "" : ": " + run.err.back());
    EXPECT_EQ(run.out, "");
  }
  const std::string journal = kmp27::testing::unstamped_text(read_all(folder / "run.jsonl"));
  EXPECT_TRUE(journal.ends_with("{\"event\":\"end\",\"response\":1}\n")) << journal;
  EXPECT_EQ(journal.find("password"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder / "cheques.wpl"));
}

// A journal that loses an event ends the run with its own code, whatever the run's own ending
// (a refusal, a print that is not delivered), and says so once. The reprints print again each
// time, on a queue of a print server that is not there.
TEST_F(Program, AJournalThatCannotBeWrittenEndsTheRunWithFive) {
  struct Case {
    const char* name;
    std::string journal;
    std::string user;
    bool print;
    int exit_code;
  };
  const Case cases[] = {
      {"written", "run.jsonl", "DEMO", false, 0},
      {"device_full", "/dev/full", "DEMO", false, 5},
      {"refused_and_device_full", "/dev/full", "NADIE", false, 5},
      {"refused_and_written", "run.jsonl", "NADIE", false, 2},
      {"undelivered_and_written", "run.jsonl", "DEMO", true, 4},
      {"undelivered_and_device_full", "/dev/full", "DEMO", true, 5},
  };
  const std::string told = "kmp27: --journal: no se puede escribir /dev/full: No space left on device";
  const std::vector<std::string> no_print_server = {"PRINTER=kmp27-no-queue",
                                                    "CUPS_SERVER=" + folder / "no-cups.sock"};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run",  "--db", "demo.sqlite", "CE-0002",   "--user",
                                     c.user, "--ui", "console",     "--journal", c.journal};
    if (c.print) args.insert(args.end(), {"--reprint", "--destination", "Impresora", "--preview", "print"});
    const Outcome run = kmp27(folder, args, c.print ? no_print_server : std::vector<std::string>{});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), told), c.exit_code == 5 ? 1 : 0) << c.name;
  }
}

// The one number a SQLite statement gives, or -1.
int count_in(const std::string& database, const std::string& sql) {
  sqlite3* handle = nullptr;
  sqlite3_stmt* statement = nullptr;
  int count = -1;
  if (sqlite3_open(database.c_str(), &handle) == SQLITE_OK &&
      sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    count = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  return count;
}

// A database that refuses what init-db writes into it, the movements it adds or a numbered
// movement it takes over into the check register: one line, exit 1, and none of it written.
TEST_F(Program, InitDbThatTheDatabaseRefusesExitsOne) {
  const struct {
    const char* name;
    std::string arrange;
    std::vector<std::string> args;
    std::string written;  // counts what init-db would have written
  } cases[] = {
      {"movements_added",
       "CREATE TRIGGER closed BEFORE INSERT ON MBC BEGIN SELECT RAISE(ABORT, 'libro cerrado'); END",
       {"--movements", "3"},
       "SELECT COUNT(*) FROM MBC WHERE CNSMBC LIKE 'GEN%'"},
      {"numbered_movement_taken_over",
       "UPDATE MBC SET N_CHEQUE = '9999', ESTADO = '1' WHERE CNSMBC = 'CE-0001'; CREATE TRIGGER closed "
       "BEFORE INSERT ON "
       "RCH "
       "BEGIN SELECT RAISE(ABORT, 'libro cerrado'); END",
       {},
       "SELECT COUNT(*) FROM RCH WHERE NUMERO = 9999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string database = std::string(c.name) + ".sqlite";
    ASSERT_EQ(kmp27(folder, {"init-db", "--db", database, "--demo"}).exit_code, 0);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open((folder / database).c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, c.arrange.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    std::vector<std::string> args = {"init-db", "--db", database};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome init = kmp27(folder, args);
    EXPECT_EQ(init.exit_code, 1);
    ASSERT_EQ(init.err.size(), 1u);
    EXPECT_TRUE(init.err.front().starts_with("kmp27: init-db: " + database + ": ")) << init.err.front();
    EXPECT_NE(init.err.front().find("libro cerrado"), std::string::npos) << init.err.front();
    EXPECT_EQ(init.out, "");
    EXPECT_EQ(count_in(folder / database, c.written), 0);
  }
}

// The demo's CE-0010 holds 000457 from before the register, never printed: a delivery that fails
// gives it back to its movement as it was, and the counter's numbers back to the counter.
TEST_F(Program, TheDemosCarriedNumberGoesBackToItsMovementWhenItsDeliveryFails) {
  std::ofstream(folder / "afile") << "";
  EXPECT_EQ(count_in(folder / "demo.sqlite", "SELECT COUNT(*) FROM RCH"), 0) << "init-db took over nothing";
  const Outcome run = kmp27(folder, {"run", "--db", "demo.sqlite", "CE-0001", "CE-0002", "CE-0010",
                                     "--destination", "Disco", "--printer", "PDF", "--output", "afile/x.pdf",
                                     "--preview", "print", "--ui", "console", "--confirm", "all"});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(std::find(run.err.begin(), run.err.end(),
                      "Imprimir: CHEQUES NO ENTREGADOS, NÚMEROS DEVUELTOS: 110-123456-78 457, 1001-1002"),
            run.err.end())
      << read_all(folder / ".stderr");
  EXPECT_EQ(count_in(folder / "demo.sqlite", "SELECT COUNT(*) FROM RCH"), 0);
  EXPECT_EQ(count_in(folder / "demo.sqlite", "SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '110-123456-78'"),
            1001);
  EXPECT_EQ(
      count_in(folder / "demo.sqlite",
               "SELECT COUNT(*) FROM MBC WHERE CNSMBC = 'CE-0010' AND ESTADO = '' AND N_CHEQUE = '000457'"),
      1);
  EXPECT_EQ(count_in(folder / "demo.sqlite",
                     "SELECT COUNT(*) FROM MBC WHERE CNSMBC IN ('CE-0001', 'CE-0002') AND ESTADO = '' AND "
                     "N_CHEQUE = '' AND N_CBTE <> ''"),
            2);
}

TEST_F(Program, HelpGoesToStandardOutput) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"run", "--help"}}) {
    const Outcome help = kmp27(folder, args);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with("uso: kmp27 ")) << help.out;
    EXPECT_TRUE(help.err.empty());
  }
}

TEST_F(Program, VersionGoesToStandardOutput) {
  const Outcome version = kmp27(folder, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "kmp27 " KMP27_VERSION "\n");
  EXPECT_TRUE(version.err.empty());
}

// "-" names the standard streams: the keys come from the standard input, and the positive-pay file
// goes to the standard output as without --output; no file named "-" is made.
TEST_F(Program, ADashIsTheStandardInputOfTheKeysAndTheStandardOutputOfThePositivePay) {
  std::ofstream(folder / "keys.txt") << "CE-0001\r\n\r\nCE-0002  \n";
  const std::vector<std::string> from_keys_file = {"/bin/sh", "-c", "exec \"$0\" \"$@\" < keys.txt"};
  const Outcome run = kmp27(
      folder,
      {"run", "--db", "demo.sqlite", "--keys-file", "-", "--ui", "console", "--user", "DEMO", "--destination",
       "Disco", "--printer", "PDF", "--output", "c.pdf", "--preview", "print", "--confirm", "all"},
      {}, from_keys_file);
  ASSERT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  ASSERT_FALSE(run.err.empty());
  EXPECT_TRUE(run.err.back().starts_with("kmp27: run: 2 seleccionados, 2 impresos")) << run.err.back();
  const Outcome no_input =
      kmp27(folder, {"run", "--db", "demo.sqlite", "--keys-file", "-", "--ui", "console"});
  EXPECT_EQ(no_input.exit_code, 0);  // /dev/null: an empty selection
  EXPECT_TRUE(no_input.err.back().starts_with("kmp27: run: 0 seleccionados")) << no_input.err.back();

  const std::vector<std::string> pay = {"positive-pay",  "--db",   "demo.sqlite", "--account",
                                        "110-123456-78", "--from", "0001-01-01",  "--to",
                                        "9999-12-31",    "--user", "DEMO"};
  const Outcome plain = kmp27(folder, pay);
  std::vector<std::string> dash = pay;
  dash.insert(dash.end(), {"--output", "-"});
  const Outcome to_dash = kmp27(folder, dash);
  ASSERT_EQ(plain.exit_code, 0);
  ASSERT_EQ(to_dash.exit_code, 0) << (to_dash.err.empty() ? "" : to_dash.err.back());
  EXPECT_EQ(std::ranges::count(to_dash.out, '\n'), 3) << to_dash.out;  // the header and both checks
  EXPECT_EQ(to_dash.out, plain.out);
  EXPECT_TRUE(to_dash.err.empty()) << to_dash.err.front();
  EXPECT_FALSE(std::filesystem::exists(folder / "-"));
}

// The pages of a PDF and its text, as poppler reads them; 0 pages when it is no PDF.
std::pair<int, std::string> pdf_pages_and_text(const std::string& pdf) {
  const std::optional<std::string> info = kmp27::testing::tool_output({"pdfinfo", pdf});
  const std::optional<std::string> text = kmp27::testing::tool_output({"pdftotext", pdf, "-"});
  const std::size_t at = info ? info->find("\nPages:") : std::string::npos;
  if (at == std::string::npos || !text) return {0, ""};
  return {std::stoi(info->substr(at + 7)), *text};
}

// "-" is the standard output of every PDF a command writes: through a pipe into a file the PDF
// arrives whole and alone, the command's own line going to stderr, and no file named "-" is made.
// A standard output that refuses it (/dev/full) is told in one line with the command's code for an
// output not written; the run's checks are then given back, none taken.
TEST_F(Program, ADashIsTheStandardOutputOfEveryPdf) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfinfo", "pdftotext");
  ASSERT_TRUE(kmp27::testing::make_full_device(folder / "full"));
  const Outcome exported =
      kmp27(folder, {"run", "--db", "demo.sqlite", "CE-0001", "CE-0002", "--reprint", "--destination",
                     "MetaFile", "--output", "page", "--ui", "console", "--user", "DEMO"});
  ASSERT_EQ(exported.exit_code, 0) << (exported.err.empty() ? "" : exported.err.back());
  const std::string full = "no se puede escribir la salida estándar: No space left on device";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int pages;
    const char* text;
    const char* told;  // the last line on stderr when the PDF went whole
    int full_code;
    std::string full_told;  // the one line (the run: among its lines) when it could not go
  };
  const Case cases[] = {
      {"run",
       {"run", "--db", "demo.sqlite", "--pending", "--ui", "console", "--user", "DEMO", "--destination",
        "Disco", "--printer", "PDF", "--output", "-", "--preview", "print", "--confirm", "all"},
       8,
       "Cheque Nro: 1001",
       "kmp27: run: 12 seleccionados, 8 impresos, 0 no entregados, 0 con mensaje, 0 no encontrados, 3 sin "
       "cheque "
       "por su forma de pago, 1 sin tercero, 0 de otra compañía, 0 sin preparar",
       4,
       "kmp27: run: NO SE PUDO IMPRIMIR EN PDF: " + full},
      {"voucher",
       {"voucher", "CE-0001", "CE-0002", "--db", "demo.sqlite", "--user", "DEMO", "--output", "-"},
       2,
       "COMPROBANTE DE EGRESO Nro. 1",
       "kmp27: voucher: 2 comprobantes, 2 páginas en la salida estándar",
       1,
       "kmp27: voucher: " + full},
      {"align",
       {"align", "--printer", "PDF", "--db", "demo.sqlite", "--output", "-"},
       2,
       "HOJA DE ALINEACIÓN — PDF",
       "kmp27: align: página de alineación impresa en PDF, en la salida estándar",
       4,
       "Imprimir: NO SE PUDO IMPRIMIR EN PDF: " + full},
      {"render",
       {"render", "page001.wmf", "page002.wmf", "--pdf", "-"},
       2,
       "Cheque Nro:",
       "kmp27: render: 2 páginas en la salida estándar",
       1,
       "kmp27: render: " + full},
  };
  const std::string database = folder / "demo.sqlite";
  const std::string rows = "SELECT COUNT(*) FROM RCH",
                    printed = "SELECT COUNT(*) FROM MBC WHERE ESTADO = '1'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int rows_before = count_in(database, rows), printed_before = count_in(database, printed);
    const Outcome refused = kmp27(folder, c.args, {}, {"/bin/sh", "-c", "exec \"$0\" \"$@\" > full"});
    EXPECT_EQ(refused.exit_code, c.full_code);
    if (std::string(c.name) == "run")
      EXPECT_NE(std::ranges::count(refused.err, c.full_told), 0) << refused.err.back();
    else
      EXPECT_EQ(refused.err, std::vector<std::string>{c.full_told});
    EXPECT_EQ(count_in(database, rows), rows_before) << "no number taken";
    EXPECT_EQ(count_in(database, printed), printed_before);

    std::filesystem::remove(folder / "out.pdf");
    const Outcome piped =
        kmp27(folder, c.args, {}, {"/bin/bash", "-c", "set -o pipefail; \"$0\" \"$@\" | cat > out.pdf"});
    ASSERT_EQ(piped.exit_code, 0) << (piped.err.empty() ? "" : piped.err.back());
    EXPECT_EQ(piped.out, "");
    ASSERT_FALSE(piped.err.empty());
    EXPECT_EQ(piped.err.back(), c.told);
    const auto [pages, text] = pdf_pages_and_text(folder / "out.pdf");
    EXPECT_EQ(pages, c.pages);
    EXPECT_NE(text.find(c.text), std::string::npos) << text.substr(0, 400);
    EXPECT_FALSE(std::filesystem::exists(folder / "-"));
  }
  EXPECT_EQ(count_in(database, printed), 8) << "the run's checks printed once they reached the file";

  // A standard output that leads to the database is refused as a file that does, and a folder of
  // PNGs has no standard output.
  const std::string before = read_all(database);
  const std::string onto_database = "kmp27: render: --pdf: /dev/stdout escribiría sobre " +
                                    std::filesystem::canonical(database).string() + ", la base de datos";
  const Outcome appended = kmp27(folder, {"render", "page001.wmf", "--pdf", "-"}, {},
                                 {"/bin/sh", "-c", "exec \"$0\" \"$@\" >> demo.sqlite"});
  EXPECT_EQ(appended.exit_code, 1);
  EXPECT_EQ(appended.err, std::vector<std::string>{onto_database});
  EXPECT_EQ(read_all(database), before);
  const Outcome pngs = kmp27(folder, {"render", "page001.wmf", "--png", "-"});
  EXPECT_EQ(pngs.exit_code, 1);
  EXPECT_EQ(pngs.err,
            std::vector<std::string>{"kmp27: render: --png necesita una carpeta: la salida estándar (-) no "
                                     "lo es; --pdf - sí la toma"});
  EXPECT_FALSE(std::filesystem::exists(folder / "-"));
}

// Two commands into one journal: the first's lines stay, and each command's first line names the
// program's version and a run id of its own.
TEST_F(Program, CommandsAppendTheirRunsToOneJournal) {
  const Outcome run = kmp27(folder, {"run", "--db", "demo.sqlite", "--pending", "--destination", "MetaFile",
                                     "--ui", "console", "--user", "DEMO", "--journal", "audit.jsonl"});
  ASSERT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  const std::size_t run_lines = read_lines(folder / "audit.jsonl").size();
  const Outcome listing = kmp27(folder, {"register", "--db", "demo.sqlite", "--account", "110-123456-78",
                                         "--user", "DEMO", "--journal", "audit.jsonl"});
  ASSERT_EQ(listing.exit_code, 0) << (listing.err.empty() ? "" : listing.err.back());
  const std::vector<std::string> lines = read_lines(folder / "audit.jsonl");
  ASSERT_GT(run_lines, 2u);
  ASSERT_GT(lines.size(), run_lines + 1);
  std::vector<std::size_t> starts;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (kmp27::testing::starts_a_run(lines[k])) starts.push_back(k);
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, run_lines}));
  const std::string version = R"(,"version":")" KMP27_VERSION R"(","run":")";
  const auto run_id = [&](const std::string& line) {
    return line.substr(line.find(version) + version.size(), 32);
  };
  EXPECT_NE(lines[0].find(version), std::string::npos) << lines[0];
  EXPECT_NE(lines[run_lines].find(version), std::string::npos) << lines[run_lines];
  EXPECT_NE(run_id(lines[0]), run_id(lines[run_lines]));
  EXPECT_TRUE(kmp27::testing::unstamped(lines[run_lines - 1]).starts_with(R"({"event":"end",)"));
  EXPECT_TRUE(kmp27::testing::unstamped(lines[run_lines]).starts_with(R"({"event":"permission",)"));
  for (const std::string& line : lines)
    EXPECT_FALSE(kmp27::testing::unstamped(line).starts_with("no time")) << line;
}

// The progress of a run of 1,242 movements with stderr on a terminal: the count redrawn in place,
// once per movement, up to the whole selection; the journal's progress events are those of the same
// run off a terminal.
TEST_F(Program, OnATerminalTheProgressIsTheCountOfMovementsOnOneLine) {
  for (const char* db : {"tty.sqlite", "file.sqlite"}) {
    const Outcome init =
        kmp27(folder, {"init-db", "--db", db, "--demo", "--replace-demo", "--movements", "1230"});
    ASSERT_EQ(init.exit_code, 0) << (init.err.empty() ? "" : init.err.front());
  }
  const auto run = [](const std::string& db) {
    return std::vector<std::string>{"run",       "--db",          db,          "--pending",
                                    "--ui",      "console",       "--user",    "DEMO",
                                    "--preview", "close",         "--on-stop", "continue",
                                    "--output",  db + "-cheques", "--journal", db + ".jsonl"};
  };
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios settings{};
  ASSERT_EQ(::tcgetattr(slave, &settings), 0);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &settings), 0);
  const std::string terminal = ::ttyname(slave);
  std::string shown;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, std::size_t(n));
  });
  const int code = kmp27::testing::wait_for_exit(
      kmp27::testing::spawn_kmp27(folder.path().string(), run("tty.sqlite"), folder / ".stdout", terminal));
  ::close(slave);  // the reader sees the end once no process holds the terminal
  reader.join();
  ::close(master);
  ASSERT_EQ(code, 0) << shown;
  const Outcome plain = kmp27(folder, run("file.sqlite"));
  ASSERT_EQ(plain.exit_code, 0);

  // Each redraw from a carriage return to the next one or to the end of its line; the movements'
  // messages come between them on lines of their own.
  std::vector<std::string> counts;
  for (std::size_t at = shown.find('\r'); at != std::string::npos; at = shown.find('\r', at + 1))
    counts.push_back(shown.substr(at + 1, shown.find_first_of("\r\n", at + 1) - at - 1));
  // Of the 1,242 movements selected (the demo's twelve pending and the 1,230 added), the count is of
  // those prepared, as the window's own percentage is: three of the demo's are refused before.
  const std::size_t selected = 1242;
  ASSERT_EQ(counts.size(), selected - 3) << shown.substr(0, 400) << shown.substr(shown.size() - 600);
  for (std::size_t n = 1; n <= counts.size(); ++n) {
    const std::string count = n < 1000 ? std::to_string(n) : "1." + std::to_string(n).substr(1);
    ASSERT_EQ(counts[n - 1],
              "Generando cheques " + count + " de 1.242 (" + std::to_string(n * 100 / selected) + " %)");
  }
  EXPECT_EQ(counts[620], "Generando cheques 621 de 1.242 (50 %)");
  EXPECT_EQ(counts[999], "Generando cheques 1.000 de 1.242 (80 %)");
  EXPECT_EQ(shown.find("Generando   Reporte"), std::string::npos) << "the window's lines on a terminal";
  EXPECT_NE(shown.find("(99 %)\nVista previa: "), std::string::npos) << shown.substr(shown.size() - 300);
  // Off a terminal the lines of the window's texts, as before.
  const auto window_lines = std::ranges::count_if(plain.err, [](const std::string& line) {
    return line.starts_with("Generando   Reporte: Generando Cheques ");
  });
  EXPECT_EQ(window_lines, 101) << plain.err.size();  // 0 % to 100 %
  EXPECT_TRUE(
      std::ranges::none_of(plain.err, [](const std::string& line) { return line.find('\r') != line.npos; }));

  const auto progress = [&](const std::string& journal) {
    std::vector<std::string> events;
    for (const std::string& line : kmp27::testing::journal_lines(folder / journal))
      if (line.starts_with(R"({"event":"progress",)")) events.push_back(line);
    return events;
  };
  EXPECT_GT(progress("tty.sqlite.jsonl").size(), 100u);
  EXPECT_EQ(progress("tty.sqlite.jsonl"), progress("file.sqlite.jsonl"));
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  std::string line;                     // the whole line, or its start when it ends with "..."
  std::vector<std::string> settings{};  // of the environment
};

// A SQLite database of another program, in the rollback journal mode such a file usually has.
void write_foreign_database(const std::string& file) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(handle, "CREATE TABLE NOTAS (TEXTO); INSERT INTO NOTAS VALUES ('x')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
}

TEST_F(Program, EveryRefusalExitsOneWithOneLine) {
  std::ofstream(folder / "empty.sqlite");
  std::ofstream(folder / "notes.txt") << "not a database\n";
  write_foreign_database(folder / "foreign.sqlite");
  const std::vector<std::string> kept_files = {"empty.sqlite", "notes.txt", "foreign.sqlite", "demo.sqlite"};
  std::vector<std::string> kept_bytes;
  for (const std::string& file : kept_files) kept_bytes.push_back(read_all(folder / file));
  const Refusal refusals[] = {
      {"bad_option",
       {"run", "--db", "demo.sqlite", "--pending", "--colour", "red"},
       "kmp27: run: opción desconocida --colour"},
      {"copies_zero",
       {"run", "--db", "demo.sqlite", "--pending", "--copies", "0"},
       "kmp27: --copies: debe ser de 1 a 999"},
      {"output_61",
       {"run", "--db", "demo.sqlite", "--pending", "--output", std::string(61, 'o')},
       "kmp27: --output: debe tener a lo sumo 60 caracteres"},
      {"key_41",
       {"run", "--db", "demo.sqlite", std::string(41, 'K')},
       "kmp27: clave 1: pasa de 40 caracteres"},
      {"no_selection",
       {"run", "--db", "demo.sqlite"},
       "kmp27: run: dé exactamente uno de CLAVE..., --keys-file ARCHIVO o --pending"},
      {"database_in_missing_folder",
       {"run", "--db", "no-folder/demo.sqlite", "--pending"},
       "kmp27: base de datos no-folder/demo.sqlite: ..."},
      {"database_empty_file",
       {"run", "--db", "empty.sqlite", "--pending"},
       "kmp27: base de datos empty.sqlite: no se puede abrir la base de datos SQLite empty.sqlite: el "
       "archivo "
       "está "
       "vacío"},
      {"database_of_another_program",
       {"run", "--db", "foreign.sqlite", "--pending"},
       "kmp27: base de datos foreign.sqlite: faltan tablas del esquema (BCO, MBC, MBCD, CIG, CIGD, IPF, "
       "GCSS, TDR, "
       "WDUM, CUE, FPF, CIGH, CPB, PRO, EPR, BCT, BCU, PERMISOS, VSV, RCH); corra kmp27 init-db"},
      {"database_not_sqlite",
       {"run", "--db", "notes.txt", "--pending"},
       "kmp27: base de datos notes.txt: la base de datos SQLite notes.txt no responde: file is not a "
       "database"},
      {"database_file_missing",
       {"run", "--db", "none.sqlite", "--pending"},
       "kmp27: base de datos none.sqlite: no se puede abrir la base de datos SQLite none.sqlite: unable to "
       "open "
       "database file"},
      {"database_scheme_unsupported",
       {"run", "--db", "mysql://ana:secreto@x/db", "--pending"},
       "kmp27: base de datos mysql:...: esquema de URL desconocido: use una ruta, sqlite:RUTA, "
       "postgresql://... o "
       "postgres://..."},
      {"init_db_scheme_unsupported",
       {"init-db", "--db", "mysql://x", "--demo"},
       "kmp27: init-db: mysql:...: esquema de URL desconocido: use una ruta, sqlite:RUTA, postgresql://... o "
       "postgres://..."},
      {"init_db_demo_over_movements",
       {"init-db", "--db", "demo.sqlite", "--demo"},
       "kmp27: init-db: demo.sqlite: la compañía 01 ya tiene 12 movimientos; --replace-demo los reemplaza "
       "con los de la demostración"},
      {"password_never_shown",
       {"run", "--db", "postgresql://ana:secreto@127.0.0.1:1/x?password=otro", "--pending"},
       "kmp27: base de datos postgresql://ana@127.0.0.1:1/x: ..."},
      {"keys_file_missing",
       {"run", "--db", "demo.sqlite", "--keys-file", "none.txt"},
       "kmp27: --keys-file: no se puede leer none.txt: No such file or directory"},
      {"journal_not_creatable",
       {"run", "--db", "demo.sqlite", "--pending", "--journal", "no/run.jsonl"},
       "kmp27: --journal: no se puede crear no/run.jsonl: No such file or directory"},
      {"qt_without_display",
       {"run", "--db", "demo.sqlite", "--pending", "--ui", "qt"},
       "kmp27: --ui qt: no hay pantalla (no están DISPLAY ni WAYLAND_DISPLAY)"},
      {"qt_display_not_answering",
       {"run", "--db", "demo.sqlite", "--pending", "--ui", "qt"},
       "kmp27: --ui qt: las ventanas no pueden arrancar: could not connect to display :987",
       {"DISPLAY=:987", "QT_QPA_PLATFORM=xcb"}},
      {"qt_answered_by_an_option",
       {"run", "--db", "demo.sqlite", "--pending", "--ui", "qt", "--preview", "print"},
       "kmp27: --preview responde a la interfaz de consola; las ventanas de Qt se responden en la pantalla "
       "(use --ui console)"},
      {"init_db_in_missing_folder",
       {"init-db", "--db", "no-folder/demo.sqlite", "--demo"},
       "kmp27: init-db: no-folder/demo.sqlite: ..."},
      {"render_missing_page",
       {"render", "none.wmf", "--png", "out"},
       "kmp27: render: no se puede leer none.wmf: No such file or directory"},
      {"render_not_a_metafile",
       {"render", "demo.sqlite", "--pdf", "out.pdf"},
       "kmp27: render: demo.sqlite: encabezado en la posición 0: ..."},
      {"render_png_folder_is_a_file",
       {"render", "demo.sqlite", "--png", "demo.sqlite"},
       "kmp27: render: no se puede crear la carpeta demo.sqlite: ..."},
      {"render_two_pages_one_png",
       {"render", "demo.sqlite", "./demo.sqlite", "--png", "out"},
       "kmp27: render: demo.sqlite y ./demo.sqlite se dibujarían los dos en demo.sqlite.png"},
      {"positive_pay_february_30",
       {"positive-pay", "--db", "demo.sqlite", "--account", "110-123456-78", "--from", "2024-02-30", "--to",
        "2024-12-31"},
       "kmp27: --from: 2024-02-30 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
      {"positive_pay_february_29_of_a_common_year",
       {"positive-pay", "--db", "demo.sqlite", "--account", "110-123456-78", "--from", "2023-02-29", "--to",
        "2024-12-31"},
       "kmp27: --from: 2023-02-29 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
      {"positive_pay_april_31",
       {"positive-pay", "--db", "demo.sqlite", "--account", "110-123456-78", "--from", "2024-01-01", "--to",
        "2024-04-31"},
       "kmp27: --to: 2024-04-31 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
      {"positive_pay_year_0",
       {"positive-pay", "--db", "demo.sqlite", "--account", "110-123456-78", "--from", "0000-01-01", "--to",
        "2024-12-31"},
       "kmp27: --from: 0000-01-01 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
      {"date_with_a_newline",
       {"positive-pay", "--db", "demo.sqlite", "--account", "110-123456-78", "--from",
        "2024-01-01\n2024-02-30", "--to", "2024-12-31"},
       "kmp27: --from: 2024-01-01<U+000A>2024-02-30 no es un día del calendario (AAAA-MM-DD, año 1 a "
       "9999)"},
      {"path_with_a_newline",
       {"run", "--db", "demo.sqlite", "--keys-file", "no\nne.txt"},
       "kmp27: --keys-file: no se puede leer no<U+000A>ne.txt: No such file or directory"},
      {"journal_with_a_newline",
       {"run", "--db", "demo.sqlite", "--pending", "--journal", "no/\r\nrun.jsonl"},
       "kmp27: --journal: no se puede crear no/<U+000D><U+000A>run.jsonl: No such file or directory"},
      {"option_with_escapes",
       {"run", "--db", "demo.sqlite", "--pending", "--col\x1B[2J\x1B[31mour\a"},
       "kmp27: run: opción desconocida --col<U+001B>[2J<U+001B>[31mour<U+0007>"},
      {"render_page_with_a_newline",
       {"render", "none\n.wmf", "--png", "out"},
       "kmp27: render: no se puede leer none<U+000A>.wmf: No such file or directory"},
      {"no_command",
       {},
       "kmp27: no se dio ninguna orden (init-db, run, render, calibrate, align, void, spoil, reissue, "
       "confirm, "
       "register, positive-pay, voucher, desk); vea kmp27 --help"},
  };
  for (const Refusal& refusal : refusals) {
    const Outcome outcome = kmp27(folder, refusal.args, refusal.settings);
    EXPECT_EQ(outcome.exit_code, 1) << refusal.name;
    ASSERT_EQ(outcome.err.size(), 1u) << refusal.name;
    const std::string& line = outcome.err.front();
    if (refusal.line.ends_with("..."))
      EXPECT_TRUE(line.starts_with(refusal.line.substr(0, refusal.line.size() - 3)))
          << refusal.name << ": " << line;
    else
      EXPECT_EQ(line, refusal.line) << refusal.name;
    EXPECT_EQ(line.find("secreto"), std::string::npos) << line;
    EXPECT_EQ(line.find("otro"), std::string::npos) << line;
    EXPECT_EQ(outcome.out, "") << refusal.name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "none.sqlite")) << "run never creates a database";
  EXPECT_FALSE(std::filesystem::exists(folder / "mysql:")) << "a URL is no file name";
  for (std::size_t i = 0; i < kept_files.size(); ++i) {
    EXPECT_EQ(read_all(folder / kept_files[i]), kept_bytes[i]) << kept_files[i] << " changed";
    if (kept_files[i] == "demo.sqlite") continue;
    for (const char* side : {"-wal", "-shm", ".locks"})
      EXPECT_FALSE(std::filesystem::exists(folder / (kept_files[i] + side))) << kept_files[i] << side;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf")) << "render leaves no PDF when a page is bad";
}

namespace fs = std::filesystem;

struct UntouchedCase {
  const char* name;
  std::vector<std::string> args;  // run in a folder holding the demo database and keys.txt
  std::string line;  // the whole line, or its start when it ends with "..."; $FOLDER: the folder's real path
  std::function<void(const TempFolder&)> arrange = {};
  std::vector<std::string> launcher = {};                         // of the refused run
  std::vector<std::string> command = {"run", "--ui", "console"};  // before `args`
};

// Each refusal before the run prints (or the command writes): exit 1, one line, and the database
// file byte for byte as it was, in a folder of its own with the demo database `demo.sqlite` and the
// keys file `keys.txt`.
void expect_untouched(const UntouchedCase& c) {
  SCOPED_TRACE(c.name);
  TempFolder folder;
  ASSERT_EQ(kmp27(folder, {"init-db", "--db", "demo.sqlite", "--demo"}).exit_code, 0);
  std::ofstream(folder / "keys.txt") << "CE-0001\n";
  if (c.arrange) c.arrange(folder);
  const std::string before = read_all(folder / "demo.sqlite");
  std::vector<std::string> args = c.command;
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Outcome outcome = kmp27(folder, args, {}, c.launcher);
  EXPECT_EQ(outcome.exit_code, 1);
  ASSERT_EQ(outcome.err.size(), 1u);
  const std::string& line = outcome.err.front();
  std::string expected = c.line;
  if (const std::size_t at = expected.find("$FOLDER"); at != std::string::npos)
    expected.replace(at, 7, fs::canonical(folder.path()).string());
  if (expected.ends_with("..."))
    EXPECT_TRUE(line.starts_with(expected.substr(0, expected.size() - 3))) << line;
  else
    EXPECT_EQ(line, expected);
  EXPECT_TRUE(read_all(folder / "demo.sqlite") == before) << "the database file changed";
}

std::string utf16_le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(ProgramRefusals, KeysTheKeyFieldCannotHoldAndFilesThatAreNoKeysFile) {
  const UntouchedCase cases[] = {
      {"key_with_nul_in_the_file",
       {"--db", "demo.sqlite", "--keys-file", "nul.txt"},
       "kmp27: nul.txt: línea 2: la clave tiene un carácter NUL",
       [](const TempFolder& f) { std::ofstream(f / "nul.txt") << std::string("CE-0001\nCE-0002\0X\n", 16); }},
      {"utf16_keys_file",
       {"--db", "demo.sqlite", "--keys-file", "utf16.txt"},
       "kmp27: --keys-file: utf16.txt está en UTF-16; debe estar en UTF-8",
       [](const TempFolder& f) { std::ofstream(f / "utf16.txt") << utf16_le("CE-0001\r\n"); }},
      {"endless_keys_file",
       {"--db", "demo.sqlite", "--keys-file", "/dev/zero"},
       "kmp27: --keys-file: /dev/zero pasa de 16 MiB (16777216 bytes), lo más que puede tener un archivo de "
       "claves"},
      {"lock_file_that_cannot_be_opened",
       {"--db", "demo.sqlite", "--pending"},
       "kmp27: base de datos demo.sqlite: no se puede abrir para escribir el archivo de bloqueos "
       "demo.sqlite.locks: Is a directory",
       [](const TempFolder& f) { fs::create_directory(f / "demo.sqlite.locks"); }},
  };
  for (const UntouchedCase& c : cases) expect_untouched(c);
}

// The user a test that runs as root runs the program as, for permissions to count: the superuser
// may write a file whatever they say.
constexpr uid_t kNobody = 65534;

// The folder and everything in it given to that user, when the test runs as root.
void give_to_nobody(const TempFolder& folder) {
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0) << std::strerror(errno);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path()))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0)
        << entry.path() << ": " << std::strerror(errno);
}

// A lock file without write permission, its folder and database the run's own.
TEST(ProgramRefusals, ReadOnlyLockFile) {
  std::vector<std::string> launcher;
  if (::geteuid() == 0) {
    KMP27_NEED_TOOLS("util-linux", "setpriv");
    launcher = {kmp27::testing::find_tool("setpriv"), "--reuid=" + std::to_string(kNobody),
                "--regid=" + std::to_string(kNobody), "--clear-groups"};
  }
  expect_untouched({"read_only_lock_file",
                    {"--db", "demo.sqlite", "--pending"},
                    "kmp27: base de datos demo.sqlite: no se puede abrir para escribir el archivo de "
                    "bloqueos demo.sqlite.locks: "
                    "Permission denied",
                    [](const TempFolder& f) {
                      std::ofstream(f / "demo.sqlite.locks");
                      fs::permissions(f / "demo.sqlite.locks", fs::perms::owner_read);
                      give_to_nobody(f);
                    },
                    launcher});
}

TEST(ProgramRefusals, NothingTheRunWritesMayBeTheDatabaseOrTheKeysFile) {
  const auto link = [](std::string target, std::string name) {
    return [=](const TempFolder& f) { fs::create_symlink(target, f / name); };
  };
  const std::string server = "postgresql://127.0.0.1:1/x";
  const UntouchedCase cases[] = {
      {"output_is_the_database",
       {"--db", "demo.sqlite", "--pending", "--destination", "Disco", "--printer", "PDF", "--output",
        "demo.sqlite"},
       "kmp27: --output: demo.sqlite escribiría sobre demo.sqlite, la base de datos"},
      {"output_pdf_links_to_the_database",
       {"--db", "sqlite:demo.sqlite", "--pending", "--printer", "PDF", "--output", "pagos"},
       "kmp27: --output: pagos.pdf escribiría sobre demo.sqlite, la base de datos",
       link("demo.sqlite", "pagos.pdf")},
      {"output_page_list_links_to_the_log_not_there_yet",
       {"--db", "demo.sqlite", "--pending", "--output", "lista"},
       "kmp27: --output: lista.wpl escribiría sobre demo.sqlite-wal, un archivo de la base de datos",
       link("demo.sqlite-wal", "lista.wpl")},
      {"output_text_file_through_a_folder_link",
       {"--db", "demo.sqlite", "--pending", "--destination", "Archivo", "--output", "aqui/demo.sqlite"},
       "kmp27: --output: aqui/demo.sqlite escribiría sobre demo.sqlite, la base de datos",
       link(".", "aqui")},
      {"output_text_file_is_the_lock_file",
       {"--db", "demo.sqlite", "--pending", "--destination", "Archivo", "--output", "demo.sqlite.locks"},
       "kmp27: --output: demo.sqlite.locks escribiría sobre demo.sqlite.locks, un archivo de la base de "
       "datos"},
      {"output_page_image_is_a_hard_link",
       {"--db", "demo.sqlite", "--pending", "--destination", "MetaFile", "--output", "hoja"},
       "kmp27: --output: hoja001.wmf escribiría sobre demo.sqlite, la base de datos",
       [](const TempFolder& f) { fs::create_hard_link(f / "demo.sqlite", f / "hoja001.wmf"); }},
      {"output_is_the_keys_file",
       {"--db", "demo.sqlite", "--keys-file", "keys.txt", "--destination", "Disco", "--output", "keys.txt"},
       "kmp27: --output: keys.txt escribiría sobre keys.txt, el archivo de claves"},
      {"journal_is_the_database",
       {"--db", "demo.sqlite", "--pending", "--journal", "demo.sqlite"},
       "kmp27: --journal: demo.sqlite escribiría sobre demo.sqlite, la base de datos"},
      {"journal_links_to_the_shared_memory",
       {"--db", "demo.sqlite", "--pending", "--journal", "run.jsonl"},
       "kmp27: --journal: run.jsonl escribiría sobre demo.sqlite-shm, un archivo de la base de datos",
       link("demo.sqlite-shm", "run.jsonl")},
      {"journal_is_the_keys_file",
       {"--db", "demo.sqlite", "--keys-file", "keys.txt", "--journal", "./keys.txt"},
       "kmp27: --journal: ./keys.txt escribiría sobre keys.txt, el archivo de claves"},
      {"database_given_through_a_link",
       {"--db", "enlace.sqlite", "--pending", "--output", "demo.sqlite"},
       "kmp27: --output: demo.sqlite escribiría sobre enlace.sqlite, la base de datos",
       link("demo.sqlite", "enlace.sqlite")},
      {"log_beside_the_file_the_database_link_leads_to",
       {"--db", "otra/enlace.sqlite", "--pending", "--journal", "demo.sqlite-wal"},
       "kmp27: --journal: demo.sqlite-wal escribiría sobre $FOLDER/demo.sqlite-wal, un archivo de la base de "
       "datos",
       [](const TempFolder& f) {
         fs::create_directory(f / "otra");
         fs::create_symlink("../demo.sqlite", f / "otra/enlace.sqlite");
       }},
      {"server_database_keeps_the_keys_file",
       {"--db", server, "--keys-file", "keys.txt", "--journal", "keys.txt"},
       "kmp27: --journal: keys.txt escribiría sobre keys.txt, el archivo de claves"},
      {"server_database_has_no_file_here",
       {"--db", server, "--pending", "--output", "demo.sqlite"},
       "kmp27: base de datos " + server + ": ..."},
  };
  for (const UntouchedCase& c : cases) expect_untouched(c);
}

// The files the other commands write: opened and closed in the process, la base de datos's file would
// drop its SQLite locks, besides losing what it holds.
TEST(ProgramRefusals, NoOtherCommandWritesIntoTheDatabase) {
  const std::vector<std::string> positive_pay = {"positive-pay", "--account", "110-123456-78", "--from",
                                                 "2024-01-01",   "--to",      "2024-12-31"};
  const std::vector<std::string> align = {"align", "--printer", "PDF"};
  const std::vector<std::string> voucher = {"voucher", "CE-0004"};
  const UntouchedCase cases[] = {
      {"positive_pay_file_is_the_database",
       {"--db", "demo.sqlite", "--output", "demo.sqlite"},
       "kmp27: positive-pay: --output: demo.sqlite escribiría sobre demo.sqlite, la base de datos",
       {},
       {},
       positive_pay},
      {"positive_pay_file_links_to_the_log",
       {"--db", "demo.sqlite", "--output", "banco.csv"},
       "kmp27: positive-pay: --output: banco.csv escribiría sobre demo.sqlite-wal, un archivo de la base de "
       "datos",
       [](const TempFolder& f) { fs::create_symlink("demo.sqlite-wal", f / "banco.csv"); },
       {},
       positive_pay},
      {"alignment_page_is_the_database",
       {"--db", "demo.sqlite", "--output", "./demo.sqlite"},
       "kmp27: align: ./demo.sqlite escribiría sobre demo.sqlite, la base de datos",
       {},
       {},
       align},
      {"alignment_page_is_the_shared_memory",
       {"--db", "demo.sqlite", "--output", "demo.sqlite-shm"},
       "kmp27: align: demo.sqlite-shm escribiría sobre demo.sqlite-shm, un archivo de la base de datos",
       {},
       {},
       align},
      {"complete_voucher_is_the_database",
       {"--db", "demo.sqlite", "--output", "demo.sqlite"},
       "kmp27: voucher: --output: demo.sqlite escribiría sobre demo.sqlite, la base de datos",
       {},
       {},
       voucher},
      {"complete_voucher_links_to_the_log",
       {"--db", "demo.sqlite", "--output", "anexo.pdf"},
       "kmp27: voucher: --output: anexo.pdf escribiría sobre demo.sqlite-wal, un archivo de la base de datos",
       [](const TempFolder& f) { fs::create_symlink("demo.sqlite-wal", f / "anexo.pdf"); },
       {},
       voucher},
  };
  for (const UntouchedCase& c : cases) expect_untouched(c);
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const std::string& file) {
  const std::string png = read_all(file);
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto u32 = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {u32(16), u32(20)};
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

struct HostileRender {
  const char* name;
  std::string page;  // a file of the folder, or a device
  std::vector<std::string> target;
  int exit_code;
  std::string line;  // on stderr when refused, on stdout when drawn
};

// Each hostile page image is drawn or refused with its line, quickly and in little memory (bench/
// hostile-pages measures how quickly), and a refusal leaves no output behind.
TEST_F(Program, RenderDrawsOrRefusesEveryHostilePage) {
  using kmp27::wmf::test::record;
  using kmp27::wmf::test::Words;
  namespace fn = kmp27::wmf::fn;
  std::vector<Words> clips;
  for (int i = 0; i < 10'000; ++i)
    clips.push_back(
        record(fn::kIntersectClipRect, {11000, 8500, std::uint16_t(i % 100), std::uint16_t(i % 77)}));
  clips.push_back(record(fn::kRectangle, {11000, 8500, 0, 0}));
  clips.push_back(kmp27::wmf::test::eof());
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary) << as_text(bytes);
  };
  write("huge.wmf", kmp27::wmf::test::metafile_bytes({kmp27::wmf::test::eof()}, true, {213, 213, 1}));
  write("pens.wmf",
        kmp27::wmf::test::metafile_with_copies({}, record(fn::kCreatePenIndirect, {0, 1, 0, 0, 0}), 200'000));
  write("clips.wmf", kmp27::wmf::test::metafile_bytes(clips));
  write("saves.wmf", kmp27::wmf::test::metafile_with_copies({}, record(fn::kSaveDc, {}), 1'000'000));
  write("records.wmf", kmp27::wmf::test::metafile_with_copies({}, record(fn::kSetBkMode, {1}), 400'000));
  const std::string png = "kmp27: render: 1 archivo PNG a 150 dpi en out";
  const std::string pdf = "kmp27: render: 1 página en out.pdf";
  const HostileRender cases[] = {
      {"huge_page_to_png",
       "huge.wmf",
       {"--png", "out"},
       1,
       "kmp27: render: huge.wmf: una página de 213 x 213 pulgadas a 150 dpi tiene 31950 x 31950 píxeles, más "
       "de los que puede tener un PNG (40000000 píxeles, 32000 por lado)"},
      {"huge_page_to_pdf", "huge.wmf", {"--pdf", "out.pdf"}, 0, pdf},
      {"pens_never_deleted", "pens.wmf", {"--png", "out"}, 0, png},
      {"clips_to_pdf", "clips.wmf", {"--pdf", "out.pdf"}, 0, pdf},
      {"clips_to_png", "clips.wmf", {"--png", "out"}, 0, png},
      {"saved_states",
       "saves.wmf",
       {"--png", "out"},
       1,
       "kmp27: render: saves.wmf: registro en la posición 6040: SAVEDC guardaría más de 1000 estados"},
      {"records",
       "records.wmf",
       {"--pdf", "out.pdf"},
       1,
       "kmp27: render: records.wmf: registro en la posición 3200040: más de 400000 registros, lo más que "
       "puede "
       "tener una imagen de página"},
      {"endless_device",
       "/dev/zero",
       {"--pdf", "out.pdf"},
       1,
       "kmp27: render: /dev/zero: más de 16777216 bytes, lo más que puede tener una imagen de página"},
  };
  for (const HostileRender& c : cases) {
    std::filesystem::remove_all(folder / "out");
    std::filesystem::remove(folder / "out.pdf");
    std::vector<std::string> args = {"render", c.page};
    args.insert(args.end(), c.target.begin(), c.target.end());
    const Outcome outcome = kmp27(folder, args);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name;
    if (c.exit_code == 0) {
      EXPECT_EQ(outcome.out, c.line + "\n") << c.name;
      EXPECT_TRUE(outcome.err.empty()) << c.name;
    } else {
      EXPECT_EQ(outcome.err, std::vector<std::string>{c.line}) << c.name;
      EXPECT_EQ(outcome.out, "") << c.name;
      EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf")) << c.name;
      EXPECT_TRUE(!std::filesystem::exists(folder / "out") || std::filesystem::is_empty(folder / "out"))
          << c.name;
    }
  }
}

TEST_F(Program, RenderDrawsEachPageImageIntoAPngOrAllIntoOnePdf) {
  for (const auto& [name, width, height] :
       {std::tuple("a.wmf", 8500, 11000), std::tuple("b.wmf", 11000, 8500)}) {
    kmp27::wmf::Page page;
    std::string error;
    ASSERT_TRUE(
        kmp27::wmf::begin_page(page, width, height, error) &&
        kmp27::wmf::draw_text(page, {"Arial", 10}, kmp27::wmf::kBlack, {{1000, 1000}, "Total"}, error) &&
        kmp27::wmf::write_page(page, folder / name, error))
        << error;
  }
  const Outcome png = kmp27(folder, {"render", "a.wmf", "b.wmf", "--png", "pages"});
  EXPECT_EQ(png.exit_code, 0);
  EXPECT_EQ(png.out, "kmp27: render: 2 archivos PNG a 150 dpi en pages\n");
  EXPECT_TRUE(png.err.empty()) << png.err.front();
  EXPECT_EQ(png_size(folder / "pages/a.wmf.png"), std::pair(1275, 1650));
  EXPECT_EQ(png_size(folder / "pages/b.wmf.png"), std::pair(1650, 1275));
  EXPECT_EQ(kmp27(folder, {"render", "a.wmf", "--png", "pages", "--dpi", "72"}).exit_code, 0);
  EXPECT_EQ(png_size(folder / "pages/a.wmf.png"), std::pair(612, 792));

  const Outcome pdf = kmp27(folder, {"render", "a.wmf", "b.wmf", "a.wmf", "--pdf", "pages.pdf"});
  EXPECT_EQ(pdf.exit_code, 0);
  EXPECT_EQ(pdf.out, "kmp27: render: 3 páginas en pages.pdf\n");
  EXPECT_TRUE(pdf.err.empty()) << pdf.err.front();
  const std::string bytes = read_all(folder / "pages.pdf");
  EXPECT_TRUE(bytes.starts_with("%PDF-"));
  int pages = 0;
  for (std::size_t at = 0; (at = bytes.find("/Type /Page\n", at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, 3);
}

}  // namespace
