// The built-in PDF device: letter pages, one per page image and copy, collated, sides swapped for
// landscape, into the print file or, not printing into a file, into the output base + ".pdf".
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "printer/printer.h"
#include "test_pages.h"
#include "tools.h"

namespace kmp27::printer::test {
namespace {

// Page count and the size of page `page`, as pdfinfo reports them.
struct PdfFacts {
  // Zero pages and an empty size are what remain when pdfinfo gives no output or a pattern finds
  // nothing, so an absent PDF shows up as a failed comparison in the test and not as an exception.
  int pages = 0;
  std::string size;
};

// Asking for the same first and last page makes pdfinfo print the size of that page alone, while
// the "Pages:" line still counts the whole document. The size pattern wants "W x H pts", so the
// "File size:" line, given in bytes, cannot match it.
PdfFacts pdf_facts(const std::string& pdf, int page = 1) {
  PdfFacts facts;
  const auto info = tool_output({"pdfinfo", "-f", std::to_string(page), "-l", std::to_string(page), pdf});
  if (!info) return facts;
  std::smatch match;
  if (std::regex_search(*info, match, std::regex(R"(Pages:\s+(\d+))"))) facts.pages = std::stoi(match[1]);
  if (std::regex_search(*info, match, std::regex(R"(size:\s+([\d.]+ x [\d.]+) pts)"))) facts.size = match[1];
  return facts;
}

// The word that names each page of the PDF, in page order.
std::vector<std::string> page_words(const std::string& pdf, int pages) {
  std::vector<std::string> words;
  for (int page = 1; page <= pages; ++page) {
    const auto text =
        tool_output({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
    std::smatch match;
    // A page without its word adds an empty string, which keeps the vector as long as `pages` and
    // shows in the comparison which page went wrong. The pattern skips the "Cheque de prueba" line
    // that write_pages draws on the same page.
    words.push_back(text && std::regex_search(*text, match, std::regex("PAGINA[A-Z]+")) ? match.str() : "");
  }
  return words;
}

// `words` go in as one page image apiece; `printed` is what the PDF pages must read, copies
// included, and `size` is the page size in points as pdfinfo writes it.
struct Case {
  const char* name;
  std::vector<std::string> words;
  int copies;
  bool landscape;
  std::vector<std::string> printed;
  const char* size;
};

class PdfDevice : public PrintTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PdfDevice, PrintsOneLetterPagePerPageImageAndCopy) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfinfo", "pdftotext");
  const Case& c = GetParam();
  const std::vector<std::string> pages = write_pages(folder.path(), c.words, c.landscape);
  // write_pages returns an empty list as soon as one page fails, so this stops the test before it
  // would print nothing and blame the device.
  ASSERT_EQ(pages.size(), c.words.size());
  // The name has no extension on purpose of the check below: the PDF must be found under exactly
  // this name, with no ".pdf" added.
  const std::string file = folder / "salida";
  select_device("PDF");
  set_print_to_file(true);
  set_print_file(file);
  set_copies(c.copies);
  set_landscape(c.landscape);

  ASSERT_TRUE(print_pages(pages));

  // Two words and two copies give 4 PDF pages; one word and 0 copies still gives 1.
  const int count = static_cast<int>(c.printed.size());
  EXPECT_EQ(pdf_facts(file).pages, count);
  for (int page = 1; page <= count; ++page) EXPECT_EQ(pdf_facts(file, page).size, c.size) << "page " << page;
  EXPECT_EQ(page_words(file, count), c.printed);
  EXPECT_FALSE(outcome.undelivered);
  // The journal counts page images, not PDF pages: the collated case logs copies 2 and pages 2 for
  // a PDF of 4 pages. Copies are logged as printed, so a request for 0 appears as 1.
  EXPECT_EQ(journal_lines(),
            std::vector<std::string>{R"({"event":"print","device":"PDF","file":")" + file + R"(","copies":)" +
                                     std::to_string(std::max(c.copies, 1)) + R"(,"landscape":)" +
                                     (c.landscape ? "true" : "false") + R"(,"pages":)" +
                                     std::to_string(c.words.size()) + R"(,"ok":true,"error":""})"});
}

// Letter paper is 8.5 by 11 inches, which at 72 points to the inch is 612 x 792. Collated means
// the whole set is repeated, UNO DOS UNO DOS, and not UNO UNO DOS DOS.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfDevice,
    ::testing::Values(
        Case{"one_copy", {"PAGINAUNO", "PAGINADOS"}, 1, false, {"PAGINAUNO", "PAGINADOS"}, "612 x 792"},
        Case{"copies_collated",
             {"PAGINAUNO", "PAGINADOS"},
             2,
             false,
             {"PAGINAUNO", "PAGINADOS", "PAGINAUNO", "PAGINADOS"},
             "612 x 792"},
        Case{"landscape_swaps_the_sides",
             {"PAGINAUNO", "PAGINADOS"},
             1,
             true,
             {"PAGINAUNO", "PAGINADOS"},
             "792 x 612"},
        Case{"no_copies_prints_one", {"PAGINAUNO"}, 0, false, {"PAGINAUNO"}, "612 x 792"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, NotPrintingIntoAFileWritesTheOutputBaseDotPdf) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfinfo");
  select_device("PDF");
  set_print_to_file(false);
  // A print file is set although printing into a file is off, so the test can show that the name
  // is not used and no such file appears.
  set_print_file(folder / "ignored.pdf");
  set_output_base(folder / "cheques");
  set_copies(1);
  set_landscape(false);

  ASSERT_TRUE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  EXPECT_EQ(pdf_facts(folder / "cheques.pdf").pages, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "ignored.pdf"));
  EXPECT_EQ(journal_lines(), std::vector<std::string>{
                                 R"({"event":"print","device":"PDF","file":")" + (folder / "cheques.pdf") +
                                 R"(","copies":1,"landscape":false,"pages":1,"ok":true,"error":""})"});
}

