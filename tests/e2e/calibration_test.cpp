// A printer's calibration, stored with `kmp27 calibrate`, moves every text of what that printer
// prints by exactly its offsets: on the PDF device (read back with pdftotext -bbox) and on a CUPS
// queue (its PostScript measured by Ghostscript), while the page images stay byte for byte as they
// were; offsets that would carry a text of the check out of the printable area are refused. The
// alignment page and its sample check print on both, with the calibration, every mark inside the
// printable area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "check_run_fixture.h"
#include "queue_suite.h"
#include "support/kmp27_process.h"
#include "support/tools.h"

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

// Every word of the PDF (of one page, when given) with the top-left corner of its box, in points
// from the page's top left.
std::vector<Word> pdf_words(const std::string& pdf, int page = 0) {
  std::string xhtml;
  std::vector<std::string> argv = {"pdftotext", "-bbox", pdf, "-"};
  if (page > 0) argv.insert(argv.begin() + 1, {"-f", std::to_string(page), "-l", std::to_string(page)});
  EXPECT_EQ(run_tool(argv, &xhtml), 0) << pdf;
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

// A PDF page as grey pixels at 300 dpi, rows top down.
struct Grey {
  int width = 0;
  int height = 0;
  std::string pixels;
  unsigned char at(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]); }
};

constexpr int kDpi = 300;

Grey grey_page(const std::string& pdf, int page) {
  const std::string base = pdf + ".page";
  EXPECT_EQ(run_tool({"pdftoppm", "-gray", "-r", std::to_string(kDpi), "-f", std::to_string(page), "-l",
                      std::to_string(page), "-singlefile", pdf, base}),
            0);
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int depth = 0;
  Grey grey;
  in >> magic >> grey.width >> grey.height >> depth;
  in.get();
  grey.pixels.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(magic, "P5");
  EXPECT_EQ(grey.pixels.size(), static_cast<std::size_t>(grey.width) * grey.height);
  return grey;
}

// Inked pixels less than a quarter of an inch from the sheet's edge (a line on that quarter inch
// may ink the pixel beside it).
int ink_in_margin(const Grey& grey) {
  const int margin = kDpi / 4 - 1;
  int inked = 0;
  for (int y = 0; y < grey.height; ++y)
    for (int x = 0; x < grey.width; ++x)
      if ((x < margin || y < margin || x >= grey.width - margin || y >= grey.height - margin) &&
          grey.at(x, y) < 200)
        ++inked;
  return inked;
}

// The dark runs along one row from x0 to x1 (pixels), each with the white gap before it.
std::vector<int> gaps_between_runs(const Grey& grey, int y, int x0, int x1) {
  std::vector<int> gaps;
  int white = 0;
  bool in_run = false;
  for (int x = x0; x < x1; ++x) {
    const bool dark = grey.at(x, y) < 128;
    if (dark && !in_run) gaps.push_back(white);
    if (!dark) ++white;
    if (dark) white = 0;
    in_run = dark;
  }
  return gaps;
}

struct Limits {
  int min_dx, max_dx, min_dy, max_dy;
};

