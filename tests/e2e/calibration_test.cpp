// A printer's calibration, stored with `kmp27 calibrate`, moves every text of what that printer
// prints by exactly its offsets: on the PDF device (read back with pdftotext -bbox) and on a CUPS
// queue (its PostScript measured by Ghostscript), while the page images stay byte for byte as they
// were. The alignment page prints on both, with the calibration.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../host/printer/cups_server.h"
#include "../support/kmp27_process.h"
#include "../support/tools.h"
#include "check_run_fixture.h"

namespace kmp27::e2e {
namespace {

using testing::read_all;
using testing::run_tool;

constexpr double kPointsPerUnit = 72.0 / 1000;

struct Word {
  double x = 0;
  double y = 0;
  std::string text;
};

// Every word of the PDF with the top-left corner of its box, in points from the page's top left.
std::vector<Word> pdf_words(const std::string& pdf) {
  std::string xhtml;
  EXPECT_EQ(run_tool({"pdftotext", "-bbox", pdf, "-"}, &xhtml), 0) << pdf;
  static const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator it(xhtml.begin(), xhtml.end(), word), end; it != end; ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  return words;
}

// What Ghostscript finds inked on the PostScript's pages, in points from the bottom left.
std::optional<std::array<double, 4>> inked_box(const std::string& ps) {
  std::string out;
  if (run_tool({"sh", "-c", "gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox '" + ps + "' 2>&1"}, &out) != 0)
    return std::nullopt;
  static const std::regex box(R"(%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
  std::smatch m;
  if (!std::regex_search(out, m, box)) return std::nullopt;
  return std::array<double, 4>{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

void expect_moved(const std::vector<Word>& before, const std::vector<Word>& after, double dx, double dy) {
  ASSERT_EQ(before.size(), after.size());
  ASSERT_FALSE(before.empty());
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_EQ(after[i].text, before[i].text);
    EXPECT_NEAR(after[i].x - before[i].x, dx * kPointsPerUnit, 0.02) << before[i].text;
    EXPECT_NEAR(after[i].y - before[i].y, dy * kPointsPerUnit, 0.02) << before[i].text;
  }
}

class Calibration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::missing_tools({"cupsd", "lpadmin", "gs", "pdftotext"}).empty()) return;
    server = new printer::test::CupsServer;
    start_error = server->start();
    if (start_error.empty() && !server->add_queue("checks")) start_error = "lpadmin failed for checks";
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    KMP27_NEED_TOOLS("cups cups-client cups-filters ghostscript poppler-utils", "cupsd", "lpadmin", "gs",
                     "pdftotext");
    ASSERT_EQ(start_error, "");
    // Movements that carry their numbers: their reprints print the same pages every time.
    db.add({{.key = "M1", .check_number = "701", .voucher_number = "501", .lines = 6},
            {.key = "M2", .check_number = "702", .value = 2100000, .voucher_number = "502"}});
  }

  int kmp27(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--db", db.database()});
    return testing::wait_for_exit(
        testing::spawn_kmp27(db.path(""), all, db.path("command.out"), db.path("command.err")));
  }

  // A reprint of both movements through "Disco" on `printer` into the file `output`, printed.
  RunResult reprint_into(const std::string& printer, const std::string& output) {
    return db.run({.keys = {"M1", "M2"},
                   .extra = {"--reprint", "--printer", printer},
                   .output = output,
                   .destination = "Disco",
                   .preview = "print",
                   .journal = output + ".jsonl"});
  }

  static inline printer::test::CupsServer* server = nullptr;
  static inline std::string start_error;
  CheckRunFolder db;
};

TEST_F(Calibration, ThePdfDeviceMovesEveryTextAndThePageImagesStay) {
  // Exported page images, and printed on the current device, the PDF device: BASE.pdf.
  RunOptions plain{.keys = {"M1", "M2"},
                   .extra = {"--reprint"},
                   .output = "plain",
                   .preview = "print",
                   .journal = "plain.jsonl",
                   .settings = {"PRINTER=PDF"}};
  RunOptions moved = plain;
  moved.output = "moved";
  moved.journal = "moved.jsonl";
  ASSERT_EQ(db.run(plain).exit_code, 0);
  ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "100", "--dy", "-50"}), 0)
      << read_all(db.path("command.err"));
  ASSERT_EQ(db.run(moved).exit_code, 0);

  for (const char* page : {"001.wmf", "002.wmf"})
    EXPECT_TRUE(read_all(db.path(std::string("plain") + page)) ==
                read_all(db.path(std::string("moved") + page)))
        << "the page images never move";
  expect_moved(pdf_words(db.path("plain.pdf")), pdf_words(db.path("moved.pdf")), 100, -50);
}