TEST_F(PrintTest, PrintFileMayUseBackslashes) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfinfo");
  std::filesystem::create_directory(folder / "out");
  select_device("PDF");
  set_print_to_file(true);
  // On Linux a backslash is an ordinary character in a file name. Unless the device turns it into
  // a slash, the PDF does not land in the folder `out`, and pdf_facts below finds 0 pages.
  set_print_file(folder.path().string() + "\\out\\salida.pdf");
  set_copies(1);
  set_landscape(false);

  ASSERT_TRUE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  EXPECT_EQ(pdf_facts(folder / "out/salida.pdf").pages, 1);
}

TEST_F(PrintTest, NoPagesSendNothing) {
  select_device("PDF");
  set_print_to_file(true);
  set_print_file(folder / "salida.pdf");

  // An empty list counts as success, yet it leaves neither a PDF nor a journal line behind.
  EXPECT_TRUE(print_pages({}));

  EXPECT_FALSE(std::filesystem::exists(folder / "salida.pdf"));
  EXPECT_TRUE(journal_lines().empty());
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsReported) {
  select_device("PDF");
  set_print_to_file(true);
  // The folder "missing" is not created, so the PDF has nowhere to be written.
  set_print_file(folder / "missing/salida.pdf");
  set_copies(1);
  set_landscape(false);

  EXPECT_FALSE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  EXPECT_TRUE(outcome.undelivered);
  const std::vector<std::string> lines = journal_lines();
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(lines.size(), 2u);
  // Just the start of the line is compared: what follows the fixed Spanish prefix is the detail of
  // the failure, which this test leaves open.
  EXPECT_TRUE(lines[0].starts_with(
      R"({"event":"print","device":"PDF","file":")" + (folder / "missing/salida.pdf") +
      R"(","copies":1,"landscape":false,"pages":1,"ok":false,"error":"NO SE PUDO IMPRIMIR EN PDF: )"))
      << lines[0];
  EXPECT_TRUE(lines[1].starts_with(R"({"event":"message","text":"NO SE PUDO IMPRIMIR EN PDF: )")) << lines[1];
}

TEST_F(PrintTest, NoFileNameIsReported) {
  select_device("PDF");
  set_print_to_file(false);
  set_output_base("");
  set_copies(1);
  set_landscape(false);

  EXPECT_FALSE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  EXPECT_TRUE(outcome.undelivered);
  // The file is expected as a bare JSON null, not a quoted name, since the print failed before it
  // had one.
  EXPECT_EQ(journal_lines(),
            undelivered_lines("PDF", "null", 1,
                              "NO SE PUDO IMPRIMIR EN PDF: NO HAY NOMBRE DE ARCHIVO PARA EL PDF"));
}

}  // namespace
}  // namespace kmp27::printer::test