// The limits a refusal names: "dx puede ir de A a B y dy de C a D".
std::optional<Limits> limits_in(const std::string& refusal) {
  static const std::regex named(R"(dx puede ir de (-?[0-9]+) a (-?[0-9]+) y dy de (-?[0-9]+) a (-?[0-9]+))");
  std::smatch m;
  if (!std::regex_search(refusal, m, named)) return std::nullopt;
  return Limits{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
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

class Calibration : public QueueSuite {
 protected:
  void SetUp() override {
    QueueSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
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

TEST_F(Calibration, TheAlignmentPageAndItsSamplePrintOnBothWithTheCalibration) {
  ASSERT_EQ(kmp27({"align", "--printer", "PDF", "--output", db.path("plain.pdf")}), 0)
      << read_all(db.path("command.err"));
  ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "-40", "--dy", "25"}), 0)
      << read_all(db.path("command.err"));
  ASSERT_EQ(kmp27({"align", "--printer", "PDF", "--output", db.path("moved.pdf")}), 0);
  std::string info;
  ASSERT_EQ(run_tool({"pdfinfo", db.path("plain.pdf")}, &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;

  // The rulers stand still on the paper; the boxes' labels and the legend move with the check (its
  // title names the calibration, so it differs).
  const auto split = [](const std::vector<Word>& words, std::vector<Word>& ruler, std::vector<Word>& moving) {
    double title = -1, left_ruler = 1e9;
    for (const Word& w : words) {
      if (w.text == "HOJA") title = w.y;
      if (w.text == "5") left_ruler = std::min(left_ruler, w.x);
    }
    for (const Word& w : words)
      if (w.y != title) (w.y < 40 || std::abs(w.x - left_ruler) < 0.5 ? ruler : moving).push_back(w);
  };
  std::vector<Word> ruler, moving, moved_ruler, moved;
  split(pdf_words(db.path("plain.pdf"), 1), ruler, moving);
  split(pdf_words(db.path("moved.pdf"), 1), moved_ruler, moved);
  std::vector<std::string> inches;
  for (const Word& w : ruler)
    if (w.y < 40) inches.push_back(w.text);
  EXPECT_EQ(inches, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"})) << "the top ruler";
  EXPECT_EQ(ruler.size(), inches.size() + 10) << "and the left one, 1 to 10";
  expect_moved(ruler, moved_ruler, 0, 0);
  expect_moved(moving, moved, -40, 25);

  // Every numbered box is named in the legend, and none is left without a name.
  std::string legend;
  ASSERT_EQ(run_tool({"pdftotext", "-f", "1", "-l", "1", "-layout", db.path("plain.pdf"), "-"}, &legend), 0);
  for (const char* name : {"Valor en números", "Beneficiario (páguese a)", "Valor en letras, primera línea",
                           "Valor en letras, segunda línea", "Año de la fecha", "Mes de la fecha",
                           "Día de la fecha", "Forma de pago"})
    EXPECT_NE(legend.find(name), std::string::npos) << name << " in\n" << legend;
  EXPECT_EQ(legend.find("(sin nombre)"), std::string::npos) << legend;

  // The second sheet is the check as a run prints it, marked as a sample, moved alike.
  std::string sample;
  ASSERT_EQ(run_tool({"pdftotext", "-f", "2", "-l", "2", db.path("plain.pdf"), "-"}, &sample), 0);
  for (const char* text : {"MUESTRA", "SIN VALOR", "BENEFICIARIO DE MUESTRA", "1,234,567.89", "M/CTE"})
    EXPECT_NE(sample.find(text), std::string::npos) << text << " in\n" << sample;
  std::vector<Word> sample_words, moved_sample;
  for (const Word& w : pdf_words(db.path("plain.pdf"), 2))
    if (w.text == "BENEFICIARIO") sample_words.push_back(w);
  for (const Word& w : pdf_words(db.path("moved.pdf"), 2))
    if (w.text == "BENEFICIARIO") moved_sample.push_back(w);
  expect_moved(sample_words, moved_sample, -40, 25);

  ASSERT_EQ(kmp27({"align", "--printer", "checks", "--output", db.path("align.ps")}), 0)
      << read_all(db.path("command.err"));
  const std::string ps = read_all(db.path("align.ps"));
  EXPECT_NE(ps.find("%%Pages: 2"), std::string::npos);
  EXPECT_TRUE(inked_box(db.path("align.ps")).has_value());
  EXPECT_NE(read_all(db.path("command.out")).find("página de alineación impresa en checks"),
            std::string::npos);
}

TEST_F(Calibration, EveryMarkOfTheAlignmentPageStaysInsideThePrintableArea) {
  ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "2000", "--dy", "2000"}), 1);
  const std::optional<Limits> limits = limits_in(read_all(db.path("command.err")));
  ASSERT_TRUE(limits) << read_all(db.path("command.err"));
  const struct {
    int dx, dy;
  } calibrations[] = {{0, 0},
                      {limits->min_dx, limits->min_dy},
                      {limits->max_dx, limits->max_dy},
                      {limits->min_dx, limits->max_dy}};
  for (const auto& c : calibrations) {
    SCOPED_TRACE("dx " + std::to_string(c.dx) + ", dy " + std::to_string(c.dy));
    ASSERT_EQ(
        kmp27({"calibrate", "--printer", "PDF", "--dx", std::to_string(c.dx), "--dy", std::to_string(c.dy)}),
        0)
        << read_all(db.path("command.err"));
    ASSERT_EQ(kmp27({"align", "--printer", "PDF", "--output", db.path("align.pdf")}), 0);
    const Grey page = grey_page(db.path("align.pdf"), 1);
    EXPECT_EQ(ink_in_margin(page), 0);
    // The top ruler's ticks, just below its line, each apart from the next: from 1 to 2 inches,
    // twenty-one of them.
    const std::vector<int> gaps = gaps_between_runs(page, kDpi * 31 / 100, kDpi - 5, 2 * kDpi + 5);
    ASSERT_EQ(gaps.size(), 21u);
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_GE(gaps[i], kDpi / 20 - 3) << "before tick " << i;
  }
}

TEST_F(Calibration, OffsetsThatCarryTheCheckOutOfThePrintableAreaAreRefusedNamingTheLimits) {
  ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "10", "--dy", "-10"}), 0);
  ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "500", "--dy", "-300"}), 1);
  const std::string refusal = read_all(db.path("command.err"));
  EXPECT_TRUE(
      refusal.starts_with("kmp27: calibrate: PDF: la calibración dx 500, dy -300 llevaría texto del "
                          "cheque fuera del área imprimible (1/4 de pulgada dentro de cada borde del "
                          "papel): dx puede ir de "))
      << refusal;
  const std::optional<Limits> limits = limits_in(refusal);
  ASSERT_TRUE(limits) << refusal;
  // The check's texts reach within half an inch of the left and right edges, and start below the
  // top's first inch: the limits say so.
  EXPECT_LT(limits->min_dx, 0);
  EXPECT_GT(limits->max_dx, 0);
  EXPECT_LT(limits->max_dx, 500);
  EXPECT_LT(limits->min_dy, -300);
  EXPECT_EQ(limits->max_dy, 2000);
  const struct {
    int dx, dy, exit;
  } cases[] = {{limits->max_dx, 0, 0},     {limits->max_dx + 1, 0, 1}, {limits->min_dx, 0, 0},
               {limits->min_dx - 1, 0, 1}, {0, limits->min_dy, 0},     {0, limits->min_dy - 1, 1}};
  for (const auto& c : cases) {
    ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--dx", "3", "--dy", "4"}), 0);
    EXPECT_EQ(
        kmp27({"calibrate", "--printer", "PDF", "--dx", std::to_string(c.dx), "--dy", std::to_string(c.dy)}),
        c.exit)
        << c.dx << " " << c.dy;
    ASSERT_EQ(kmp27({"calibrate", "--printer", "PDF", "--show"}), 0);
    const std::string kept =
        c.exit == 0 ? "dx " + std::to_string(c.dx) + ", dy " + std::to_string(c.dy) : "dx 3, dy 4";
    EXPECT_NE(read_all(db.path("command.out")).find(kept), std::string::npos)
        << "a refused calibration keeps the one stored: " << read_all(db.path("command.out"));
  }
}

