// Printing through CUPS queues of a private server: a job with every copy, collated; "Disco"
// through a queue writes the queue's driver output into the file; failures are reported.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "page_raster.h"
#include "player/page_output.h"
#include "print_fixture.h"
#include "printer/printer.h"
#include "support/cups_server.h"
#include "test_pages.h"
#include "tools.h"

namespace kmp27::printer::test {
namespace {

using kmp27::testing::CupsServer;
using kmp27::testing::read_all;

// Every test of a suite shares one server, started once, so finished jobs and queue output last
// from test to test. The single completed job expected on "checks" holds only while no other test
// here completes a job on that queue.
class CupsQueue : public PrintTest {
 protected:
  static void SetUpTestSuite() {
    // With a tool missing, server stays null and start_error stays empty, which the assertion in
    // SetUp cannot notice. The tool check ahead of it therefore has to name the same tools as this
    // list.
    if (!missing_tools({"cupsd", "lpadmin", "cupsreject", "cupsfilter", "gs"}).empty()) return;
    server = new CupsServer;
    start_error = server->start();
    // Each step runs only while start_error is empty, so the first failure is the one kept and
    // reported.
    for (const char* queue : {"checks", "disco", "closed", "PDF"})
      if (start_error.empty() && !server->add_queue(queue))
        start_error = std::string("lpadmin failed for ") + queue;
    if (start_error.empty() && !server->add_queue("raw", true)) start_error = "lpadmin failed for raw";
    // The queue has to exist before it can be told to refuse jobs.
    if (start_error.empty() && run_tool({"cupsreject", "closed"}) != 0) start_error = "cupsreject failed";
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    KMP27_NEED_TOOLS("cups cups-client cups-filters ghostscript", "cupsd", "lpadmin", "cupsreject",
                     "cupsfilter", "gs");
    // A fatal failure here keeps the test body from running against a server that did not start.
    ASSERT_EQ(start_error, "");
    PrintTest::SetUp();
    // Tests change these settings, so each begins from printing to the queue, one copy, portrait.
    // The device is not reset: each test selects its own.
    set_print_to_file(false);
    set_copies(1);
    set_landscape(false);
  }

