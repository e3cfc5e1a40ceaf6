// Every text the kmp27 program writes for a person is Spanish: the help of each command, a usage
// error of each kind, a run's summary, what each command did, and its refusals. The program's real
// outputs are searched for common English words, as whole words; what may stay as it is (option
// names, file names, the database's and the system's own texts after a Spanish lead) is taken out
// first, each by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/kmp27_process.h"
#include "support/temp_folder.h"

namespace {

using kmp27::testing::read_all;
using kmp27::testing::TempFolder;

// Entries are lower case because words_of lowers what it reads, and they match whole words only. A
// word that Spanish text uses too, such as "no" or "a", must stay out, or correct output would
// fail.
const std::set<std::string> kEnglish = {
    "the",     "of",      "and",        "with",     "must",      "cannot",  "not",      "is",
    "are",     "was",     "be",         "has",      "have",      "in",      "on",       "at",
    "to",      "from",    "by",         "for",      "or",        "into",    "only",     "that",
    "this",    "when",    "which",      "its",      "would",     "more",    "selected", "printed",
    "number",  "numbers", "found",      "usage",    "file",      "files",   "failed",   "refused",
    "given",   "missing", "unknown",    "account",  "check",     "checks",  "voided",   "written",
    "line",    "key",     "keys",       "page",     "pages",     "folder",  "movement", "movements",
    "company", "user",    "permission", "database", "delivered", "skipped", "prepared", "supplier",
    "another", "value",   "option",     "command",  "commands",  "see",     "give",     "write",
    "read",    "open",    "create",     "needs",    "together",  "takes",   "ready",    "added",
};

// What may stay as it is, taken out before the words are read: option names, the settings file's
// keys, machine values the help names, and texts that are the database's or the system's own.
// "error" is no English word here: Spanish writes it alike ("error de uso").
const std::vector<std::regex> kAllowedPatterns = {
    std::regex(R"(--[a-z][a-z0-9-]*)"),                           // option names
    std::regex(R"([a-z]+://\S*)"),                                // URLs
    std::regex(R"(\bevento skipped\b)"),                          // the journal's event name
    std::regex(R"(\bdb, company, user, app(,| y)?( printer)?)"),  // the settings file's keys
    std::regex(R"(\bel printer del archivo\b)"),                  // the settings file's key
    std::regex(R"(\b(db|user|printer) = \S+)"),                   // a settings line
};
// Removed exactly as written, capitals included, and before the patterns are applied. A new system
// message with a listed word in it needs its full text here: "No such file or directory", for
// example, holds both "file" and "or".
const std::vector<std::string> kAllowedTexts = {
    // SQLite's and the system's own words, after the program's Spanish lead
    "unable to open database file",
    "file is not a database",
    "No such file or directory",
    "Permission denied",
    "Is a directory",
    "Not a directory",
    "No space left on device",
};

// The words of a text: runs of letters and digits, a UTF-8 letter (é, ñ) being a letter too, so
// that "está" is one word and never "est".
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    // The character functions are undefined for negative values, which a plain char above 0x7F can
    // have.
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so both bytes of é stay in the word. Signs outside
    // ASCII, such as «, do the same and stick to the word they touch.
    if (std::isalnum(byte) || byte >= 0x80) {
      word += static_cast<char>(std::tolower(byte));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  // A text that ends in a letter or digit has no separator after it, so its last word is added
  // here.
  if (!word.empty()) words.push_back(word);
  return words;
}

// Each line of `text` that holds an English word, with the words found.
std::vector<std::string> english_left(const std::string& text) {
  // For "kmp27: --copies: must be 1 to 999" the option name is taken out first, then "must", "be"
  // and "to" are found. The result is one entry for the line, not one for each word.
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The removals work on a copy, so a failure can show the line as the program wrote it.
    std::string rest = line;
    for (const std::string& allowed : kAllowedTexts)
      for (std::size_t at = rest.find(allowed); at != std::string::npos; at = rest.find(allowed))
        rest.erase(at, allowed.size());
    // Each match becomes a blank, not nothing, so the words on either side of it cannot run
    // together into one.
    for (const std::regex& allowed : kAllowedPatterns) rest = std::regex_replace(rest, allowed, " ");
    std::string words;
    for (const std::string& word : words_of(rest))
      if (kEnglish.contains(word)) words += " " + word;
    if (!words.empty()) found.push_back(line + "   <-" + words);
  }
  return found;
}

