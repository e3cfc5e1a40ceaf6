// Every output is delivered only once it is whole, and none is ever the database: each command
// writing onto a disk that fills up for real (a small tmpfs), onto a device that refuses writes,
// or onto the database's own files, with its exit code, its one line, the file under its real
// name read back, la base de datos and the check register before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "check_run_fixture.h"
#include "support/cups_server.h"
#include "support/full_disks.h"
#include "support/kmp27_process.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The disk mounted on the folder's "m" for the case.
enum class Disk {
  None,       // no disk of its own
  Full,       // nothing free
  NearTheEnd  // room for all but the last few KiB of the run's PDF
};

// Enough checks for the PDF to pass the 64 KiB that the test asserts before it sizes a disk by it.
constexpr int kManyChecks = 47;

// A case sets either run or command. The initializers in kCases name their fields in the order
// declared here, as C++ requires, so a new field must be placed with that in mind.
struct Case {
  const char* name;
  int movements = 0;  // M0, M1, ... added
  Disk disk = Disk::None;
  bool page_image = false;  // page001.wmf exported first, by a run of a movement of its own
  std::function<void(CheckRunFolder&)> arrange = {};  // before the disk fills
  std::optional<RunOptions> run = std::nullopt;       // a run of the movements, or else the command
  Strings command = {};
  bool stdout_on_full_device = false;
  bool cups_queue = false;   // prints through the queue "checks" of a private CUPS server
  bool sqlite_only = false;  // the database's own files: a server database has none here
  int exit_code = 0;
  // Compared with whole lines of stderr, so it must be the complete text; other lines may stand
  // around it.
  std::string line;      // a line the command writes on stderr; $FOLDER the case's folder
  // Left empty when there is no file to look for, as when the target is the database itself or a
  // device.
  std::string output{};  // in the folder: the real name, absent afterwards, or whole with pages
  int whole_pages = 0;   // 0: absent
};

// The keys M0, M1 and so on match the movements that the test and pdf_size add. The output lies in
// "m", the folder a case's disk is mounted on.
RunOptions pdf_run(int checks) {
  RunOptions run{.output = "m/c.pdf", .destination = "Disco", .preview = "print"};
  for (int n = 0; n < checks; ++n) run.keys.push_back("M" + std::to_string(n));
  run.extra = {"--printer", "PDF"};
  return run;
}

Strings with_user(Strings args) {
  args.insert(args.end(), {"--user", kUser});
  return args;
}

// Names no output, so used alone it writes to standard output. It has to stay above kCases, whose
// initialization reads it through pay_into.
const Strings kPay = {"positive-pay", "--account", "111-1", "--from", "2024-01-01", "--to", "2024-12-31"};

// The file is given relative to the case's folder; "-" stands for standard output.
Strings pay_into(const std::string& file) {
  Strings args = kPay;
  args.insert(args.end(), {"--output", file});
  return with_user(args);
}

