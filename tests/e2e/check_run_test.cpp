// The check run through `kmp27 run`: what the user sees (messages, progress, pages), what the
// journal records and what the database holds afterwards, one fresh company per case.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>
#include <tuple>

#include "check_run_fixture.h"
#include "clock/day_clock.h"
#include "support/full_disks.h"
#include "support/register_guard.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using Strings = std::vector<std::string>;
using Changes = std::set<std::string>;

// Three asterisks open the line and ten close it, so the default payee reads "*** PROVEEDOR UNO
// **********". The cases look for it as one whole text on the page, so one asterisk more or less
// makes them fail.
const std::string kPayeeLine = std::string("*** ") + kPayee + " **********";

// The result is compared character by character with the statement in the journal, so the two
// blanks after the second AND matter. Company 01 is fixed, and key and check go in as they are,
// without doubling quotes: a case with a quote in its key or with another company has to write its
// statements out.
std::string status_update(const std::string& key, const std::string& check) {
  return "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.COMPANIA = '01' AND MBC.N_CHEQUE = '" + check +
         "' AND  MBC.CNSMBC = '" + key + "'";
}
// One statement numbers all the accounting lines of a movement, because it selects by the
// movement's key alone. The expected statement list is therefore the same length for a movement of
// one line as for one of three.
std::string detail_numbering(const std::string& key, const std::string& number) {
  return "UPDATE MBCD SET MBCD.DOCUMENTO = '" + number + "' WHERE MBCD.CNSMBC = '" + key + "'";
}
// N_CBTE stands without its table name here, unlike the columns in the other expected statements.
// The comparison is exact, so making the style uniform would break every case that expects a first
// printing.
std::string movement_numbering(const std::string& key, const std::string& number) {
  return "UPDATE MBC SET N_CBTE = '" + number + "' WHERE MBC.CNSMBC = '" + key + "'";
}
// The order by item is what puts the lines right on the page, since the fixture stores them in
// reverse. This query closes a first printing and is the one statement a reprint leaves in the
// journal.
std::string detail_query(const std::string& key) {
  return "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = '" + key + "' ORDER BY MBCD.CNSMBC,MBCD.ITEM";
}
// The order is part of the expectation: status first, then the voucher number on the lines and on
// the movement, and last the query that reads the lines back. Drawing the check number and
// entering it in the register do not show up here as sql events; numbered() and counters() check
// them through the cells they change.
Strings first_printing(const std::string& key, int check, int voucher) {
  const std::string c = std::to_string(check), v = std::to_string(voucher);
  return {status_update(key, c), detail_numbering(key, v), movement_numbering(key, v), detail_query(key)};
}

// The database cells a first printing of a movement without numbers changes, its number's row of
// the check register included.
Changes numbered(const std::string& key, int lines, int check, int voucher) {
  const std::string v = std::to_string(voucher);
  // The register's row appears as one "+" entry because it is new, while the other entries are
  // changed cells. The account in its key is the fixture's default one, so this fits only
  // movements drawn on 0001/CTE/111-1. For M1 with 3 lines, check 700 and voucher 500 the result
  // has 4 entries here and 3 from the loop below.
  Changes out = {"MBC " + key + " ESTADO=1", "MBC " + key + " N_CHEQUE=" + std::to_string(check),
                 "MBC " + key + " N_CBTE=" + v, "RCH 0001/CTE/111-1/" + std::to_string(check) + " +"};
  for (int item = 1; item <= lines; ++item)
    out.insert("MBCD " + key + "/" + std::to_string(item) + " DOCUMENTO=" + v);
  return out;
}
// A counter holds the next number to give out, so one check drawn from 700 leaves 701. A count of
// 0 adds no entry, because a counter that kept its value is absent from the changes as well.
Changes counters(int checks, int vouchers) {
  Changes out;
  if (checks) out.insert("BCT 0001/CTE/111-1 CONSECUTIVO=" + std::to_string(kFirstCheck + checks));
  if (vouchers) out.insert("GCSS PCIG CONSECUTIVO=" + std::to_string(kFirstVoucher + vouchers));
  return out;
}
// Joins two sets of expected changes. Order plays no part, and an entry given on both sides counts
// once, so a cell expected twice by mistake would not be noticed here.
Changes operator+(Changes a, const Changes& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// What a reprint delivered changes: nothing but the register's rows of the checks it reprinted,
// which become reprinted (at a new time, when the clock moved on).
Changes reprinted(const Changes& changed) {
  Changes states;
  // Only the MOMENTO cells are dropped, since whether the time differs depends on when the two
  // runs happened. Any other change stays in the result, so a reprint that touched a movement or a
  // counter would still fail the comparison.
  for (const std::string& change : changed)
    if (change.find(" MOMENTO=") == std::string::npos) states.insert(change);
  return states;
}
// The numbers must be consecutive: first 700 and count 2 give the rows of 700 and 701. A check
// whose number was recorded by hand, such as 457, lies outside the range and has to be added by
// the caller.
Changes reprinted_checks(int first, int count) {
  Changes out;
  for (int check = first; check < first + count; ++check)
    out.insert("RCH 0001/CTE/111-1/" + std::to_string(check) + " ESTADO=RE");
  return out;
}

// The accounting-line accounts a page shows, in the order written.
Strings accounts(const std::vector<PageText>& page) {
  Strings out;
  // The whole text must match, so "A01" counts while a longer text that merely contains it does
  // not. The order found is kept, which lets the callers check the sorting of the lines as well as
  // their number.
  static const std::regex account("A[0-9][0-9]");
  for (const PageText& t : page)
    if (std::regex_match(t.text, account)) out.push_back(t.text);
  return out;
}
Strings accounts_up_to(int n) {
  Strings out;
  // Numbers below 10 get a leading zero to match the stored accounts: 9 gives A09 and 10 gives
  // A10. Two digits are also what the pattern in accounts() accepts, so this works up to 99.
  for (int item = 1; item <= n; ++item) out.push_back((item < 10 ? "A0" : "A") + std::to_string(item));
  return out;
}

// Compares with whole text records, not with parts of them. A sentence that the layout breaks over
// two lines has to be looked for one piece at a time.
bool shows(const std::vector<PageText>& page, const std::string& text) {
  return std::ranges::count(texts(page), text) > 0;
}

// The database refuses the status update of movement M1, as a rule of the site would.
void refuse_status_update_of_m1(CheckRunFolder& db) {
  // Each backend needs its own way to raise an error from a trigger, but both use the same words,
  // which the test later looks for in the stop message. The trigger fires for ESTADO alone, so the
  // run still gets as far as taking a check number for M1, and the condition on the old key leaves
  // M2 free to print.
  if (db.is_postgres()) {
    db.exec(
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'estado bloqueado'; END$$");
    db.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF ESTADO ON MBC FOR EACH ROW WHEN (OLD.CNSMBC = 'M1') "
        "EXECUTE FUNCTION refuse()");
  } else {
    db.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF ESTADO ON MBC WHEN OLD.CNSMBC = 'M1' "
        "BEGIN SELECT RAISE(ABORT, 'estado bloqueado'); END");
  }
}

