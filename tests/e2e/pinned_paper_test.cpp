// Checks go on pre-printed letter stock, whatever a queue's defaults: a queue whose default paper
// is A4 or legal, or which prints both sides, prints the check at 100 % on letter, where the PDF
// device puts it (the job's attributes read back from the server, the PostScript's ink measured by
// Ghostscript against the PDF's); its driver output into a file alike. A queue that cannot print
// letter, or that the server does not have, refuses the run before any number is taken. --printer, then the
// user's lpoptions default, choose the queue for the printer destination; jobs and PDFs are titled after the
// run.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "check_run_fixture.h"
#include "support/cups_server.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using testing::read_all;
using testing::run_tool;

using Box = std::array<double, 4>;  // x0 y0 x1 y1, points from the sheet's bottom left

std::optional<Box> inked_box(const std::string& file) {
  std::string out;
  if (run_tool({"sh", "-c", "gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox '" + file + "' 2>&1"}, &out) != 0)
    return std::nullopt;
  static const std::regex box(R"(%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
  std::smatch m;
  if (!std::regex_search(out, m, box)) return std::nullopt;
  return Box{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

// The attributes of the queue's last job, as the server keeps them: name → first value.
std::map<std::string, std::string> last_job_attributes(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int last = 0;
  for (int i = 0; i < count; ++i) last = std::max(last, jobs[i].id);
  cupsFreeJobs(count, jobs);
  std::map<std::string, std::string> values;
  if (last == 0) return values;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(last);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
    if (ippGetName(a) == nullptr) continue;
    char text[1024];
    ippAttributeString(a, text, sizeof text);
    values[ippGetName(a)] = text;
  }
  ippDelete(response);
  return values;
}

// Queue name, and the lpadmin options that fight check stock.
struct Queue {
  const char* name;
  std::vector<std::string> defaults;
};
const Queue kQueues[] = {
    {"letter", {}},
    {"a4", {"-o", "PageSize-default=A4", "-o", "PageSize=A4", "-o", "media-default=iso_a4_210x297mm"}},
    {"legal", {"-o", "PageSize-default=Legal", "-o", "PageSize=Legal"}},
    {"duplex",
     {"-o", "Option1=True", "-o", "Duplex=DuplexNoTumble", "-o", "sides-default=two-sided-long-edge"}},
};

class PinnedPaper : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::missing_tools({"cupsd", "lpadmin", "gs"}).empty()) return;
    server = new kmp27::testing::CupsServer;
    start_error = server->start();
    for (const Queue& q : kQueues) {
      if (!start_error.empty()) break;
      if (!server->add_queue(q.name)) start_error = std::string("lpadmin failed for ") + q.name;
      std::vector<std::string> argv{"lpadmin", "-p", q.name};
      argv.insert(argv.end(), q.defaults.begin(), q.defaults.end());
      if (start_error.empty() && !q.defaults.empty() && run_tool(argv) != 0)
        start_error = std::string("lpadmin -o failed for ") + q.name;
    }
    if (start_error.empty() && !server->add_queue_without_letter("noletter"))
      start_error = "lpadmin failed for noletter";
    if (start_error.empty() && !server->set_default("letter")) start_error = "lpadmin -d failed";
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    KMP27_NEED_TOOLS("cups cups-client cups-filters ghostscript", "cupsd", "lpadmin", "gs");
    ASSERT_EQ(start_error, "");
    // Movements that carry their numbers: their reprints print the same pages every time.
    db.add({{.key = "M1", .check_number = "701", .voucher_number = "501"},
            {.key = "M2", .check_number = "702", .value = 2100000, .voucher_number = "502"}});
    std::filesystem::create_directories(db.path("home"));
  }

  // A reprint of both movements, printed; `printer` empty: no --printer.
  RunResult reprint(const std::string& destination, const std::string& printer, const std::string& output,
                    std::vector<std::string> settings = {}, std::vector<std::string> extra = {}) {
    extra.push_back("--reprint");
    if (!printer.empty()) extra.insert(extra.end(), {"--printer", printer});
    // The first setting of a name holds.
    settings.insert(settings.end(), {"PRINTER=", "LPDEST=", "HOME=" + db.path("home")});
    return db.run({.keys = {"M1", "M2"},
                   .extra = extra,
                   .output = output,
                   .destination = destination,
                   .preview = "print",
                   .journal = output + ".jsonl",
                   .settings = settings});
  }

  // Where the PDF device puts the check's ink.
  Box reference() {
    const RunResult run = reprint("Impresora", "PDF", "reference");
    EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
    const std::optional<Box> box = inked_box(db.path("reference.pdf"));
    EXPECT_TRUE(box.has_value());
    return box.value_or(Box{});
  }

  static inline kmp27::testing::CupsServer* server = nullptr;
  static inline std::string start_error;
  CheckRunFolder db;
};