// Two kinds of failure are told apart by exit code: 4 goes with the lines that begin "Imprimir:",
// when printing itself fails, and 1 with those that begin "kmp27:" and the command's name. So
// align gives 4 when its disk is full but 1 when its output is the database.
const Case kCases[] = {
    {.name = "pdf_onto_a_disk_that_fills_near_its_end",
     .movements = kManyChecks,
     .disk = Disk::NearTheEnd,
     .run = pdf_run(kManyChecks),
     .exit_code = 4,
     .line = "Imprimir: NO SE PUDO IMPRIMIR EN PDF: no se puede escribir $FOLDER/m/c.pdf: No space left on "
             "device",
     .output = "m/c.pdf"},
    {.name = "one_check_into_a_full_file_system",
     .movements = 1,
     .disk = Disk::Full,
     .run = pdf_run(1),
     .exit_code = 4,
     .line = "Imprimir: NO SE PUDO IMPRIMIR EN PDF: no se puede escribir $FOLDER/m/c.pdf: No space left on "
             "device",
     .output = "m/c.pdf"},
    {.name = "exported_page_images_into_a_full_file_system",
     .movements = 1,
     .disk = Disk::Full,
     .run = RunOptions{.keys = {"M0"}, .output = "m/base"},
     .exit_code = 4,
     .line = "Imprimir: NO SE PUDO GRABAR LA PAGINA $FOLDER/m/base001.wmf: No space left on device",
     .output = "m/base001.wmf"},
    {.name = "driver_output_into_a_full_file_system",
     .movements = 1,
     .disk = Disk::Full,
     .run = RunOptions{.keys = {"M0"},
                       .extra = {"--printer", "checks"},
                       .output = "m/c.ps",
                       .destination = "Disco",
                       .preview = "print"},
     .cups_queue = true,
     .exit_code = 4,
     .line = "Imprimir: NO SE PUDO IMPRIMIR EN checks: $FOLDER/m/c.ps: No space left on device",
     .output = "m/c.ps"},
    {.name = "render_pdf_into_a_full_disk",
     .disk = Disk::Full,
     .page_image = true,
     .command = {"render", "page001.wmf", "--pdf", "m/x.pdf"},
     .exit_code = 1,
     .line = "kmp27: render: no se puede escribir m/x.pdf: No space left on device",
     .output = "m/x.pdf"},
    {.name = "render_pdf_into_a_full_disk_keeps_the_earlier_whole_pdf",
     .disk = Disk::Full,
     .page_image = true,
     .arrange =
         [](CheckRunFolder& db) {
           // The earlier PDF gets two pages while the command under test renders only one, so
           // finding two pages afterwards proves that the old file is still there and was not
           // replaced.
           ASSERT_EQ(testing::wait_for_exit(testing::spawn_kmp27(
                         db.path("."), {"render", "page001.wmf", "page001.wmf", "--pdf", "m/x.pdf"},
                         db.path("first.out"), db.path("first.err"))),
                     0);
         },
     .command = {"render", "page001.wmf", "--pdf", "m/x.pdf"},
     .exit_code = 1,
     .line = "kmp27: render: no se puede escribir m/x.pdf: No space left on device",
     .output = "m/x.pdf",
     .whole_pages = 2},
    {.name = "render_png_into_a_full_disk",
     .disk = Disk::Full,
     .page_image = true,
     .command = {"render", "page001.wmf", "--png", "m"},
     .exit_code = 1,
     .line = "kmp27: render: no se puede escribir m/page001.wmf.png: No space left on device",
     .output = "m/page001.wmf.png"},
    {.name = "align_output_into_a_full_disk",
     .disk = Disk::Full,
     .command = {"align", "--printer", "PDF", "--output", "m/al.pdf"},
     .exit_code = 4,
     .line = "Imprimir: NO SE PUDO IMPRIMIR EN PDF: no se puede escribir m/al.pdf: No space left on device",
     .output = "m/al.pdf"},
    {.name = "positive_pay_output_into_a_full_disk",
     .disk = Disk::Full,
     .command = pay_into("m/pay.csv"),
     .exit_code = 1,
     .line = "kmp27: positive-pay: no se puede escribir m/pay.csv: No space left on device",
     .output = "m/pay.csv"},
    {.name = "positive_pay_output_onto_a_full_device",
     .arrange = [](CheckRunFolder& db) { ASSERT_TRUE(testing::make_full_device(db.path("full.csv"))); },
     .command = pay_into("full.csv"),
     .exit_code = 1,
     .line = "kmp27: positive-pay: no se puede escribir full.csv: No space left on device"},
    {.name = "register_on_a_full_standard_output",
     .command = with_user({"register", "--account", "111-1"}),
     .stdout_on_full_device = true,
     .exit_code = 1,
     .line = "kmp27: register: no se puede escribir la salida estándar: No space left on device"},
    {.name = "positive_pay_on_a_full_standard_output",
     .command = with_user(kPay),
     .stdout_on_full_device = true,
     .exit_code = 1,
     .line = "kmp27: positive-pay: no se puede escribir la salida estándar: No space left on device"},
    {.name = "positive_pay_output_dash_on_a_full_standard_output",
     .command = pay_into("-"),
     .stdout_on_full_device = true,
     .exit_code = 1,
     .line = "kmp27: positive-pay: no se puede escribir la salida estándar: No space left on device",
     .output = "-"},
    {.name = "positive_pay_onto_the_database",
     .command = pay_into("db.sqlite"),
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: positive-pay: --output: db.sqlite escribiría sobre db.sqlite, la base de datos"},
    {.name = "positive_pay_through_a_link_to_the_database",
     .arrange = [](CheckRunFolder& db) { fs::create_symlink("db.sqlite", db.path("pay.csv")); },
     .command = pay_into("pay.csv"),
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: positive-pay: --output: pay.csv escribiría sobre db.sqlite, la base de datos"},
    {.name = "positive_pay_onto_the_lock_file",
     .command = pay_into("db.sqlite.locks"),
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: positive-pay: --output: db.sqlite.locks escribiría sobre db.sqlite.locks, un archivo de "
             "la base de datos"},
    {.name = "align_onto_the_database",
     .command = {"align", "--printer", "PDF", "--output", "db.sqlite"},
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: align: db.sqlite escribiría sobre db.sqlite, la base de datos"},
    {.name = "align_through_a_link_to_the_lock_file",
     .arrange = [](CheckRunFolder& db) { fs::create_symlink("db.sqlite.locks", db.path("al.pdf")); },
     .command = {"align", "--printer", "PDF", "--output", "al.pdf"},
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: align: al.pdf escribiría sobre db.sqlite.locks, un archivo de la base de datos"},
    {.name = "register_journal_onto_the_log",
     .command = with_user({"register", "--account", "111-1", "--journal", "db.sqlite-wal"}),
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: register: --journal: db.sqlite-wal escribiría sobre db.sqlite-wal, un archivo de la "
             "base de datos"},
    {.name = "render_pdf_onto_the_database",
     .page_image = true,
     .command = {"render", "page001.wmf", "--pdf", "db.sqlite"},
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: render: --pdf: db.sqlite escribiría sobre $FOLDER/db.sqlite, la base de datos"},
    {.name = "render_pdf_through_a_link_to_the_database",
     .page_image = true,
     .arrange = [](CheckRunFolder& db) { fs::create_symlink("db.sqlite", db.path("x.pdf")); },
     .command = {"render", "page001.wmf", "--pdf", "x.pdf"},
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: render: --pdf: x.pdf escribiría sobre $FOLDER/db.sqlite, la base de datos"},
    {.name = "render_png_onto_a_second_name_of_the_database",
     .page_image = true,
     .arrange =
         [](CheckRunFolder& db) {
           fs::create_directory(db.path("pngs"));
           // The command builds the name page001.wmf.png itself inside the folder it is given, so
           // the link must have exactly that name. A hard link is a second name of the same file,
           // with no link to follow, which is why the expected line gives the path in pngs as the
           // database.
           fs::create_hard_link(db.path("db.sqlite"), db.path("pngs/page001.wmf.png"));
         },
     .command = {"render", "page001.wmf", "--png", "pngs"},
     .sqlite_only = true,
     .exit_code = 1,
     .line = "kmp27: render: --png: pngs/page001.wmf.png escribiría sobre $FOLDER/pngs/page001.wmf.png, la "
             "base de datos"},
};

std::string with_folder(const std::string& text, const CheckRunFolder& db) {
  // The path asked for ends in "/.", and its parent is the folder without that last part, the form
  // in which the messages print it.
  const std::string folder = fs::path(db.path(".")).parent_path().string();
  // The dollar sign is escaped because a bare one in a regular expression matches the end of the
  // text.
  return std::regex_replace(text, std::regex("\\$FOLDER"), folder);
}

// The identity of the database file as the system has it (never opened here: the test's own
// connection holds SQLite's locks on it).
std::string file_identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "none";
  // A file put in its place by a rename shows as another inode, and a cut or grown one as another
  // size. Where there is no such file both readings are "none" and compare equal.
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_size);
}

// "TAKEN of ROWS" of the check register.
std::string register_rows(CheckRunFolder& db) {
  return db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'TO'") + " of " +
         db.value("SELECT COUNT(*) FROM RCH");
}

// The run goes first when there is one; otherwise command must not be empty, since its first word
// is read.
RunResult act(const Case& c, CheckRunFolder& db) {
  if (c.run) return db.run(*c.run);
  // render is started directly in the case's folder, with its own files for standard output and
  // stderr. Only the exit code and the stderr lines are filled in, which is all the test reads
  // from a result.
  if (c.command.front() == "render") {
    RunResult result;
    result.exit_code = testing::wait_for_exit(
        testing::spawn_kmp27(db.path("."), c.command, db.path("render.out"), db.path("render.err")));
    result.err = testing::read_lines(db.path("render.err"));
    return result;
  }
  // The case's name is also the name of the stderr file that the test prints when the expected
  // line is missing. An empty last argument means that standard output is not sent to the full
  // device.
  return db.command(c.command, c.name, c.stdout_on_full_device ? db.path("full") : std::string());
}

// The size of the PDF a run of `checks` movements prints, written where there is room.
std::uintmax_t pdf_size(test::Backend backend, int checks) {
  CheckRunFolder db(backend);
  std::vector<Movement> movements;
  // The movements must be the same as those the test adds, 24 lines each, or the size measured
  // here would not fit the PDF printed on the small disk.
  for (int n = 0; n < checks; ++n) movements.push_back({.key = "M" + std::to_string(n), .lines = 24});
  db.add(movements);
  // Here "m" is a plain folder with no disk mounted on it, so the PDF can be written whole.
  fs::create_directory(db.path("m"));
  const RunResult run = db.run(pdf_run(checks));
  EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  std::error_code error;
  // This overload reports an error through its argument instead of throwing, so a failed run shows
  // up as a failed check and not as an exception.
  return fs::file_size(db.path("m/c.pdf"), error);
}

class OutputDelivery : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, OutputDelivery, test::kBothBackends, test::backend_name);

TEST_P(OutputDelivery, NothingCutNothingEmptyAndNeverTheDatabase) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfinfo");
  // Measured once for each backend, before the cases, because the disk that fills near its end is
  // sized from it.
  const std::uintmax_t many_checks_pdf = pdf_size(backend(), kManyChecks);
  // Also keeps the later subtraction of 12 KiB from this unsigned size from wrapping round.
  ASSERT_GT(many_checks_pdf, 64u * 1024) << "the run's PDF is too small to fill a disk near its end";
  kmp27::testing::CupsServer cups;
  // An empty text means that every tool was found. Without them the test fails on CI, while
  // elsewhere only the case that prints through the queue is passed over.
  const std::string no_cups = testing::missing_tools({"cupsd", "lpadmin", "cupsfilter"});
  if (no_cups.empty()) {
    ASSERT_EQ(cups.start(), "");
    ASSERT_TRUE(cups.add_queue("checks"));
  } else if (testing::on_ci()) {
    FAIL() << "missing " << no_cups << " (Debian packages cups cups-client cups-filters)";
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(backend());
    if (c.sqlite_only && db.is_postgres()) continue;
    if (c.cups_queue && !no_cups.empty()) {
      std::printf("skipped %s: missing %s\n", c.name, no_cups.c_str());
      continue;
    }
    std::vector<Movement> movements;
    for (int n = 0; n < c.movements; ++n) movements.push_back({.key = "M" + std::to_string(n), .lines = 24});
    // The page image comes from a movement of its own, so exporting it leaves M0 and the others
    // untouched.
    if (c.page_image) movements.push_back({.key = "PAGE"});
    db.add(movements);
    if (c.page_image) {
      // Writes page001.wmf, the base name "page" followed by the page number. It runs before the
      // disk is mounted and before the snapshot, so neither a lack of room nor its own changes to
      // the tables affect the case.
      ASSERT_EQ(db.run({.keys = {"PAGE"}, .output = "page", .journal = "page.jsonl"}).exit_code, 0);
    }
    // Declared after db, so it is destroyed before the folder it is mounted in.
    std::optional<testing::SmallFileSystem> disk;
    if (c.disk != Disk::None) {
      disk.emplace(db.path("m"), "512k");
      KMP27_NEED_MOUNT(*disk);
    }
    if (c.stdout_on_full_device && !testing::make_full_device(db.path("full"))) {
      if (testing::on_ci()) FAIL() << "cannot make a full device";
      GTEST_SKIP() << "making a full device needs root (mknod)";
    }
    // Comes after the mount and before the filling: the case that keeps an earlier PDF has to
    // write it on this same disk while there is still room.
    if (c.arrange) c.arrange(db);
    if (disk) {
      // For a PDF of 100 KiB this would leave 88 KiB free, so that most of the file is written
      // before the disk runs out. The Full cases leave nothing.
      ASSERT_TRUE(disk->leave_free(c.disk == Disk::Full ? 0 : many_checks_pdf - 12 * 1024));
    }
    // Taken once everything is arranged, so that only what the command itself does can show as a
    // difference.
    const Snapshot before = db.snapshot();
    const std::string database_file = file_identity(db.path("db.sqlite"));
    const std::string lock_file = file_identity(db.path("db.sqlite.locks"));

    const RunResult result = act(c, db);
    EXPECT_EQ(result.exit_code, c.exit_code);
    const std::string line = with_folder(c.line, db);
    EXPECT_NE(std::find(result.err.begin(), result.err.end(), line), result.err.end())
        << "expected " << line << "\nstderr:\n"
        << testing::read_all(db.path(c.run                           ? c.run->journal + ".err"
                                     : c.command.front() == "render" ? "render.err"
                                                                     : std::string(c.name) + ".err"));
    if (!c.output.empty()) {
      if (c.whole_pages == 0) {
        // symlink_status looks at the name itself, so even a link that leads nowhere would count
        // as a file left behind. For the output "-" this checks that no file of that name was
        // made.
        EXPECT_FALSE(fs::exists(fs::symlink_status(db.path(c.output)))) << "a cut or empty " << c.output;
      } else {
        // When pdfinfo gives no output the text "no whole PDF" takes its place; it cannot match
        // the pattern, so the check fails with a readable reason.
        const std::string info =
            testing::tool_output({"pdfinfo", db.path(c.output)}).value_or("no whole PDF");
        EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +" + std::to_string(c.whole_pages) + "\n")))
            << c.output << ": " << info;
      }
    }
    if (disk) {
      // Lists everything on the small disk, so a leftover under any name is noticed, not only one
      // under the output's name.
      Strings left;
      for (const fs::directory_entry& entry : fs::directory_iterator(db.path("m")))
        left.push_back(entry.path().filename().string());
      std::sort(left.begin(), left.end());
      Strings expected = {"filler"};
      // The filler takes up the room on the disk, and the earlier PDF is the only other file
      // allowed. The list found is sorted, so the expected one must be in order too: "filler"
      // comes before "x.pdf".
      if (c.whole_pages > 0) expected.push_back(fs::path(c.output).filename().string());
      EXPECT_EQ(left, expected) << "no temporary file is left on the disk";
    }
    // Holds for every case, and matters most where the output was aimed at the database or at a
    // link to it.
    EXPECT_EQ(file_identity(db.path("db.sqlite")), database_file);
    // A run makes the lock file where there is none yet.
    if (lock_file != "none") {
      EXPECT_EQ(file_identity(db.path("db.sqlite.locks")), lock_file);
    }
    // A run that fails still leaves voucher numbers on its movements, so it cannot be compared
    // with the snapshot as the commands are; the tables are checked one by one instead.
    if (c.run) {
      // Nothing was delivered: every number the run took is given back, and its movements are
      // pending again with their voucher numbers.
      const std::string taken = std::to_string(c.run->keys.size());
      // The register must hold no rows at all, not merely none in state TO.
      EXPECT_EQ(register_rows(db), "0 of 0");
      // The counter is back at its start, so the next run would begin with the same number.
      EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), std::to_string(kFirstCheck));
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO = '1' OR N_CHEQUE <> ''"), "0");
      // Every movement in the table belongs to the run, as no case with a run also exports a page
      // image; the count must therefore equal the number of keys, 47 in the largest case.
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE N_CBTE <> ''"), taken);
    } else {
      // The other commands must leave the database as it was, so not a single change is allowed.
      EXPECT_EQ(changes(before, db.snapshot()), std::set<std::string>{});
    }
  }
}

}  // namespace
}  // namespace kmp27::e2e