// A count of one with its noun in the plural ("1 cheques"), or a greater count in the singular.
std::vector<std::string> wrong_number(const std::string& text) {
  // The 1 must stand alone: a digit, point, comma or minus before it makes it the end of a longer
  // number or an account, as in "11 cheques" or "110-1 cheques". A new noun in the program's
  // output has to be added to both patterns.
  static const std::regex one(
      R"((?:^|[^0-9.,-])1 (movimientos|cheques|comprobantes|páginas|números|archivos|seleccionados|impresos|)"
      R"(no entregados|no encontrados|cuentas|compañías|palabras)\b)");
  // Takes 0, 2 to 9, or a number of two or more digits. The closing word boundary is what lets the
  // plural pass: in "2 cheques" the match for "cheque" is followed by an s and fails.
  static const std::regex many(
      R"((?:^|[^0-9.,-])([02-9]|[1-9][0-9]+) (movimiento|cheque|comprobante|página|número|archivo|seleccionado|)"
      R"(impreso|no entregado|no encontrado|cuenta|compañía|palabra)\b)");
  // A line is listed once, however many wrong counts it has.
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, one) || std::regex_search(line, many)) found.push_back(line);
  return found;
}

// One finished run of the program. The exit code stays -1 until the process has been waited for.
struct Output {
  std::string name;
  int exit_code = -1;
  std::string text;  // stdout and stderr
};

// Each test first runs the program as often as it needs, then calls expect_spanish once at its
// end. The runs of one test share a folder, so files written by one are there for the next;
// without the final call no text would be checked at all.
class SpanishOutputs : public ::testing::Test {
 protected:
  // Runs the program, waits for it and records its text, even when the caller ignores the result.
  // That is why many calls below stand alone: their wording is checked later, their exit code is
  // not.
  Output kmp27(const std::string& name, const std::vector<std::string>& args,
               const std::vector<std::string>& settings = {"PRINTER="}) {
    // Both files are used again by the next run, so they have to be read before this function
    // returns.
    const std::string out = folder / ".stdout", err = folder / ".stderr";
    Output output{.name = name, .text = {}};
    output.exit_code =
        kmp27::testing::wait_for_exit(kmp27::testing::spawn_kmp27(folder.path(), args, out, err, settings));
    output.text = read_all(out) + read_all(err);
    outputs.push_back(output);
    return output;
  }

  // Failures here do not stop the loop, so one pass lists every bad line of every run. A run that
  // wrote nothing fails as well, because a search of empty text would find nothing wrong.
  void expect_spanish() {
    for (const Output& output : outputs) {
      EXPECT_FALSE(output.text.empty()) << output.name << " wrote nothing to read";
      for (const std::string& line : english_left(output.text)) ADD_FAILURE() << output.name << ": " << line;
      for (const std::string& line : wrong_number(output.text))
        ADD_FAILURE() << output.name << ", a noun in the wrong number: " << line;
    }
  }

  TempFolder folder;
  std::vector<Output> outputs;
};

// Guards the search itself: if it stopped finding English, the tests below would pass on any
// output. The last line has "user" in an option name and must still come out empty.
TEST(EnglishLeft, FindsEnglishWordsAndLeavesTheAllowedOnesAndSpanish) {
  EXPECT_EQ(english_left("kmp27: --copies: must be 1 to 999").size(), 1u);
  EXPECT_EQ(english_left("12 selected, 8 printed").size(), 1u);
  // Three lines go in and only the middle one comes back, with both "number" and "is" in its
  // single entry.
  EXPECT_EQ(english_left("línea 1\nnumber 1010 is past\nnada").size(), 1u);
  EXPECT_TRUE(english_left("kmp27: --keys-file: no se puede leer x: No such file or directory").empty());
  EXPECT_TRUE(english_left("kmp27: --copies: debe ser de 1 a 999; está, página, también").empty());
  EXPECT_TRUE(english_left("  --user-name NOMBRE   lo que se imprime sobre «Preparado»").empty());
}

// Wrong counts are found in either direction, while 0 takes the plural and 11 is not read as 1.
// The last case has a 1 that ends an account number and one that ends an amount.
TEST(WrongNumber, FindsACountWhoseNounIsNotInItsNumber) {
  EXPECT_EQ(wrong_number("kmp27: voucher: 1 comprobantes, 2 páginas en v.pdf").size(), 1u);
  EXPECT_EQ(wrong_number("3 seleccionados, 2 impreso").size(), 1u);
  EXPECT_TRUE(wrong_number("1 seleccionado, 1 impreso, 0 no entregados, 11 cheques, 1 cheque").empty());
  EXPECT_TRUE(wrong_number("cuenta 110-1 cheques; $1,250,000.1 cheques").empty());
}