// A bitmap wider than a page image can hold: every page that shows it as the logo fails.
void write_wide_bitmap(const std::string& path) {
  constexpr std::uint32_t kWidth = 40000;
  // A bitmap row is padded to a multiple of 4 bytes. Here 40000 * 3 = 120000 is already one, so
  // the rounding changes nothing, but it keeps the size right if the width is changed.
  constexpr std::uint32_t kRow = (kWidth * 3 + 3) / 4 * 4;
  // The 54 bytes are the 14 of the file header and the 40 of the info header, followed by the
  // single row of pixels. Filling with zeros leaves the fields not set below at 0 and makes the
  // row black.
  std::string bmp(54 + kRow, '\0');
  // Writes the value lowest byte first, as the bitmap format requires, whatever the byte order of
  // the machine. The width 40000 is 0x9C40, so bytes 18 to 21 become 40 9C 00 00.
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<std::uint32_t>(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, kWidth, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  std::ofstream(path, std::ios::binary) << bmp;
}

// Unlike the operator for Changes, this one keeps order and duplicates, because statements are
// compared as the sequence in which they ran.
Strings operator+(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the table that CheckRunCases runs. The name becomes part of a test name, so it must
// be unique and hold only letters, digits and underscores. What arrange does comes after the
// movements are stored and before the first snapshot, so it does not show in the changes handed to
// check.
struct Case {
  const char* name;
  std::vector<Movement> movements;
  RunOptions options;
  int exit_code;
  std::function<void(CheckRunFolder&, const RunResult&, const Changes&)> check;
  std::function<void(CheckRunFolder&)> arrange = {};
};

// Each row runs on both backends, so its checks must hold for either one. A new row is picked up
// by itself, because the number of tests is taken from the size of this array. Movement and option
// fields that a row leaves out keep the fixture's defaults.
const Case kCases[] = {
    {"permission_refused",
     {{.key = "M1"}},
     {.keys = {"M1"}, .user = "NADIE"},
     2,
     [](CheckRunFolder&, const RunResult& run, const Changes& changed) {
       // The list is exact: a refused user gets no device event, so the refusal comes before the
       // output device is dealt with. The response of the end event is the same 2 as the exit
       // code.
       EXPECT_EQ(run.names(), (Strings{"permission", "end"}));
       EXPECT_EQ(run.journal.front()["user"], "NADIE");
       EXPECT_EQ(run.journal.front()["granted"], "false");
       EXPECT_EQ(run.journal.back()["response"], "2");
       EXPECT_EQ(run.err, (Strings{"kmp27: run: permiso negado: el usuario NADIE no puede correr el proceso "
                                   "KMP27 de la aplicación TESORERIA"}));
       EXPECT_TRUE(changed.empty());
     }},
    {"device_dialog_cancelled",
     {{.key = "M1"}},
     {.keys = {"M1"}, .extra = {"--cancel-device"}},
     2,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // The run gets one step further than with a refused permission, to the device event, and
       // ends with the same exit code 2. No progress event follows, so the selection was not
       // started.
       EXPECT_EQ(run.names(), (Strings{"permission", "device", "end"}));
       EXPECT_EQ(run.journal[1]["cancelled"], "true");
       EXPECT_EQ(run.err.back(), "kmp27: run: se canceló el diálogo del dispositivo de salida");
       EXPECT_TRUE(changed.empty());
       EXPECT_FALSE(db.exists("base.wpl"));
     }},
    {"empty_selection",
     {{.key = "M1"}},
     {},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // An empty selection is a normal run that ends with 0: it still reports its starting
       // progress and goes through the preview, with 0 pages. Neither the page list nor a page
       // image is written for it.
       EXPECT_EQ(run.names(), (Strings{"permission", "device", "progress", "preview", "end"}));
       const Event& progress = run.journal[2];
       EXPECT_EQ(progress["caption"], "Generando   Reporte");
       EXPECT_EQ(progress["user_string"], "");
       EXPECT_EQ(progress["percent_text"], "0% Proceso");
       EXPECT_EQ(progress["thermometer"], "0");
       EXPECT_EQ(run.journal[3]["pages"], "0");
       EXPECT_FALSE(db.exists("base.wpl"));
       EXPECT_FALSE(db.exists("base001.wmf"));
       EXPECT_TRUE(changed.empty());
     }},
    {"skips_only_what_cannot_be_paid",
     {{.key = "M-SINFORMA", .payment_form = "NOEXISTE"},
      {.key = "M-X", .payment_form = "OTRA"},
      {.key = "M-MIN", .payment_form = "TRMIN"},
      {.key = "M-BLANCO", .payment_form = "TRBL"}},
     {.keys = {"NOEXISTE", "M-SINFORMA", "M-X", "M-MIN", "M-BLANCO"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       EXPECT_TRUE(events_named(run.journal, "message").empty());
       const std::vector<Event> progress = events_named(run.journal, "progress");
       // Of the five keys only M-MIN leads to a second progress event. An unknown key and a
       // movement whose payment form gives no check are passed over without one, and without a
       // message.
       ASSERT_EQ(progress.size(), 2u) << "the start and one prepared movement";
       // The figure is the share of the whole selection, not of the movements that can be paid:
       // one of five keys is 20 percent, with the unknown key counted in the five.
       EXPECT_EQ(progress[1]["user_string"], "Generando Cheques 20");
       // M-MIN comes fourth in the selection and still gets the first check and the first voucher
       // number, which shows that the keys passed over before it took none.
       EXPECT_EQ(run.statements(), first_printing("M-MIN", kFirstCheck, kFirstVoucher));
       EXPECT_EQ(changed, numbered("M-MIN", 1, kFirstCheck, kFirstVoucher) + counters(1, 1));
       EXPECT_TRUE(shows(db.page(1), "Tranferencia Electronica")) << db.page_dump(1);
       EXPECT_FALSE(db.exists("base002.wmf"));
       // The groups add up to the selection: 1 printed, 1 not found, and 3 without a check
       // (M-SINFORMA, M-X and M-BLANCO) make 5. Unknown keys are also listed at the end of the
       // line.
       EXPECT_EQ(run.err.back(),
                 "kmp27: run: 5 seleccionados, 1 impreso, 0 no entregados, 0 con mensaje, 1 no encontrado, 3 "
                 "sin cheque por su forma de pago, 0 sin tercero, 0 de otra compañía, 0 sin preparar; no "
                 "encontrado: NOEXISTE");
     }},
    {"missing_third_party_is_told_and_consumes_nothing",
     {{.key = "M1", .third_party = "NADIE"}, {.key = "M2"}},
     {.keys = {"M1", "M2"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       const std::vector<Event> messages = events_named(run.journal, "message");
       ASSERT_EQ(messages.size(), 1u);
       EXPECT_EQ(messages[0]["text"], "TERCERO NO ENCONTRADO");
       EXPECT_EQ(messages[0]["caption"], "Imprimir");
       EXPECT_EQ(messages[0]["icon"], "information");
       const std::vector<Event> progress = events_named(run.journal, "progress");
       ASSERT_EQ(progress.size(), 3u);
       // M1 already counts as half of the selection although its third party is missing, so the
       // progress is reported before that lookup. M2 then brings it to 100.
       EXPECT_EQ(progress[1]["user_string"], "Generando Cheques 50");
       EXPECT_EQ(progress[2]["user_string"], "Generando Cheques 100");
       EXPECT_EQ(run.statements(), first_printing("M2", kFirstCheck, kFirstVoucher));
       EXPECT_EQ(changed, numbered("M2", 1, kFirstCheck, kFirstVoucher) + counters(1, 1));
       EXPECT_EQ(after(db.page(1), "Cheque Nro:"), std::to_string(kFirstCheck)) << db.page_dump(1);
       EXPECT_FALSE(db.exists("base002.wmf"));
       EXPECT_EQ(run.err.back(),
                 "kmp27: run: 2 seleccionados, 1 impreso, 0 no entregados, 0 con mensaje, 0 no encontrados, "
                 "0 sin cheque por su forma de pago, 1 sin tercero, 0 de otra compañía, 0 sin preparar");
     }},
    {"every_selected_movement_is_accounted_for",
     {{.key = "M-PAGA"},
      {.key = "M-IMPRESO", .status = "1"},
      {.key = "M-X", .payment_form = "OTRA"},
      {.key = "M-SINFORMA", .payment_form = "NOEXISTE"},
      {.key = "M-BLANCO", .payment_form = "TRBL"},
      {.key = "M-NADIE", .third_party = "NADIE"},
      {.key = "M-AJENA", .company = "02"}},
     {.keys = {"M-PAGA", "M-IMPRESO", "NOEXISTE", "M-X", "M-SINFORMA", "M-BLANCO", "M-NADIE", "M-AJENA"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes&) {
       // Each of the eight keys falls into exactly one group: 1 printed, 1 with a message, 1 not
       // found, 3 without a check, 1 without a third party and 1 of another company. A movement
       // counted twice or left out would break the sum.
       EXPECT_EQ(run.err.back(),
                 "kmp27: run: 8 seleccionados, 1 impreso, 0 no entregados, 1 con mensaje, 1 no encontrado, 3 "
                 "sin cheque por su forma de pago, 1 sin tercero, 1 de otra compañía, 0 sin preparar; no "
                 "encontrado: NOEXISTE");
       std::vector<std::pair<std::string, std::string>> skipped;
       for (const Event& event : events_named(run.journal, "skipped")) {
         skipped.emplace_back(event["key"], event["reason"]);
         // Every event carries its time as well; the rest is the event's own.
         Strings keys;
         for (const auto& [name, value] : event.fields)
           if (name != "time") keys.push_back(name);
         EXPECT_EQ(keys, (Strings{"event", "key", "reason"}));
       }
       // The events follow the order of the selection, and M-PAGA has none because it was printed.
       // The three payment form cases share one reason, whether the form is unknown or simply
       // gives no check.
       EXPECT_EQ(skipped, (std::vector<std::pair<std::string, std::string>>{{"M-IMPRESO", "refused"},
                                                                            {"NOEXISTE", "not_found"},
                                                                            {"M-X", "not_a_check"},
                                                                            {"M-SINFORMA", "not_a_check"},
                                                                            {"M-BLANCO", "not_a_check"},
                                                                            {"M-NADIE", "no_supplier"},
                                                                            {"M-AJENA", "other_company"}}));
       // Each movement's message comes before the event that names it, and the texts stay the module's.
       Strings told;
       for (const Event& event : run.journal)
         if (event.name() == "message" || event.name() == "skipped")
           told.push_back(event.name() == "message" ? event["text"] : event["key"]);
       // Messages and skipped keys are put in one list to check their order. M-IMPRESO, M-NADIE
       // and M-AJENA give a pair, text first and key second; the four keys without a message give
       // the key alone.
       EXPECT_EQ(told, (Strings{"MOVIMIENTO YA IMPRESO M-IMPRESO", "M-IMPRESO", "NOEXISTE", "M-X",
                                "M-SINFORMA", "M-BLANCO", "TERCERO NO ENCONTRADO", "M-NADIE",
                                "MOVIMIENTO DE OTRA COMPA\u00d1\u00cdA M-AJENA", "M-AJENA"}));
       EXPECT_EQ(printed_checks(db, "base"),
                 (std::vector<PrintedCheck>{{"111-1", std::to_string(kFirstCheck)}}));
     }},
    {"terminal_gets_printable_text",
     {{.key = "M1"}, {.key = "M\x1B[5m2", .status = "1"}},
     {.keys = {"M1", "M\x1B[5m2", "NO\x1B[2J\a"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes&) {
       // The test for c >= 0 is needed where char is signed: the bytes of accented letters are
       // negative there and would pass as smaller than 0x20. With it, only real control characters
       // and DEL make a line fail.
       for (const std::string& line : run.err)
         EXPECT_TRUE(std::ranges::none_of(line, [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }))
             << line;
       // Control characters are shown by their code point in angle brackets, wherever they come
       // from: the key of a stored movement, the name of the payee, or a key that was not found.
       // Each line must appear exactly once.
       for (const char* line : {"Imprimir: MOVIMIENTO YA IMPRESO M<U+001B>[5m2",
                                "  111-1 n.º 700  2024-03-01  $12.50  PROVEEDOR <U+001B>[31mROJO<U+0007>",
                                "kmp27: run: 3 seleccionados, 1 impreso, 0 no entregados, 1 con mensaje, 1 "
                                "no encontrado, 0 sin cheque por su forma de pago, 0 sin tercero, 0 de otra "
                                "compañía, 0 sin preparar; no encontrado: NO<U+001B>[2J<U+0007>"})
         EXPECT_EQ(std::ranges::count(run.err, std::string(line)), 1) << line;
       const std::vector<Event> messages = events_named(run.journal, "message");
       ASSERT_EQ(messages.size(), 1u);
       EXPECT_EQ(messages[0]["text"], "MOVIMIENTO YA IMPRESO M\x1B[5m2")
           << "the journal keeps the text itself";
       // The register's table is for a terminal; its CSV keeps the text as stored, as CSV quotes it.
       const RunResult table = db.command({"register", "--account", "111-1", "--user", kUser}, "table");
       // The check's row is the third line of the table and the second of the CSV. Asserting the
       // sizes first keeps the indexes below within the lists.
       ASSERT_EQ(table.out.size(), 3u);
       EXPECT_NE(table.out[2].find("$12.50  PROVEEDOR <U+001B>[31mROJO<U+0007>"), std::string::npos)
           << table.out[2];
       const RunResult csv =
           db.command({"register", "--account", "111-1", "--user", kUser, "--format", "csv"}, "csv");
       ASSERT_EQ(csv.out.size(), 2u);
       EXPECT_NE(csv.out[1].find(",PROVEEDOR \x1B[31mROJO\a,"), std::string::npos) << csv.out[1];
     },
     [](CheckRunFolder& db) {
       // The name is passed as a parameter, so the control characters reach the database as they
       // are and need no place in the SQL text. This runs after the movements are stored and
       // before the first snapshot.
       db.exec("UPDATE PRO SET NOMBRE = ?", {std::string("PROVEEDOR \x1B[31mROJO\a")});
     }},
    {"first_printing_fills_the_page",
     {{.key = "M1",
       .value = 12.5,
       .observations = "LINEA UNO\r\nLINEA DOS\r\nLINEA TRES",
       .voucher_serial = "77",
       .lines = 3}},
     {.keys = {"M1"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // Three accounting lines still give the same four statements, since the lines are numbered
       // by one update and read by one query. The per-line effect is checked in the changes, with
       // one DOCUMENTO cell for each item.
       EXPECT_EQ(run.statements(), first_printing("M1", kFirstCheck, kFirstVoucher));
       EXPECT_EQ(changed, numbered("M1", 3, kFirstCheck, kFirstVoucher) + counters(1, 1));
       EXPECT_NE(kmp27::testing::read_all(db.path("base.wpl")).find("base001.wmf"), std::string::npos);
       const std::vector<PageText> page = db.page(1);
       const Strings all = texts(page);
       // A page carries the payee line twice, once on the check and once on the voucher, so
       // finding it just once would mean that one of the two halves is wrong.
       EXPECT_EQ(std::ranges::count(all, kPayeeLine), 2) << db.page_dump(1);
       EXPECT_TRUE(shows(page, "****** 12.50******"));
       EXPECT_TRUE(shows(page, "DOCE PESOS CON 50/100 M/CTE"));
       EXPECT_TRUE(shows(page, kPayeeNit));
       EXPECT_TRUE(shows(page, "CE - 77"));
       EXPECT_TRUE(shows(page, "BANCO GIRADOR"));
       EXPECT_TRUE(shows(page, "555-1 - BANCO DEL PROVEEDOR"));
       EXPECT_EQ(after(page, "Cheque Nro:"), std::to_string(kFirstCheck));
       EXPECT_EQ(after(page, "Nro."), std::to_string(kFirstVoucher));
       // The fixture stores the lines in reverse order, so A01, A02, A03 on the page proves that
       // they were sorted by item and not shown as stored.
       EXPECT_EQ(accounts(page), accounts_up_to(3));
       EXPECT_TRUE(shows(page, "CUENTA 2"));
       EXPECT_TRUE(shows(page, "LINEA UNO"));
       EXPECT_TRUE(shows(page, "LINEA DOS"));
       EXPECT_FALSE(shows(page, "LINEA TRES")) << "only two observation lines are printed";
       EXPECT_TRUE(shows(page, "2024"));
       EXPECT_TRUE(shows(page, kUser));
     }},
    {"amount_in_words_on_two_lines",
     {{.key = "M1", .value = 987654321.99}},
     {.keys = {"M1"}},
     0,
     [](CheckRunFolder& db, const RunResult&, const Changes&) {
       const std::vector<PageText> page = db.page(1);
       // The asterisks give way to the figures: six stand before 12.50, but just one before
       // 987,654,321.99.
       EXPECT_TRUE(shows(page, "* 987,654,321.99**")) << db.page_dump(1);
       // The words break at a blank between CINCUENTA Y and CUATRO MIL. The text after the label
       // is the first line alone, so the second is looked for as a text of its own.
       EXPECT_EQ(after(page, "La Suma de:"), "NOVECIENTOS OCHENTA Y SIETE MILLONES SEISCIENTOS CINCUENTA Y");
       EXPECT_TRUE(shows(page, "CUATRO MIL TRESCIENTOS VEINTIÚN PESOS CON 99/100 M/CTE"));
     }},
    {"other_beneficiary",
     {{.key = "M1", .other_payee_flag = "1", .other_payee = "ANA PÉREZ"}},
     {.keys = {"M1"}},
     0,
     [](CheckRunFolder& db, const RunResult&, const Changes&) {
       const std::vector<PageText> page = db.page(1);
       // The other payee replaces the third party in both payee lines, the check's and the
       // voucher's. The last expectation of this case makes sure that the usual name is left in
       // neither.
       EXPECT_EQ(std::ranges::count(texts(page), "*** ANA PÉREZ **********"), 2) << db.page_dump(1);
       EXPECT_TRUE(shows(page, "ANA PÉREZ")) << "beside Otro Beneficiario:";
       EXPECT_TRUE(shows(page, kPayeeNit)) << "the Nit stays the third party's";
       EXPECT_FALSE(shows(page, kPayeeLine));
     }},
    {"quotes_stay_inside_their_literals",
     {{.key = "M'1", .company = "0'1"}},
     {.keys = {"M'1"}, .company = "0'1"},
     0,
     [](CheckRunFolder&, const RunResult& run, const Changes& changed) {
       // The statements are spelled out because the helpers above put keys in without doubling the
       // quotes. Company 0'1 and key M'1 must appear as '0''1' and 'M''1' in each statement that
       // uses them.
       EXPECT_EQ(run.statements(),
                 (Strings{"UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.COMPANIA = '0''1' AND MBC.N_CHEQUE = "
                          "'700' AND  MBC.CNSMBC = 'M''1'",
                          "UPDATE MBCD SET MBCD.DOCUMENTO = '500' WHERE MBCD.CNSMBC = 'M''1'",
                          "UPDATE MBC SET N_CBTE = '500' WHERE MBC.CNSMBC = 'M''1'",
                          "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'M''1' ORDER BY MBCD.CNSMBC,MBCD.ITEM"}));
       for (const Event& sql : events_named(run.journal, "sql")) EXPECT_EQ(sql["error"], "");
       // The snapshot holds the stored values, so the key has a single quote here and a doubled
       // one in the statements above. Finding the changes under M'1 shows that the updates reached
       // the right rows.
       EXPECT_EQ(changed, numbered("M'1", 1, kFirstCheck, kFirstVoucher) + counters(1, 1));
     }},
    {"numbers_already_recorded_are_kept",
     {{.key = "M1", .check_number = "000457", .voucher_number = "000123"}},
     {.keys = {"M1"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // A movement that already has its voucher number skips both numbering statements, leaving
       // the status update and the query. The check number goes into the condition with its
       // leading zeros, exactly as the movement stores it.
       EXPECT_EQ(run.statements(), (Strings{status_update("M1", "000457"), detail_query("M1")}));
       // Neither counter appears in the changes, since no number was drawn. The register holds the
       // number without its zeros: 000457 on the movement becomes 457 in the key of the row.
       EXPECT_EQ(changed, (Changes{"MBC M1 ESTADO=1", "RCH 0001/CTE/111-1/457 +"}))
           << "the number goes through the register as any other";
       const std::vector<PageText> page = db.page(1);
       EXPECT_EQ(after(page, "Cheque Nro:"), "000457") << db.page_dump(1);
       EXPECT_EQ(after(page, "Nro."), "000123");
     }},
    {"empty_series_refuses_the_movement",
     {{.key = "M1", .lines = 2}},
     {.keys = {"M1"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       const std::vector<Event> messages = events_named(run.journal, "message");
       ASSERT_EQ(messages.size(), 1u);
       EXPECT_EQ(messages[0]["text"], "Revise Consecutivos para Prefijo PCIG");
       EXPECT_EQ(messages[0]["caption"], " Revise GCSP");
       // The journal still shows the status update although its effect was undone: it records the
       // statements that ran, while the snapshots show what remained. The voucher number is drawn
       // after this update, which is why no numbering statement follows.
       EXPECT_EQ(run.statements(), (Strings{status_update("M1", std::to_string(kFirstCheck))}));
       EXPECT_TRUE(changed.empty()) << "the check number taken before the draw is rolled back too";
       EXPECT_FALSE(db.exists("base001.wmf"));
     },
     [](CheckRunFolder& db) { db.exec("DELETE FROM GCSS"); }},
    {"failed_statement_answered_with_go_on",
     {{.key = "M1"}, {.key = "M2"}},
     {.keys = {"M1", "M2"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       const std::vector<Event> stops = events_named(run.journal, "stop");
       ASSERT_EQ(stops.size(), 1u);
       // The pattern is loose around the word from the trigger, because the two backends word the
       // rest of the error differently. The text must still end with two blanks and a number.
       EXPECT_TRUE(
           std::regex_match(stops[0]["text"], std::regex("ERROR AL ACTUALIZAR MBC .*bloqueado.*  [0-9]+")))
           << stops[0]["text"];
       EXPECT_EQ(stops[0]["answer"], "continue");
       // M1 and M2 both show check 700. The refused update gave the number back, so the next
       // movement draws the same one and the sequence has no gap.
       EXPECT_EQ(run.statements(), (Strings{status_update("M1", std::to_string(kFirstCheck))}) +
                                       first_printing("M2", kFirstCheck, kFirstVoucher));
       EXPECT_NE(events_named(run.journal, "sql")[0]["error"], "");
       EXPECT_EQ(changed, numbered("M2", 1, kFirstCheck, kFirstVoucher) + counters(1, 1))
           << "M1 takes nothing: its check number is rolled back with the refused status";
       EXPECT_EQ(after(db.page(1), "Cheque Nro:"), std::to_string(kFirstCheck)) << db.page_dump(1);
       EXPECT_FALSE(db.exists("base002.wmf")) << "no page for M1";
       EXPECT_EQ(run.names().back(), "end");
     },
     refuse_status_update_of_m1},
    {"failed_statement_answered_with_end",
     {{.key = "M1"}, {.key = "M2"}},
     {.keys = {"M1", "M2"}, .on_stop = "end"},
     3,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       ASSERT_FALSE(run.journal.empty());
       // When the user answers with end, the stop event is the last in the journal and no end
       // event follows. The exit code 3 sets this apart from the case above, which goes on and
       // finishes with 0.
       EXPECT_EQ(run.journal.back().name(), "stop");
       EXPECT_EQ(run.journal.back()["answer"], "end");
       EXPECT_TRUE(changed.empty()) << "rolled back before the user was asked";
       EXPECT_FALSE(db.exists("base.wpl"));
       EXPECT_FALSE(db.exists("base001.wmf"));
     },
     refuse_status_update_of_m1},
    {"printed_movement_is_not_printed_again",
     {{.key = "M1", .check_number = "650", .voucher_number = "450", .status = "1"}, {.key = "M2"}},
     {.keys = {"M1", "M2", "M2"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // One message comes from M1, stored as printed, and the other from the second M2 in the
       // list, which finds the status that the first one has just set. The status must therefore
       // be read for each key as its turn comes, not once for the whole selection.
       const std::vector<Event> messages = events_named(run.journal, "message");
       ASSERT_EQ(messages.size(), 2u);
       EXPECT_EQ(messages[0]["text"], "MOVIMIENTO YA IMPRESO M1");
       EXPECT_EQ(messages[0]["caption"], "Imprimir");
       EXPECT_EQ(messages[1]["text"], "MOVIMIENTO YA IMPRESO M2") << "listed twice, printed once";
       EXPECT_EQ(run.statements(), first_printing("M2", kFirstCheck, kFirstVoucher));
       EXPECT_EQ(changed, numbered("M2", 1, kFirstCheck, kFirstVoucher) + counters(1, 1));
       EXPECT_EQ(after(db.page(1), "Cheque Nro:"), std::to_string(kFirstCheck)) << db.page_dump(1);
       EXPECT_FALSE(db.exists("base002.wmf"));
     }},
    {"movement_of_another_company_takes_nothing",
     {{.key = "M1"}, {.key = "M2"}},
     {.keys = {"M1", "M2"}, .company = "02"},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       const std::vector<Event> messages = events_named(run.journal, "message");
       ASSERT_EQ(messages.size(), 2u);
       EXPECT_EQ(messages[0]["text"], "MOVIMIENTO DE OTRA COMPAÑÍA M1");
       EXPECT_EQ(messages[1]["text"], "MOVIMIENTO DE OTRA COMPAÑÍA M2");
       // The company is compared before any statement of a first printing runs, so the movements
       // of company 01 keep their status and both counters stay where they were.
       EXPECT_TRUE(run.statements().empty());
       EXPECT_TRUE(changed.empty());
       EXPECT_FALSE(db.exists("base001.wmf"));
     }},
    {"no_folder_for_the_page_images_refuses_the_run",
     {{.key = "M1"}},
     {.keys = {"M1"}, .settings = {"TMPDIR=missing"}},
     1,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // The refusal is the whole output on stderr. Only its beginning is compared, since the
       // reason after the colon is left open here. The relative name "missing" is not created by
       // the test.
       ASSERT_EQ(run.err.size(), 1u);
       EXPECT_TRUE(run.err[0].starts_with(
           "kmp27: run: no se puede crear una carpeta para las imágenes de página en missing:"))
           << run.err[0];
       EXPECT_TRUE(run.statements().empty());
       EXPECT_TRUE(changed.empty());
       EXPECT_FALSE(db.exists("base001.wmf"));
     }},
    {"font_the_page_cannot_hold_refuses_the_run",
     {{.key = "M1"}},
     {.keys = {"M1"}, .extra = {"--font", "Arial", "--font-size", "200"}},
     1,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       ASSERT_EQ(run.err.size(), 1u);
       std::smatch largest;
       // This has to be an assertion: if the line did not match, the captured size would be empty
       // and std::stoi below would throw instead of reporting a plain failure.
       ASSERT_TRUE(std::regex_match(
           run.err[0], largest,
           std::regex("kmp27: run: la página no admite Arial de 200 puntos: el mayor tamaño que admite es "
                      "([0-9]+)")))
           << run.err[0];
       // The largest size is checked by its limits and not by one exact value. It must be below
       // 200, because 200 was refused, and above 9.
       EXPECT_GT(std::stoi(largest[1]), 9);
       EXPECT_LT(std::stoi(largest[1]), 200);
       EXPECT_TRUE(changed.empty());
       EXPECT_FALSE(db.exists("base001.wmf"));
     }},
    {"page_that_cannot_be_drawn_takes_nothing",
     {{.key = "M1"}, {.key = "M2"}},
     {.keys = {"M1", "M2"}},
     4,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       const std::vector<Event> messages = events_named(run.journal, "message");
       ASSERT_EQ(messages.size(), 2u);
       for (const char* key : {"M1", "M2"}) {
         // The digit of the key gives the index of its message: M1 gives 0 and M2 gives 1. This
         // relies on keys with a single digit and on messages that come in the order of the
         // selection.
         const std::string& text = messages[key[1] - '1']["text"];
         EXPECT_TRUE(
             text.starts_with(std::string("NO SE PUDO GRABAR LA PAGINA DEL MOVIMIENTO ") + key + ": "))
             << text;
         // The size in the message is that of the bitmap made by arrange, 40000 wide and 1 high.
         // It shows that the page failed because of the logo and not for some other reason.
         EXPECT_NE(text.find("40000 x 1"), std::string::npos) << text;
       }
       EXPECT_TRUE(changed.empty());
       EXPECT_TRUE(events_named(run.journal, "page").empty());
       EXPECT_FALSE(db.exists("base001.wmf"));
     },
     [](CheckRunFolder& db) {
       // The file lies in the folder of the case, and its full path is stored as the logo setting.
       // Both pages use the same logo, so both movements are refused and the run ends with 4.
       write_wide_bitmap(db.path("wide.bmp"));
       db.exec("INSERT INTO VSV (CLAVE, VALOR) VALUES ('RPT:Logo', ?)", {db.path("wide.bmp")});
     }},
    {"reprint_changes_nothing",
     {{.key = "M1", .voucher_number = "1234"}, {.key = "M2", .check_number = "55", .voucher_number = "AB-9"}},
     {.keys = {"M1", "M2"}, .extra = {"--reprint"}},
     0,
     [](CheckRunFolder& db, const RunResult& run, const Changes& changed) {
       // A reprint leaves no status or numbering statement, just the query for the lines of each
       // movement. These two were set up with no row in the register, so not even a state changes
       // there.
       EXPECT_EQ(run.statements(), (Strings{detail_query("M1"), detail_query("M2")}));
       EXPECT_TRUE(changed.empty());
       const std::vector<PageText> first = db.page(1), second = db.page(2);
       // A voucher number made of digits is filled up with zeros to eight places on a reprint, so
       // 1234 becomes 00001234. One with other characters, such as AB-9, is shown as stored.
       EXPECT_EQ(after(first, "Nro."), "00001234") << db.page_dump(1);
       EXPECT_FALSE(shows(first, std::to_string(kFirstCheck))) << "a reprint takes no check number";
       EXPECT_EQ(after(second, "Nro."), "AB-9");
       EXPECT_EQ(after(second, "Cheque Nro:"), "55");
     }},
    {"accounting_lines_by_item_up_to_24",
     {{.key = "L00", .lines = 0},
      {.key = "L24", .lines = 24},
      {.key = "L25", .lines = 25},
      {.key = "L30", .lines = 30},
      {.key = "L03", .lines = 3}},
     {.keys = {"L00", "L24", "L25", "L30", "L03"}},
     0,
     [](CheckRunFolder& db, const RunResult&, const Changes&) {
       // Lines beyond 24 are left out and do not go on to another page: L25 and L30 both show A01
       // to A24, and L03 is still page 5. L00 checks that a movement without lines gets its page
       // too.
       const int lines[] = {0, 24, 24, 24, 3};
       for (int page = 1; page <= 5; ++page)
         EXPECT_EQ(accounts(db.page(page)), accounts_up_to(lines[page - 1])) << db.page_dump(page);
     }},
};

// One test per case and backend, named after both, each on a fresh company.
class CheckRunCases : public ::testing::TestWithParam<std::tuple<test::Backend, std::size_t>> {
 protected:
  void SetUp() override { test::need_server_of(backend()); }
  test::Backend backend() const { return std::get<0>(GetParam()); }
  const Case& scenario() const { return kCases[std::get<1>(GetParam())]; }
};

std::string case_name(const ::testing::TestParamInfo<CheckRunCases::ParamType>& info) {
  const auto& [backend, index] = info.param;
  return test::name_of(backend) + "_" + kCases[index].name;
}

// Combines each backend with each index into kCases. The index is what is passed, and scenario()
// looks the row up, so a failing test is known by the name that case_name() builds.
INSTANTIATE_TEST_SUITE_P(Backends, CheckRunCases,
                         ::testing::Combine(test::kBothBackends,
                                            ::testing::Range<std::size_t>(0, std::size(kCases))),
                         case_name);

// The order of the steps matters: the movements first, then the special arrangement, and only then
// the first snapshot, so that the changes hold what the run did and nothing of the setup. A wrong
// exit code does not stop the test, so the row's own checks still run and help to explain it.
TEST_P(CheckRunCases, Run) {
  const Case& c = scenario();
  CheckRunFolder db(backend());
  db.add(c.movements);
  if (c.arrange) c.arrange(db);
  const Snapshot before = db.snapshot();
  const RunResult run = db.run(c.options);
  EXPECT_EQ(run.exit_code, c.exit_code) << (run.err.empty() ? "" : run.err.back());
  c.check(db, run, changes(before, db.snapshot()));
}

// A first printing of `keys` on the PDF device, then their reprint into "again", each ending well;
// the database before, between and after.
struct PrintedTwice {
  Snapshot before{};
  Snapshot printed{};
  RunResult first{};
  RunResult reprint{};
};

PrintedTwice print_then_reprint(CheckRunFolder& db, const Strings& keys) {
  PrintedTwice twice{.before = db.snapshot()};
  twice.first = db.run({.keys = keys, .preview = "print", .settings = {"PRINTER=PDF"}});
  EXPECT_EQ(twice.first.exit_code, 0) << (twice.first.err.empty() ? "" : twice.first.err.back());
  twice.printed = db.snapshot();
  // The reprint gets its own output and journal names so that the pages, the PDF and the events of
  // the first printing are still there to be compared afterwards. The keys and the device are the
  // same.
  twice.reprint = db.run({.keys = keys,
                          .extra = {"--reprint"},
                          .output = "again",
                          .preview = "print",
                          .journal = "again.jsonl",
                          .settings = {"PRINTER=PDF"}});
  EXPECT_EQ(twice.reprint.exit_code, 0) << (twice.reprint.err.empty() ? "" : twice.reprint.err.back());
  return twice;
}

// The first printing and the reprint each told exactly `refusals`, in order, each in its own message.
void expect_told_in_both(const PrintedTwice& twice, const Strings& refusals) {
  // The same list is expected from both runs, so a movement refused on its first printing may not
  // slip through on a reprint. An empty list checks that neither run told anything.
  for (const RunResult* run : {&twice.first, &twice.reprint}) {
    Strings messages;
    for (const Event& message : events_named(run->journal, "message")) {
      messages.push_back(message["text"]);
      EXPECT_EQ(message["caption"], "Imprimir");
    }
    EXPECT_EQ(messages, refusals);
  }
}

class CheckRun : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, CheckRun, test::kBothBackends, test::backend_name);

// The page images' file system fills up in mid-run: the movements whose pages still fit are
// printed and numbered, every later one takes nothing and is told by name.
TEST_P(CheckRun, AFullDiskPrintsNoPageWithoutItsNumbersAndNoNumbersWithoutTheirPage) {
  constexpr int kMovements = 6;
  CheckRunFolder db(backend());
  // Declared after the folder it is mounted in, so it is destroyed before that folder is. The size
  // must leave room for at least one page but not for all six, which the two assertions on the
  // number of fitted pages check.
  const testing::SmallFileSystem pages(db.path("pages"), "16k");
  if (!pages.mounted()) {
    // Where CI is set, a mount that fails is a test failure, so the test cannot drop out there
    // unnoticed. On another machine it is skipped.
    if (std::getenv("CI") != nullptr) FAIL() << "cannot mount a tmpfs for the page images";
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  std::vector<Movement> movements;
  RunOptions options{.settings = {"TMPDIR=" + db.path("pages")}};
  for (int n = 1; n <= kMovements; ++n) {
    // With 24 lines each page shows as many accounting lines as it can, which helps to fill the
    // small file system within six movements.
    movements.push_back({.key = "M" + std::to_string(n), .lines = 24});
    options.keys.push_back(movements.back().key);
  }
  db.add(movements);
  const Snapshot before = db.snapshot();
  const RunResult run = db.run(options);
  EXPECT_EQ(run.exit_code, 4) << (run.err.empty() ? "" : run.err.back());

  const std::vector<PrintedCheck> printed = printed_checks(db, "base");
  // How many pages fit is read from the result and not fixed in the test. All the expectations
  // below follow from it: with 2 fitted pages, checks 700 and 701 are used, the counters stand at
  // 702 and 502, and M3 to M6 are refused.
  const auto fitted = static_cast<int>(printed.size());
  ASSERT_GE(fitted, 1);
  ASSERT_LT(fitted, kMovements) << "the file system never filled up";
  Changes expected = counters(fitted, fitted);
  for (int n = 1; n <= fitted; ++n) {
    EXPECT_EQ(printed[static_cast<std::size_t>(n - 1)],
              (PrintedCheck{"111-1", std::to_string(kFirstCheck + n - 1)}));
    expected = expected + numbered("M" + std::to_string(n), 24, kFirstCheck + n - 1, kFirstVoucher + n - 1);
  }
  EXPECT_EQ(changes(before, db.snapshot()), expected);
  const std::vector<Event> messages = events_named(run.journal, "message");
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kMovements - fitted));
  for (int n = fitted + 1; n <= kMovements; ++n) {
    // The first message belongs to the first movement that did not fit. With 2 fitted pages, M3 is
    // at index 0 and M6 at index 3.
    const std::string& text = messages[static_cast<std::size_t>(n - fitted - 1)]["text"];
    EXPECT_TRUE(text.starts_with("NO SE PUDO GRABAR LA PAGINA DEL MOVIMIENTO M" + std::to_string(n) + ": "))
        << text;
  }
}

// Another program holds the database (SQLite) or the account's row (PostgreSQL) for longer than
// the run waits: each movement is told in a stop message and takes nothing, not even the numbers
// it could still get, and no page is printed without them.
TEST_P(CheckRun, AWriteLockHeldElsewhereTakesNothingAndPrintsNothing) {
  CheckRunFolder db(backend());
  db.add({{.key = "M1"}, {.key = "M2"}});
  const Snapshot before = db.snapshot();
  // The side connection keeps its transaction open during the whole run. On PostgreSQL it locks
  // the rows of BCT alone, while SQLite locks the whole database for writing, so in both cases the
  // run cannot advance the check counter.
  if (db.is_postgres()) {
    db.exec("BEGIN");
    db.exec("SELECT * FROM BCT FOR UPDATE");
  } else {
    db.exec("BEGIN IMMEDIATE");
  }
  const RunResult run = db.run({.keys = {"M1", "M2"}, .extra = {"--lock-timeout", "1"}});
  // The lock has to be given up before the second snapshot is taken, as the test goes on using the
  // same side connection. The transaction changed nothing, so the rollback leaves no trace in the
  // comparison.
  db.exec("ROLLBACK");
  EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  const std::vector<Event> stops = events_named(run.journal, "stop");
  ASSERT_EQ(stops.size(), 2u);
  for (const Event& stop : stops)
    EXPECT_TRUE(stop["text"].starts_with("ERROR AL ACTUALIZAR BCT ")) << stop["text"];
  // The run stops at the check counter, which comes before the status update, so not even the
  // first statement of a printing is in the journal. The default answer lets it go on, so both
  // movements are told and the exit code is 0.
  EXPECT_TRUE(run.statements().empty());
  EXPECT_TRUE(events_named(run.journal, "page").empty());
  EXPECT_FALSE(db.exists("base001.wmf"));
  EXPECT_TRUE(changes(before, db.snapshot()).empty());
}

// A value the check cannot be printed from refuses the movement by name, before anything is
// taken; the others of the run print. Each row stores the bad value the backend can hold.
TEST_P(CheckRun, ValuesTheCheckCannotBePrintedFromAreRefused) {
  // An amount belongs to one movement, so a bad one in M1 leaves M2 to print. The counter and the
  // series are shared, so a bad value there refuses both. In SQLite, 9e999 is beyond the range of
  // a double and is stored as infinity.
  const struct {
    const char* name;
    const char* sqlite;    // the bad value, set by SQL
    const char* postgres;  // empty: PostgreSQL's column cannot hold such a value
    const char* message;   // for M1; M2 is refused alike when it shares the value's row
    bool both_refused;
  } cases[] = {
      {"amount that is text", "UPDATE MBC SET VALOR = 'abc' WHERE CNSMBC = 'M1'",
       "UPDATE MBC SET VALOR = 'NaN' WHERE CNSMBC = 'M1'", "DATO NO VALIDO EN MOVIMIENTO M1: MBC.VALOR",
       false},
      {"amount that is not finite", "UPDATE MBC SET VALOR = 9e999 WHERE CNSMBC = 'M1'",
       "UPDATE MBC SET VALOR = 'Infinity' WHERE CNSMBC = 'M1'", "DATO NO VALIDO EN MOVIMIENTO M1: MBC.VALOR",
       false},
      {"check counter below 1", "UPDATE BCT SET CONSECUTIVO = -5", "UPDATE BCT SET CONSECUTIVO = -5",
       "DATO NO VALIDO EN MOVIMIENTO M1: BCT.CONSECUTIVO = -5", true},
      {"check counter that is text", "UPDATE BCT SET CONSECUTIVO = 'abc'", "",
       "DATO NO VALIDO EN MOVIMIENTO M1: BCT.CONSECUTIVO = abc", true},
      {"series that is text", "UPDATE GCSS SET CONSECUTIVO = 'abc'", "",
       "DATO NO VALIDO EN MOVIMIENTO M1: GCSS.CONSECUTIVO = abc", true},
      {"series with a fraction", "UPDATE GCSS SET CONSECUTIVO = 2.5", "",
       "DATO NO VALIDO EN MOVIMIENTO M1: GCSS.CONSECUTIVO = 2.5", true},
      {"series at 0", "UPDATE GCSS SET CONSECUTIVO = 0", "UPDATE GCSS SET CONSECUTIVO = 0",
       "DATO NO VALIDO EN MOVIMIENTO M1: GCSS.CONSECUTIVO = 0", true},
      {"series below 0", "UPDATE GCSS SET CONSECUTIVO = -1", "UPDATE GCSS SET CONSECUTIVO = -1",
       "DATO NO VALIDO EN MOVIMIENTO M1: GCSS.CONSECUTIVO = -1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(backend());
    const char* bad = db.is_postgres() ? c.postgres : c.sqlite;
    if (*bad == '\0') continue;
    db.add({{.key = "M1"}, {.key = "M2"}});
    testing::around_guard(db, "GCSS", [&] { db.exec(bad); });
    const Snapshot before = db.snapshot();
    const RunResult run = db.run({.keys = {"M1", "M2"}});
    EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
    const std::vector<Event> messages = events_named(run.journal, "message");
    // The number of messages separates the two kinds of rows: a shared bad value gives one for
    // each movement, a bad amount just one for M1. The assertion also protects the access to the
    // first message below.
    ASSERT_EQ(messages.size(), c.both_refused ? 2u : 1u);
    EXPECT_EQ(messages[0]["text"], c.message);
    EXPECT_EQ(messages[0]["caption"], "Imprimir");
    EXPECT_TRUE(events_named(run.journal, "stop").empty());
    const Changes changed = changes(before, db.snapshot());
    if (c.both_refused) {
      EXPECT_TRUE(changed.empty());
      EXPECT_FALSE(db.exists("base001.wmf"));
    } else {
      // M2 takes 700 and 500, the first numbers, which shows that M1 was refused before it drew
      // any.
      EXPECT_EQ(changed, numbered("M2", 1, kFirstCheck, kFirstVoucher) + counters(1, 1));
      EXPECT_EQ(printed_checks(db, "base"),
                (std::vector<PrintedCheck>{{"111-1", std::to_string(kFirstCheck)}}));
    }
  }
}

// A NUL stored inside a text is a blank in every field that shows it, as every control character
// is: the payee line keeps its closing asterisks. Only SQLite's text can hold a NUL.
class SQLiteCheckRun : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(SQLite, SQLiteCheckRun, ::testing::Values(test::Backend::SQLite),
                         test::backend_name);

TEST_P(SQLiteCheckRun, ANulInsideATextIsABlankEverywhere) {
  CheckRunFolder db(backend());
  db.add({{.key = "M1", .observations = std::string("UNO\0DOS\r\nTRES", 14)}});
  // The length is given because a string built from a plain literal would end at the NUL. Here it
  // is 5 + 1 + 7 = 13 characters, and the page must show ANTES DESPUES with a blank between the
  // words.
  db.exec("UPDATE PRO SET NOMBRE = ?", {std::string("ANTES\0DESPUES", 13)});
  const RunResult run = db.run({.keys = {"M1"}});
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<PageText> page = db.page(1);
  EXPECT_EQ(std::ranges::count(texts(page), "*** ANTES DESPUES **********"), 2) << db.page_dump(1);
  EXPECT_TRUE(shows(page, "UNO DOS")) << db.page_dump(1);
  EXPECT_TRUE(shows(page, "TRES"));
}

// A signal ends a run in mid-selection: the journal ends with it, the page folder is gone, and the
// database holds only whole movements, every one numbered and marked together.
TEST_P(CheckRun, ASignalEndsTheRunCleanly) {
  const struct {
    int signal;
    const char* name;
  } signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& s : signals) {
    SCOPED_TRACE(s.name);
    CheckRunFolder db(backend());
    std::filesystem::create_directory(db.path("tmp"));
    std::vector<Movement> movements;
    RunOptions options{.settings = {"TMPDIR=" + db.path("tmp")}};
    // There must be many more movements than the five pages waited for below, so that the signal
    // arrives while the run is still at work. Starting at 1001 gives all the keys the same length.
    for (int n = 1; n <= 300; ++n) {
      movements.push_back({.key = "M" + std::to_string(1000 + n), .lines = 8});
      options.keys.push_back(movements.back().key);
    }
    db.add(movements);
    const pid_t pid = db.start(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reads the journal again and again until five pages are recorded, and then sends the signal.
    // The deadline keeps a run that makes no progress from blocking the test; the counts below
    // then show the failure.
    while (events_named(read_journal(db.path(options.journal)), "page").size() < 5 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::kill(pid, s.signal);
    const RunResult run = db.finish(pid, options);

    // The usual shell convention for a program ended by a signal: 130 for SIGINT, 143 for SIGTERM
    // and 129 for SIGHUP.
    EXPECT_EQ(run.exit_code, 128 + s.signal);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.back(), std::string("kmp27: terminado por ") + s.name);
    ASSERT_FALSE(run.journal.empty());
    EXPECT_EQ(run.journal.back().name(), "end");
    EXPECT_EQ(run.journal.back()["signal"], s.name);
    for (const auto& entry : std::filesystem::directory_iterator(db.path("tmp")))
      EXPECT_FALSE(entry.path().filename().string().starts_with("kmp27-pages-")) << "the page folder stays";
    const std::string printed = db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO = '1'");
    // Five pages were in the journal before the signal was sent, so at least five movements must
    // be marked as printed. The upper limit makes sure that the run was really cut short.
    EXPECT_GE(std::stoi(printed), 5);
    EXPECT_LT(std::stoi(printed), 300) << "the signal came too late to test anything";
    // The same count for status, check number and voucher number means that no movement was left
    // with only some of them. Movements start without numbers here, so each one that is not empty
    // comes from this run.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE N_CHEQUE <> ''"), printed);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE N_CBTE <> ''"), printed);
    // The counters moved by exactly the number of printed movements, so the signal did not use up
    // a number that no movement carries. With 12 printed, they stand at 712 and 512.
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), std::to_string(kFirstCheck + std::stoi(printed)));
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS"), std::to_string(kFirstVoucher + std::stoi(printed)));
  }
}

// A check names its whole payee, condensed when its line is short of room, or it is refused
// before any number is spent on it; a reprint refuses it alike. The printed ones are read back
// whole from the PDF, with their long observation line broken at a blank.
TEST_P(CheckRun, ACheckThatCannotNameItsWholePayeeIsRefused) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  // The first three payees are long but can still be shown whole, while the row of W, a very wide
  // letter, cannot. The refused one comes last, so the accepted ones take 700 to 702 and the
  // counters end at 703 and 503.
  const struct {
    const char* payee;
    bool refused;
  } cases[] = {
      {"CONSTRUCCIONES Y MONTAJES DEL NORTE DE SANTANDER Y ARAUCA S.A.S.", false},
      {"APODERADO ESPECIAL: ORGANIZACIÓN NACIONAL DE TRANSPORTADORES DE CARGA S.A.", false},
      {"COOPERATIVA MULTIACTIVA DE TRANSPORTADORES Y COMERCIANTES DEL ORIENTE ANTIOQUEÑO", false},
      {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},
  };
  const std::string observation =
      "Pago segun acta de entrega parcial y recibo a satisfaccion del contrato de obra civil 2024-0045 "
      "firmado por el interventor";
  CheckRunFolder db(backend());
  std::vector<Movement> movements;
  Strings keys;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The payee is set on the movement itself, so each row has a name of its own although all of
    // them share the same third party.
    movements.push_back({.key = "M" + std::to_string(i),
                         .other_payee_flag = "1",
                         .other_payee = cases[i].payee,
                         .observations = observation});
    keys.push_back(movements.back().key);
  }
  db.add(movements);
  const PrintedTwice twice = print_then_reprint(db, keys);
  const auto& [before, printed, first, reprint] = twice;

  Changes expected;
  Strings refusals;
  // Moves on only when a movement is accepted, so the expected numbers have no gap at a refused
  // one. The voucher number follows at the same distance from its own start: check 702 goes with
  // voucher 502.
  int check = kFirstCheck;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].refused) {
      refusals.push_back("BENEFICIARIO NO CABE EN EL CHEQUE " + keys[i]);
      continue;
    }
    expected = expected + numbered(keys[i], 1, check, kFirstVoucher + (check - kFirstCheck));
    ++check;
  }
  expected = expected + counters(check - kFirstCheck, check - kFirstCheck);
  EXPECT_EQ(changes(before, printed), expected) << "the refused movement takes nothing";
  expect_told_in_both(twice, refusals);
  const int pages = check - kFirstCheck;
  for (const char* output : {"base.pdf", "again.pdf"}) {
    SCOPED_TRACE(output);
    std::string info, text;
    ASSERT_EQ(testing::run_tool({"pdfinfo", db.path(output)}, &info), 0);
    // The line break after the count matters: without it, 3 would also match 30 or more pages.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +" + std::to_string(pages) + "\n"))) << info;
    ASSERT_EQ(testing::run_tool({"pdftotext", db.path(output), "-"}, &text), 0);
    for (const auto& c : cases) {
      // Three closing asterisks are enough here, since a long name leaves less room for them than
      // a short one. The blank before them makes sure that the name is complete and not cut.
      const std::string line = "*** " + std::string(c.payee) + " ***";
      // On the check and on the voucher.
      std::size_t found = 0;
      // Each search starts one character after the last hit, so the loop moves on and ends when
      // nothing more is found.
      for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++found;
      EXPECT_EQ(found, c.refused ? 0u : 2u) << line << "\n" << text;
    }
    // This and the next line fix the break of the observation: 2024-0045 ends its line, and the
    // next word is not begun on the same one.
    EXPECT_NE(text.find("2024-0045\n"), std::string::npos) << "the line ends at a blank";
    EXPECT_EQ(text.find("2024-0045 fir"), std::string::npos);
  }
}