TEST_F(Calibration, ACupsQueueMovesEveryTextOfItsDriverOutput) {
  const RunResult plain = reprint_into("checks", "plain.ps");
  ASSERT_EQ(plain.exit_code, 0) << (plain.err.empty() ? "" : plain.err.back());
  ASSERT_EQ(kmp27({"calibrate", "--printer", "checks", "--dx", "-30", "--dy", "80"}), 0)
      << read_all(db.path("command.err"));
  ASSERT_EQ(reprint_into("checks", "moved.ps").exit_code, 0);
  const auto before = inked_box(db.path("plain.ps"));
  const auto after = inked_box(db.path("moved.ps"));
  ASSERT_TRUE(before && after);
  // PostScript counts y upwards: down on the sheet is lower.
  for (int corner : {0, 2}) EXPECT_NEAR((*after)[corner] - (*before)[corner], -30 * kPointsPerUnit, 0.05);
  for (int corner : {1, 3}) EXPECT_NEAR((*after)[corner] - (*before)[corner], -80 * kPointsPerUnit, 0.05);
}

TEST_F(Calibration, TheAlignmentPagePrintsOnBothWithTheCalibration) {
  ASSERT_EQ(kmp27({"align", "--printer", "PDF", "--output", db.path("plain.pdf")}), 0)
      << read_all(db.path("command.err"));
  ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "-40", "--dy", "25"}), 0);
  ASSERT_EQ(kmp27({"align", "--printer", "PDF", "--output", db.path("moved.pdf")}), 0);
  const std::vector<Word> words = pdf_words(db.path("plain.pdf"));
  std::vector<std::string> inches;
  for (const Word& w : words)
    if (w.y < 40) inches.push_back(w.text);
  EXPECT_EQ(inches, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"})) << "the top ruler";
  std::size_t labels = 0;
  for (const Word& w : words) labels += w.x > 40 && w.y > 40;
  EXPECT_GE(labels, 8u) << "a label for each box of the check";
  expect_moved(words, pdf_words(db.path("moved.pdf")), -40, 25);

  ASSERT_EQ(kmp27({"align", "--printer", "checks", "--output", db.path("align.ps")}), 0)
      << read_all(db.path("command.err"));
  const std::string ps = read_all(db.path("align.ps"));
  EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos);
  EXPECT_TRUE(inked_box(db.path("align.ps")).has_value());
  EXPECT_NE(read_all(db.path("command.out")).find("alignment page printed on checks"), std::string::npos);
}

TEST_F(Calibration, OffsetsOutOfRangeOrWithoutAPrinterAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"calibrate", "--printer", "PDF", "--dx", "2001", "--dy", "0"}, "kmp27: --dx: must be -2000 to 2000"},
      {{"calibrate", "--printer", "PDF", "--dx", "5"}, "kmp27: calibrate: --dx and --dy go together"},
      {{"calibrate", "--dx", "5", "--dy", "5"}, "kmp27: calibrate: give --printer NAME"},
      {{"calibrate", "--printer", "PDF", "--show", "--dx", "1", "--dy", "1"},
       "kmp27: calibrate: give either --dx N --dy N or --show"},
      {{"align"}, "kmp27: align: give --printer NAME"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmp27(c.args), 1);
    EXPECT_EQ(read_all(db.path("command.err")), std::string(c.line) + "\n");
  }
  db.exec("INSERT INTO VSV (CLAVE, VALOR) VALUES ('KMP27:Calibracion:PDF', 'diez')");
  EXPECT_EQ(kmp27({"calibrate", "--printer", "PDF", "--show"}), 1);
  EXPECT_EQ(
      read_all(db.path("command.err")),
      "kmp27: calibrate: PDF: the setting KMP27:Calibracion:PDF holds \"diez\", not two offsets from -2000 "
      "to 2000\n");
  // A print on a device whose calibration cannot be read is not delivered, and says why.
  const RunResult run = reprint_into("PDF", "bad.pdf");
  EXPECT_EQ(run.exit_code, 4);
  const std::vector<Event> prints = events_named(run.journal, "print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["ok"], "false");
  EXPECT_NE(prints[0]["error"].find("NO SE PUDO LEER SU CALIBRACION"), std::string::npos)
      << prints[0]["error"];
  EXPECT_FALSE(db.exists("bad.pdf"));
}

}  // namespace
}  // namespace kmp27::e2e