TEST_F(SpanishOutputs, TheHelpOfEveryCommand) {
  kmp27("help", {"--help"});
  // The commands are listed by hand, so a new one is covered only once its name is added here.
  for (const std::string command : {"init-db", "run", "render", "calibrate", "align", "void", "spoil",
                                    "reissue", "confirm", "register", "positive-pay", "voucher", "desk"})
    EXPECT_EQ(kmp27(command + " --help", {command, "--help"}).exit_code, 0);
  expect_spanish();
}

TEST_F(SpanishOutputs, AUsageErrorOfEachKind) {
  // Each entry is a full argument list that must be refused with code 1. Several differ from valid
  // use in one detail: an account named twice in --first-check, a day February does not have, a
  // range whose end comes before its start, or a required option left out. The two ranges given to
  // --printed add up to 5000 + 5002 = 10002 numbers.
  const std::vector<std::vector<std::string>> errors = {
      {},
      {"print"},
      {"run", "K", "--bogus"},
      {"run", "K", "--copies"},
      {"run", "--pending", "--pending"},
      {"run", "--pending=yes"},
      {"run", "K", "--copies", "0"},
      {"run", "K", "--app", "TESORERIA-NUE"},
      {"run", "K", "--output", ""},
      {"run", "K", "--ui", "gtk"},
      {"run", "K", "--lock-timeout", "-1"},
      {"run", "K", "--font-style", "50"},
      {"run", "K", "--first-check", "111-1"},
      {"run", "K", "--first-check", "111-1=5,111-1=6"},
      {"run", "K", "--confirm", "tal vez"},
      {"run", "K", "--font", "Arial"},
      {"run", "K", "--font-color", "1"},
      {"run", std::string(41, 'K')},
      {"run", "K", "\u263A"},
      {"run"},
      {"run", "--keys-file", "no-hay.txt"},
      {"run", "--pending", "--ui", "qt", "--preview", "print"},
      {"run", "--pending", "--ui", "qt"},
      {"init-db", "extra"},
      {"init-db", "--replace-demo"},
      {"render", "--png", "out"},
      {"render", "x.wmf"},
      {"calibrate", "--printer", "PDF"},
      {"calibrate", "--printer", "PDF", "--dx", "1"},
      {"calibrate", "--dx", "1", "--dy", "1"},
      {"align"},
      {"void", "700", "--account", "111-1"},
      {"void", "x", "--account", "111-1", "--reason", "r"},
      {"void", "--account", "111-1", "--reason", "r"},
      {"void", "1", "2", "--account", "111-1", "--reason", "r"},
      {"spoil", "9-1", "--account", "111-1", "--reason", "r"},
      {"reissue", "--reason", "r"},
      {"confirm", "--account", "111-1"},
      {"confirm", "--account", "111-1", "--printed", "111-1:701"},
      {"confirm", "--account", "111-1", "--printed", "1-5000,6000-11001"},
      {"confirm", "--account", "111-1", "--spoiled", "701-x"},
      {"register", "--account", "111-1", "--from", "9", "--to", "1"},
      {"register", "--account", "111-1", "--format", "xml"},
      {"register", "--account", "111-1", "--from", "0"},
      {"positive-pay", "--account", "1", "--from", "2024-02-30", "--to", "2024-03-31"},
      {"positive-pay", "--account", "1", "--from", "2024-03-01", "--to", "2024-02-01"},
      {"positive-pay", "--from", "2024-03-01", "--to", "2024-04-01"},
      {"voucher", "--output", "v.pdf"},
      {"voucher", "CE-0001"},
      {"desk"},
  };
  for (const std::vector<std::string>& args : errors) {
    std::string name;
    // The arguments joined by blanks name the run in a failure message.
    for (const std::string& arg : args) name += (name.empty() ? "" : " ") + arg;
    EXPECT_EQ(kmp27("usage: " + name, args).exit_code, 1) << name;
  }
  // Kept after the loop above because the settings file stays in the folder: written earlier, it
  // could make those runs fail for its own reason instead of the one each is meant to show.
  std::filesystem::create_directories(folder / ".config/kmp27");
  for (const std::string line : {"color = rojo", "app = TESORERIA-NUEVA", "usuario", "db = x\ndb = y"}) {
    // Opening the file empties it, so each round holds only its own lines, and it is closed before
    // the program starts. The last entry puts two lines in it that set the same key.
    std::ofstream(folder / ".config/kmp27/kmp27.conf") << line << "\n";
    EXPECT_EQ(kmp27("settings: " + line, {"run", "--pending"}).exit_code, 1) << line;
  }
  expect_spanish();
}