// A check states its whole amount in figures and in words, for an amount a bank can pay (at least
// one cent as the check prints it), or it is refused before any number is spent on it; a reprint
// refuses it alike. The accepted ones are read back from the pages printed on the PDF device.
TEST_P(CheckRun, ACheckThatCannotStateItsWholeAmountIsRefused) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext", "pdfinfo");
  // The rows lie on both sides of each limit: 999,999,999.99 still fits in figures and a cent more
  // does not; 0.005 rounds to one cent and 0.004 to nothing. 454,454,454.77 fits in figures, but
  // its words are too long. Six of the fifteen are accepted.
  const struct {
    double amount;
    const char* refusal;  // empty: printed
    const char* words;    // what the printed page says, when the row checks it
  } cases[] = {
      {999'999'999.99, "", ""},
      {1'000'000'000.00, "VALOR NO CABE EN EL CHEQUE ", ""},
      {454'454'454.77, "VALOR EN LETRAS NO CABE EN EL CHEQUE ", ""},
      {134'454'454.77, "VALOR EN LETRAS NO CABE EN EL CHEQUE ", ""},
      {-12.50, "VALOR NO VALIDO PARA CHEQUE ", ""},
      {-5.00, "VALOR NO VALIDO PARA CHEQUE ", ""},
      {0.00, "VALOR NO VALIDO PARA CHEQUE ", ""},
      {0.000000001, "VALOR NO VALIDO PARA CHEQUE ", ""},
      {0.004, "VALOR NO VALIDO PARA CHEQUE ", ""},
      {-0.004, "VALOR NO VALIDO PARA CHEQUE ", ""},
      {0.005, "", "CERO PESOS CON 01/100 M/CTE"},
      {0.01, "", "CERO PESOS CON 01/100 M/CTE"},
      {0.50, "", "CERO PESOS CON 50/100 M/CTE"},
      {21'000, "", "VEINTIÚN MIL PESOS M/CTE"},
      {1'000'000, "", "UN MILLÓN DE PESOS M/CTE"},
  };
  CheckRunFolder db(backend());
  std::vector<Movement> movements;
  Strings keys;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    movements.push_back({.key = "M" + std::to_string(i), .value = cases[i].amount});
    keys.push_back(movements.back().key);
  }
  db.add(movements);
  const PrintedTwice twice = print_then_reprint(db, keys);
  const auto& [before, printed, first, reprint] = twice;
  // Taken after both runs and compared with the snapshot between them, so it holds only what the
  // reprint changed.
  const Changes after_reprint = changes(printed, db.snapshot());

  Changes expected;
  Strings refusals;
  // Counts accepted movements alone. M0 takes 700, the nine rows after it are refused, and M10
  // therefore takes 701. After the last row it stands at 706, so its distance from the start is
  // also the number of pages.
  int check = kFirstCheck;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (*cases[i].refusal != '\0') {
      refusals.push_back(cases[i].refusal + keys[i]);
      continue;
    }
    expected = expected + numbered(keys[i], 1, check, kFirstVoucher + (check - kFirstCheck));
    ++check;
  }
  expected = expected + counters(check - kFirstCheck, check - kFirstCheck);
  EXPECT_EQ(changes(before, printed), expected) << "refused movements change nothing";
  EXPECT_EQ(reprinted(after_reprint), reprinted_checks(kFirstCheck, check - kFirstCheck));
  expect_told_in_both(twice, refusals);
  const std::vector<PrintedCheck> pages = printed_checks(db, "base");
  EXPECT_EQ(pages.size(), static_cast<std::size_t>(check - kFirstCheck));
  EXPECT_EQ(printed_checks(db, "again"), pages) << "the reprint shows the same checks";
  for (int page = 1; page <= static_cast<int>(pages.size()); ++page)
    EXPECT_TRUE(
        std::ranges::any_of(texts(db.page(page)), [](const std::string& t) { return t.ends_with(" M/CTE"); }))
        << "the words end on the page\n"
        << db.page_dump(page);

  // The bank is told of the checks printed, and of no other.
  const RunResult pay = db.command(
      {"positive-pay", "--account", "111-1", "--from", "0001-01-01", "--to", "9999-12-31", "--user", kUser});
  ASSERT_EQ(pay.exit_code, 0) << (pay.err.empty() ? "" : pay.err.back());
  // The output is one heading line and one line for each check. Refused movements have no row in
  // the register, so a larger number would mean that the bank is told of a check that does not
  // exist.
  ASSERT_EQ(pay.out.size(), 1 + pages.size());
  for (std::size_t line = 1; line < pay.out.size(); ++line) {
    // The lines end with a carriage return and a line feed, and the carriage return is still there
    // after the output is split into lines.
    EXPECT_TRUE(pay.out[line].ends_with(",emitido\r")) << pay.out[line];
    // A minus right after a comma would be a field with a negative value, such as one of the
    // refused amounts. The next line looks for a zero amount in the same way.
    EXPECT_EQ(pay.out[line].find(",-"), std::string::npos) << pay.out[line];
    EXPECT_EQ(pay.out[line].find(",0.00,"), std::string::npos) << pay.out[line];
  }

  for (const char* output : {"base.pdf", "again.pdf"}) {
    SCOPED_TRACE(output);
    std::string info, text;
    ASSERT_EQ(testing::run_tool({"pdfinfo", db.path(output)}, &info), 0);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +" + std::to_string(check - kFirstCheck) + "\n")))
        << info;
    ASSERT_EQ(testing::run_tool({"pdftotext", "-layout", db.path(output), "-"}, &text), 0);
    for (const auto& c : cases)
      EXPECT_TRUE(*c.words == '\0' || text.find(c.words) != std::string::npos) << c.words;
    EXPECT_NE(text.find("****** 0.01******"), std::string::npos) << "0.005 prints as one cent";
    // None of these can come from an accepted amount: MENOS and -5.00 belong to negative ones, and
    // the other two to a check for nothing. One cent reads CERO PESOS CON 01/100, so it does not
    // match the second text.
    for (const char* never : {"MENOS", "CERO PESOS M/CTE", " 0.00*", "-5.00"})
      EXPECT_EQ(text.find(never), std::string::npos) << never;
  }
}