void expect_same_box(const Box& printed, const Box& reference, const std::string& what) {
  // 555.8 pt wide on letter at 100 %; an A4 default shrank it to 518.6 pt.
  EXPECT_NEAR((printed[2] - printed[0]) / (reference[2] - reference[0]), 1.0, 0.001) << what;
  for (int corner = 0; corner < 4; ++corner) EXPECT_NEAR(printed[corner], reference[corner], 0.5) << what;
}

TEST_F(PinnedPaper, EveryQueuePrintsTheCheckOnLetterAtFullSizeOneSided) {
  const Box pdf = reference();
  for (const Queue& q : kQueues) {
    const RunResult run = reprint("Impresora", q.name, std::string("job-") + q.name);
    ASSERT_EQ(run.exit_code, 0) << q.name << ": " << (run.err.empty() ? "" : run.err.back());
    const std::vector<ipp_jstate_t> jobs = server->finished_jobs(q.name);
    ASSERT_FALSE(jobs.empty()) << q.name << ": no job reached the queue";
    ASSERT_EQ(jobs.back(), IPP_JSTATE_COMPLETED) << q.name;
    const std::string postscript = server->output_of(q.name);
    const std::optional<Box> box = inked_box(postscript);
    ASSERT_TRUE(box.has_value()) << q.name;
    expect_same_box(*box, pdf, q.name);
    EXPECT_NE(read_all(postscript).find("*Duplex None"), std::string::npos) << q.name;
    EXPECT_NE(read_all(postscript).find("%%BoundingBox: 0 0 612 792"), std::string::npos) << q.name;

    std::map<std::string, std::string> job = last_job_attributes(q.name);
    EXPECT_EQ(job["media"], "na_letter_8.5x11in") << q.name;
    EXPECT_EQ(job["PageSize"], "Letter") << q.name;
    EXPECT_EQ(job["print-scaling"], "none") << q.name;
    EXPECT_EQ(job["fit-to-page"], "false") << q.name;
    EXPECT_EQ(job["sides"], "one-sided") << q.name;
    EXPECT_EQ(job["orientation-requested"], "portrait") << q.name;
    EXPECT_EQ(job["job-name"], "Cheques 111-1 701\u2013702") << q.name;
    const std::vector<Event> prints = events_named(run.journal, "print");
    ASSERT_EQ(prints.size(), 1u) << q.name;
    EXPECT_EQ(prints[0]["device"], q.name);
  }
}

TEST_F(PinnedPaper, EveryQueuesDriverOutputIntoAFileHoldsTheCheckOnLetterAtFullSize) {
  const Box pdf = reference();
  for (const Queue& q : kQueues) {
    const std::string file = std::string("disco-") + q.name + ".ps";
    const RunResult run = reprint("Disco", q.name, file);
    ASSERT_EQ(run.exit_code, 0) << q.name << ": " << (run.err.empty() ? "" : run.err.back());
    const std::optional<Box> box = inked_box(db.path(file));
    ASSERT_TRUE(box.has_value()) << q.name;
    expect_same_box(*box, pdf, q.name);
    const std::string postscript = read_all(db.path(file));
    EXPECT_NE(postscript.find("%%BoundingBox: 0 0 612 792"), std::string::npos)
        << q.name << ": a letter sheet";
    EXPECT_NE(postscript.find("*Duplex None"), std::string::npos) << q.name;
    EXPECT_NE(postscript.find("%%Title: (Cheques 111-1 701"), std::string::npos) << q.name;
  }
}