  static inline CupsServer* server = nullptr;
  static inline std::string start_error;
};

// The page, from 1, of the PDF of `pages` that each page of the printed file shows.
std::vector<int> printed_pages(const std::string& printed, const std::vector<std::string>& pages,
                               const kmp27::testing::TempFolder& folder) {
  // The drawn images are named after the file they come from, so the printed file must not also be
  // called "reference.pdf" or the two sets would collide. A failed render gives an empty list,
  // which cannot equal kTwoCopies.
  const std::string reference = folder / "reference.pdf";
  if (const std::string error = player::render_pdf(pages, reference); !error.empty()) return {};
  return shown_pages(draw_pages(printed, folder.path()), draw_pages(reference, folder.path()));
}

int page_marks(const std::string& postscript) {
  int count = 0;
  // The leading newline ties the match to the start of a line, and the colon keeps "%%Pages:" from
  // counting.
  for (std::size_t at = postscript.find("\n%%Page:"); at != std::string::npos;
       at = postscript.find("\n%%Page:", at + 1))
    ++count;
  return count;
}

// Two pages twice, copy after copy; uncollated output would read 1, 1, 2, 2.
const std::vector<int> kTwoCopies = {1, 2, 1, 2};

TEST_F(CupsQueue, JobCarriesEveryCopyCollated) {
  select_device("checks");
  set_copies(2);

  const std::vector<std::string> pages = write_pages(folder.path(), {"PAGINAUNO", "PAGINADOS"});
  ASSERT_TRUE(print_pages(pages));

  // One job in the list, not two: both copies travel in the same job, and its output then holds 2
  // x 2 = 4 pages.
  EXPECT_EQ(server->finished_jobs("checks"), std::vector<ipp_jstate_t>{IPP_JSTATE_COMPLETED});
  const std::string output = server->output_of("checks");
  EXPECT_EQ(page_marks(read_all(output)), 4);
  EXPECT_EQ(printed_pages(output, pages, folder), kTwoCopies);
  EXPECT_EQ(journal_lines(),
            std::vector<std::string>{R"({"event":"print","device":"checks","file":null,)"
                                     R"("copies":2,"landscape":false,"pages":2,"ok":true,"error":""})"});
}

TEST_F(CupsQueue, DiscoThroughAQueueWritesItsDriverOutputIntoTheFile) {
  const std::string file = folder / "salida";
  select_device("disco");
  set_print_to_file(true);
  set_print_file(file);
  set_copies(2);

  const std::vector<std::string> pages = write_pages(folder.path(), {"PAGINAUNO", "PAGINADOS"});
  ASSERT_TRUE(print_pages(pages));

  const std::string output = read_all(file);
  EXPECT_TRUE(output.starts_with("%!PS")) << output.substr(0, 20);
  EXPECT_EQ(page_marks(output), 4);
  EXPECT_EQ(printed_pages(file, pages, folder), kTwoCopies);
  // The driver's output went to the file without leaving a finished job on the queue.
  EXPECT_TRUE(server->finished_jobs("disco").empty());
  EXPECT_EQ(journal_lines(),
            std::vector<std::string>{R"({"event":"print","device":"disco","file":")" + file +
                                     R"(","copies":2,"landscape":false,"pages":2,"ok":true,"error":""})"});
}

TEST_F(CupsQueue, QueueNamedPdfDoesNotShadowTheBuiltInDevice) {
  const std::string file = folder / "salida.pdf";
  select_device("PDF");
  set_print_to_file(true);
  set_print_file(file);

  ASSERT_TRUE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  // The "disco" queue's output starts with "%!PS", so the PDF signature tells the built-in device
  // from a queue's driver.
  EXPECT_TRUE(read_all(file).starts_with("%PDF-"));
  EXPECT_TRUE(server->finished_jobs("PDF").empty());
  EXPECT_FALSE(std::filesystem::exists(server->output_of("PDF")));
}

TEST_F(CupsQueue, UnreachableServerIsNamed) {
  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  const std::string socket = std::getenv("CUPS_SERVER");
  const std::string missing = folder / "no-server.sock";
  ::setenv("CUPS_SERVER", missing.c_str(), 1);
  // Null makes libcups drop the server name it holds and take the default from the environment
  // again.
  cupsSetServer(nullptr);
  select_device("checks");

  EXPECT_FALSE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  // Restored before the journal is compared, since later tests use the same server; the check
  // above is non-fatal so that this is reached.
  cupsSetServer(nullptr);
  EXPECT_EQ(
      journal_lines(),
      undelivered_lines(
          "checks", "null", 1,
          "NO SE PUDO IMPRIMIR EN checks: NO SE PUEDE CONECTAR CON EL SERVIDOR DE IMPRESION " + missing));
}

struct Undeliverable {
  const char* name;
  const char* device;
  bool to_file;
  // Written as it stands in the journal's JSON, hence the escaped quotes around a queue name.
  const char* reason;
};

// A suite of its own to GoogleTest, so the inherited suite setup runs again and starts a fresh
// server for these cases.
class CupsQueueUndeliverable : public CupsQueue, public ::testing::WithParamInterface<Undeliverable> {};

TEST_P(CupsQueueUndeliverable, IsReportedAndLeavesNoFile) {
  const Undeliverable& c = GetParam();
  const std::string file = folder / "salida";
  select_device(c.device);
  set_print_to_file(c.to_file);
  set_print_file(file);

  EXPECT_FALSE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));

  EXPECT_TRUE(outcome.undelivered);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(journal_lines(),
            undelivered_lines(c.device, c.to_file ? "\"" + file + "\"" : "null", 1,
                              "NO SE PUDO IMPRIMIR EN " + std::string(c.device) + ": " + c.reason));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CupsQueueUndeliverable,
    ::testing::Values(Undeliverable{"unknown_device", "nosuch", false, "LA IMPRESORA NO EXISTE"},
                      Undeliverable{"unknown_device_into_a_file", "nosuch", true, "LA IMPRESORA NO EXISTE"},
                      Undeliverable{"queue_without_driver_into_a_file", "raw", true,
                                    "LA IMPRESORA NO TIENE CONTROLADOR (PPD)"},
                      Undeliverable{"queue_refusing_jobs", "closed", false,
                                    "Destination \\\"closed\\\" is not accepting jobs."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kmp27::printer::test