// A fault in the words routine (a test build preloads one that writes DOCE as ONCE) is caught by
// the check's own reader before the movement takes anything.
TEST_P(CheckRun, AFaultInTheWordsIsCaughtBeforeANumberIsTaken) {
  CheckRunFolder db(backend());
  // 12.5 needs the word DOCE, which the faulty library gets wrong, while 13.5 is written with
  // TRECE and stays right. One run thus shows the refusal and also that the other movement is not
  // held back by it.
  db.add({{.key = "M1", .value = 12.5}, {.key = "M2", .value = 13.5}});
  const Snapshot before = db.snapshot();
  const RunResult run = db.run(
      {.keys = {"M1", "M2"}, .settings = {"LD_PRELOAD=" KMP27_BINARY_DIR "/lib/libkmp27_broken_words.so"}});
  EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  const std::vector<Event> messages = events_named(run.journal, "message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["text"], "VALOR EN LETRAS NO COINCIDE CON EL VALOR M1");
  // M2 gets the first check and the first voucher number, so the words of M1 were compared before
  // anything was drawn for it.
  EXPECT_EQ(changes(before, db.snapshot()), numbered("M2", 1, kFirstCheck, kFirstVoucher) + counters(1, 1));
  EXPECT_TRUE(shows(db.page(1), "TRECE PESOS CON 50/100 M/CTE"));
}

TEST_P(CheckRun, ProgressAfter4And5And500Movements) {
  struct Expected {
    int movements;
    const char* percent_text;
    const char* thermometer;
  };
  // The percentage and the thermometer do not follow the share of the selection: 4 movements leave
  // them at their start, 5 give 1 and 500 give 100, which fits one step for every five movements.
  // The other text does follow the share, so it ends at 100 in all three runs.
  for (const Expected& e : {Expected{4, "0% Proceso", "0"}, Expected{5, "  1% Procesado", "1"},
                            Expected{500, "100% Procesado", "100"}}) {
    SCOPED_TRACE(e.movements);
    CheckRunFolder db(backend());
    std::vector<Movement> movements;
    RunOptions options;
    for (int n = 1; n <= e.movements; ++n) {
      // Every movement is counted before its third party is looked for; without one it costs no
      // page and no database work, which keeps 500 of them quick.
      movements.push_back({.key = "M" + std::to_string(1000 + n), .third_party = "NADIE", .lines = 0});
      options.keys.push_back(movements.back().key);
    }
    db.add(movements);
    const RunResult run = db.run(options);
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<Event> progress = events_named(run.journal, "progress");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back()["percent_text"], e.percent_text);
    EXPECT_EQ(progress.back()["thermometer"], e.thermometer);
    EXPECT_EQ(progress.back()["user_string"], "Generando Cheques 100");
    // Each movement must be told that its third party is missing, which also proves that none of
    // them was dropped from a long selection.
    EXPECT_EQ(events_named(run.journal, "message").size(), static_cast<std::size_t>(e.movements));
  }
}