TEST_F(Calibration, OffsetsOutOfRangeOrWithoutAPrinterAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"calibrate", "--printer", "PDF", "--dx", "2001", "--dy", "0"},
       "kmp27: --dx: debe ser de -2000 a 2000"},
      {{"calibrate", "--printer", "PDF", "--dx", "5"}, "kmp27: calibrate: --dx y --dy van juntas"},
      {{"calibrate", "--dx", "5", "--dy", "5"}, "kmp27: calibrate: dé --printer NOMBRE"},
      {{"calibrate", "--printer", "PDF", "--show", "--dx", "1", "--dy", "1"},
       "kmp27: calibrate: dé --dx N --dy N o --show"},
      {{"align"}, "kmp27: align: dé --printer NOMBRE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmp27(c.args), 1);
    EXPECT_EQ(read_all(db.path("command.err")), std::string(c.line) + "\n");
  }
  db.exec("INSERT INTO VSV (CLAVE, VALOR) VALUES ('KMP27:Calibracion:PDF', 'diez')");
  EXPECT_EQ(kmp27({"calibrate", "--printer", "PDF", "--show"}), 1);
  EXPECT_EQ(read_all(db.path("command.err")),
            "kmp27: calibrate: PDF: el parámetro KMP27:Calibracion:PDF tiene \"diez\", no dos "
            "desplazamientos de -2000 a 2000\n");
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