// "-" as Disco's file: the queue's driver output goes to the standard output alone, pinned as into a
// file, and no file named "-" is made.
TEST_F(PinnedPaper, ADriverOutputIntoDashGoesToTheStandardOutput) {
  const Box pdf = reference();
  const RunResult run = reprint("Disco", "a4", "-");
  ASSERT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  const std::string postscript = db.path("-.jsonl.out");  // the run's standard output
  EXPECT_TRUE(read_all(postscript).starts_with("%!PS-Adobe")) << read_all(postscript).substr(0, 80);
  EXPECT_NE(read_all(postscript).find("%%BoundingBox: 0 0 612 792"), std::string::npos);
  EXPECT_NE(read_all(postscript).find("%%Title: (Cheques 111-1 701"), std::string::npos);
  const std::optional<Box> box = inked_box(postscript);
  ASSERT_TRUE(box.has_value());
  expect_same_box(*box, pdf, "a4 into -");
  EXPECT_FALSE(db.exists("-"));
  const std::vector<Event> prints = events_named(run.journal, "print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["file"], "-");
  EXPECT_EQ(prints[0]["ok"], "true");
}

TEST_F(PinnedPaper, ALandscapeRunAsksForLandscape) {
  ASSERT_EQ(reprint("Impresora", "a4", "landscape", {}, {"--landscape"}).exit_code, 0);
  const std::vector<ipp_jstate_t> jobs = server->finished_jobs("a4");
  ASSERT_FALSE(jobs.empty()) << "no job reached the queue";
  ASSERT_EQ(jobs.back(), IPP_JSTATE_COMPLETED);
  std::map<std::string, std::string> job = last_job_attributes("a4");
  EXPECT_EQ(job["orientation-requested"], "landscape");
  EXPECT_EQ(job["media"], "na_letter_8.5x11in");
}

// Told in one line before the first number, whether --printer or $PRINTER names the queue: the
// counter, the register (RCH) and the queues untouched. A queue the server does not have is refused
// as one that has no letter paper.
TEST_F(PinnedPaper, AQueueWithoutLetterOrMissingRefusesTheRunBeforeAnyNumber) {
  db.add({{.key = "N1"}});
  struct Case {
    const char* printer;  // --printer; empty: $PRINTER names `queue`
    const char* queue;
    const char* told;
  };
  const Case cases[] = {
      {"noletter", "noletter", "kmp27: run: LA IMPRESORA noletter NO TIENE PAPEL CARTA (8.5 X 11 PULGADAS)"},
      {"NoHay", "NoHay", "kmp27: run: LA IMPRESORA NoHay NO EXISTE EN EL SERVIDOR DE IMPRESION"},
      {"", "NoHay", "kmp27: run: LA IMPRESORA NoHay NO EXISTE EN EL SERVIDOR DE IMPRESION"},
  };
  const Snapshot before = db.snapshot();
  ASSERT_TRUE(before.at("RCH").empty());
  const std::size_t default_jobs = server->finished_jobs("letter").size();
  for (const Case& c : cases) {
    for (const char* destination : {"Impresora", "Disco"}) {
      // Disco prints through --printer alone.
      if (*c.printer == '\0' && std::string(destination) == "Disco") continue;
      const std::string name =
          std::string(c.queue) + (*c.printer ? " by --printer, " : " by $PRINTER, ") + destination;
      std::vector<std::string> extra;
      if (*c.printer != '\0') extra = {"--printer", c.printer};
      const RunResult run = db.run(
          {.keys = {"N1"},
           .extra = extra,
           .output = "refused",
           .destination = destination,
           .preview = "print",
           .settings = {"PRINTER=" + std::string(*c.printer ? "" : c.queue), "HOME=" + db.path("home")}});
      EXPECT_EQ(run.exit_code, 1) << name;
      ASSERT_EQ(run.err.size(), 1u) << name << ": " << run.err.back();
      EXPECT_EQ(run.err[0], c.told) << name;
      EXPECT_TRUE(events_named(run.journal, "page").empty()) << name;
      EXPECT_TRUE(events_named(run.journal, "print").empty()) << name;
      EXPECT_EQ(changes(before, db.snapshot()), std::set<std::string>{}) << name;
      EXPECT_FALSE(db.exists("refused")) << name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(server->output_of("noletter")));
  EXPECT_EQ(server->finished_jobs("letter").size(), default_jobs) << "nothing went to the default queue";
}

// Without --printer: $PRINTER, then the user's own default, then the server's ("letter").
TEST_F(PinnedPaper, ThePrinterDestinationFindsItsQueue) {
  struct Case {
    const char* name;
    const char* printer;  // --printer
    const char* environment;
    const char* lpoptions;  // the user's ~/.cups/lpoptions, none when null
    const char* used;
  };
  const Case cases[] = {{"server default", "", "PRINTER=", nullptr, "letter"},
                        {"user default", "", "PRINTER=", "Default legal\n", "legal"},
                        {"user default with an instance", "", "PRINTER=", "Default a4/cheques\n", "a4"},
                        {"PRINTER first", "", "PRINTER=duplex", "Default legal\n", "duplex"},
                        {"--printer first", "a4", "PRINTER=duplex", "Default legal\n", "a4"}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(db.path("home/.cups"));
    if (c.lpoptions != nullptr) {
      std::filesystem::create_directories(db.path("home/.cups"));
      std::ofstream(db.path("home/.cups/lpoptions")) << c.lpoptions;
    }
    const std::string output = std::string("finds-") + std::to_string(&c - cases);
    const RunResult run = reprint("Impresora", c.printer, output, {c.environment});
    ASSERT_EQ(run.exit_code, 0) << c.name << ": " << (run.err.empty() ? "" : run.err.back());
    const std::vector<Event> prints = events_named(run.journal, "print");
    ASSERT_EQ(prints.size(), 1u) << c.name;
    EXPECT_EQ(prints[0]["device"], c.used) << c.name;
    EXPECT_EQ(last_job_attributes(c.used)["job-name"], "Cheques 111-1 701\u2013702") << c.name;
  }
}

TEST_F(PinnedPaper, APdfIsTitledAfterTheRunAndNamesItsCreator) {
  ASSERT_EQ(reprint("Impresora", "PDF", "titled").exit_code, 0);
  std::string info;
  ASSERT_EQ(run_tool({"pdfinfo", db.path("titled.pdf")}, &info), 0);
  EXPECT_NE(info.find("Title:           Cheques 111-1 701\u2013702\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         kmp27"), std::string::npos) << info;
}

}  // namespace
}  // namespace kmp27::e2e