// The register's next number, as its table's title line gives it ("…, siguiente 1008").
long next_number(const std::string& table) {
  // Gives -1 when the title line has no such number, which the caller's check against 1001 then
  // catches.
  std::smatch next;
  return std::regex_search(table, next, std::regex("siguiente ([0-9]+)")) ? std::stol(next[1]) : -1;
}

// One long story on a single database: later steps need the checks, files and states left by
// earlier ones, so their order matters. Most steps only gather text; the few with a checked exit
// code are those the rest depends on.
TEST_F(SpanishOutputs, WhatEachCommandDidAndItsRefusals) {
  const std::string account = "110-123456-78";
  // Every step that uses demo.sqlite needs this one, so a failure ends the test here.
  ASSERT_EQ(kmp27("init-db", {"init-db", "--db", "demo.sqlite", "--demo", "--movements", "2"}).exit_code, 0);
  kmp27("init-db again", {"init-db", "--db", "demo.sqlite", "--demo"});
  kmp27("init-db of no folder", {"init-db", "--db", "no/demo.sqlite"});
  const std::vector<std::string> run = {"run",     "--db",          "demo.sqlite", "--ui",
                                        "console", "--destination", "Disco",       "--printer",
                                        "PDF",     "--output",      "cheques.pdf"};
  // Takes the arguments by value, so the shared list stays unchanged and each run adds only its
  // own.
  auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  kmp27("run closed", with(run, {"CE-0001", "CE-0002", "--preview", "close"}));
  kmp27("run not found", with(run, {"NOHAY1", "NOHAY2", "CE-0001", "--preview", "close"}));
  // Must succeed: the steps below void, confirm and reissue checks that this run printed.
  EXPECT_EQ(kmp27("run", with(run, {"--pending", "--preview", "print", "--confirm", "all"})).exit_code, 0);
  kmp27("run printed already", with(run, {"CE-0001", "--preview", "print", "--on-stop", "continue"}));
  kmp27("run refused", with(run, {"CE-0001", "--user", "NADIE", "--preview", "print"}));
  kmp27("run of no database", {"run", "--db", "none.sqlite", "--pending", "--ui", "console"});
  kmp27("run journal", with(run, {"CE-0001", "--preview", "close", "--journal", "no/run.jsonl"}));
  // CE-0001 has been printed by now, hence --reprint. The page this run leaves, pagina001.wmf, is
  // the input of the render steps below.
  kmp27("run pages",
        {"run", "--db", "demo.sqlite", "--ui", "console", "--destination", "MetaFile", "--output", "pagina",
         "--reprint", "CE-0001", "--preview", "close", "--confirm", "all"});
  kmp27("render png", {"render", "pagina001.wmf", "--png", "png"});
  kmp27("render pdf", {"render", "pagina001.wmf", "--pdf", "paginas.pdf"});
  kmp27("render missing", {"render", "nada.wmf", "--pdf", "nada.pdf"});
  // The database itself is named as the output, and the steps after this one still read it, so the
  // render must leave it as it was.
  kmp27("render over the database", {"render", "pagina001.wmf", "--pdf", "demo.sqlite"});
  // Here the database is the input, a file that exists but is no metafile page.
  kmp27("render a broken page", {"render", "demo.sqlite", "--png", "roto"});
  kmp27("run of another scheme", {"run", "--db", "mysql://ana@servidor/tesoreria", "--pending"});
  // The first key fits and the second has 41 characters, one more than a key may have.
  std::ofstream(folder / "claves.txt") << "CE-0001\n" << std::string(41, 'K') << "\n";
  kmp27("run of a bad keys file", {"run", "--db", "demo.sqlite", "--keys-file", "claves.txt"});

  const std::string table = kmp27("register", {"register", "--db", "demo.sqlite", "--account", account}).text;
  const long next = next_number(table);
  // The numbers used below are counted from this one, and check 1001 must already have been given
  // out for the void steps.
  ASSERT_GT(next, 1001) << table;
  kmp27("register csv", {"register", "--db", "demo.sqlite", "--account", account, "--format", "csv"});
  kmp27("register gaps", {"register", "--db", "demo.sqlite", "--account", account, "--gaps"});
  kmp27("register of no account", {"register", "--db", "demo.sqlite", "--account", "999"});
  kmp27("void", {"void", "1001", "--db", "demo.sqlite", "--account", account, "--reason", "extraviado"});
  kmp27("void again", {"void", "1001", "--db", "demo.sqlite", "--account", account, "--reason", "otra vez"});
  kmp27("void unknown", {"void", "99999", "--db", "demo.sqlite", "--account", account, "--reason", "x"});
  // If the next number is 1008, this asks for 1010 and the following step for 1009, each leaving a
  // gap. Then 1008-1009 is spoiled as a range, 1010 follows on from it, and 1008 is asked for a
  // second time.
  const std::string past = std::to_string(next + 2);
  kmp27("spoil past the next", {"spoil", past, "--db", "demo.sqlite", "--account", account, "--reason", "x"});
  kmp27("spoil one past",
        {"spoil", std::to_string(next + 1), "--db", "demo.sqlite", "--account", account, "--reason", "x"});
  kmp27("spoil", {"spoil", std::to_string(next) + "-" + std::to_string(next + 1), "--db", "demo.sqlite",
                  "--account", account, "--reason", "chequera mojada"});
  kmp27("spoil one", {"spoil", std::to_string(next + 2), "--db", "demo.sqlite", "--account", account,
                      "--reason", "chequera mojada"});
  kmp27("spoil again",
        {"spoil", std::to_string(next), "--db", "demo.sqlite", "--account", account, "--reason", "x"});
  // The first call changes the state of CE-0002, so the same command again meets a movement
  // already reissued. The void steps above work the same way.
  kmp27("reissue", {"reissue", "CE-0002", "--db", "demo.sqlite", "--reason", "beneficiario cambió"});
  kmp27("reissue again", {"reissue", "CE-0002", "--db", "demo.sqlite", "--reason", "x"});
  kmp27("reissue unknown", {"reissue", "NOHAY", "--db", "demo.sqlite", "--reason", "x"});
  kmp27("confirm", {"confirm", "--db", "demo.sqlite", "--account", account, "--printed", "1003"});
  kmp27("confirm unknown", {"confirm", "--db", "demo.sqlite", "--account", account, "--spoiled", "99999"});
  // The dates span far more than the demo needs, so checks printed today fall inside whatever day
  // the test runs.
  kmp27("positive-pay", {"positive-pay", "--db", "demo.sqlite", "--account", account, "--from", "2000-01-01",
                         "--to", "9999-12-31"});
  kmp27("positive-pay file", {"positive-pay", "--db", "demo.sqlite", "--account", account, "--from",
                              "2000-01-01", "--to", "9999-12-31", "--output", "pago.csv"});
  kmp27("positive-pay over the database",
        {"positive-pay", "--db", "demo.sqlite", "--account", account, "--from", "2000-01-01", "--to",
         "9999-12-31", "--output", "demo.sqlite"});
  kmp27("positive-pay refused", {"positive-pay", "--db", "demo.sqlite", "--account", account, "--from",
                                 "2000-01-01", "--to", "9999-12-31", "--user", "NADIE"});
  // The offsets have to be stored before --show can print them.
  kmp27("calibrate", {"calibrate", "--db", "demo.sqlite", "--printer", "PDF", "--dx", "10", "--dy", "-5"});
  kmp27("calibrate show", {"calibrate", "--db", "demo.sqlite", "--printer", "PDF", "--show"});
  kmp27("calibrate too far",
        {"calibrate", "--db", "demo.sqlite", "--printer", "PDF", "--dx", "2000", "--dy", "2000"});
  kmp27("align", {"align", "--db", "demo.sqlite", "--printer", "PDF", "--output", "alineacion.pdf"});
  kmp27("voucher", {"voucher", "CE-0001", "--db", "demo.sqlite", "--output", "comprobante.pdf"});
  kmp27("voucher unknown", {"voucher", "NOHAY", "--db", "demo.sqlite", "--output", "comprobante.pdf"});
  // Comes last because it reads only the outputs gathered so far; a run added below it would go
  // unchecked.
  expect_spanish();
}

}  // namespace