TEST_P(CheckRun, DatabaseAfterFirstPrintingAndAfterReprint) {
  CheckRunFolder db(backend());
  // M1 has no numbers, M2 brings its check number and M3 its voucher number, so each way of mixing
  // drawn and given numbers appears once. M4 is stored but not selected, and any change to it
  // would show up as an unexpected entry.
  db.add({{.key = "M1", .lines = 3},
          {.key = "M2", .check_number = "000457", .lines = 2},
          {.key = "M3", .voucher_number = "000123", .lines = 1},
          {.key = "M4", .lines = 2}});
  const Snapshot before = db.snapshot();
  const RunResult first = db.run({.keys = {"M1", "M2", "M3"}});
  EXPECT_EQ(first.exit_code, 0);
  const Snapshot printed = db.snapshot();
  // M1 draws check 700 and voucher 500. M2 keeps 457 and draws voucher 501; M3 draws check 701 and
  // keeps its voucher. That makes two draws from each counter, so they end at 702 and 502.
  const Changes expected =
      numbered("M1", 3, kFirstCheck, kFirstVoucher) + counters(2, 2) +
      Changes{"MBC M2 ESTADO=1",          "MBC M2 N_CBTE=501",       "MBCD M2/1 DOCUMENTO=501",
              "MBCD M2/2 DOCUMENTO=501",  "MBC M3 ESTADO=1",         "MBC M3 N_CHEQUE=701",
              "RCH 0001/CTE/111-1/701 +", "RCH 0001/CTE/111-1/457 +"};
  EXPECT_EQ(changes(before, printed), expected)
      << "M2's number was given by hand: it enters the register, the counter unchanged";

  // The journal gets a new name but the output does not, so the page images read below are those
  // of the reprint and no longer those of the first printing.
  const RunResult reprint =
      db.run({.keys = {"M1", "M2", "M3"}, .extra = {"--reprint"}, .journal = "reprint.jsonl"});
  EXPECT_EQ(reprint.exit_code, 0);
  // The range covers the drawn checks 700 and 701. The number given by hand is added separately,
  // since it becomes reprinted in the register like the others.
  EXPECT_EQ(reprinted(changes(printed, db.snapshot())),
            reprinted_checks(kFirstCheck, 2) + Changes{"RCH 0001/CTE/111-1/457 ESTADO=RE"});
  EXPECT_EQ(reprint.statements(), (Strings{detail_query("M1"), detail_query("M2"), detail_query("M3")}));
  // The check number is shown as the movement stores it, so 000457 keeps its zeros. The voucher
  // number is filled up to eight places on a reprint, whether it was drawn, like 500, or given as
  // 000123.
  const std::pair<const char*, const char*> numbers[] = {
      {"700", "00000500"}, {"000457", "00000501"}, {"701", "00000123"}};
  for (int page = 1; page <= 3; ++page) {
    const std::vector<PageText> shown = db.page(page);
    EXPECT_EQ(after(shown, "Cheque Nro:"), numbers[page - 1].first) << db.page_dump(page);
    EXPECT_EQ(after(shown, "Nro."), numbers[page - 1].second);
  }
}

}  // namespace
}  // namespace kmp27::e2e
