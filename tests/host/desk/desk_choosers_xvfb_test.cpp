// The desk's file choosers opened in the database's folder, while the desk holds the SQLite database
// open: a chooser that opened and closed the database's files in the desk's process dropped the
// process's locks on them, the next program to close the database deleted the WAL the desk still
// wrote into, and the desk and the console then gave the same check number to two payments.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "desk_on_x.h"
#include "support/posix_locks.h"

namespace kmp27::desk::test {
namespace {

using kmp27::testing::lock_holder;

const std::string kAccount = "110-123456-78";

// The process's descriptors of `path` that no longer lead to the file of that name: the file was
// deleted (or replaced) under the process.
std::vector<std::string> descriptors_lost(pid_t pid, const std::filesystem::path& path) {
  struct stat now {};
  const bool there = ::stat(path.c_str(), &now) == 0;
  std::vector<std::string> lost;
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (error || (target != path.string() && target != path.string() + " (deleted)")) continue;
    struct stat held {};
    if (::stat(fd.path().c_str(), &held) != 0 || !there || held.st_ino != now.st_ino ||
        held.st_dev != now.st_dev)
      lost.push_back(fd.path().filename().string() + " -> " + target);
  }
  return lost;
}

class DeskChoosers : public DeskOnX {
 protected:
  std::string db() const { return folder / "demo.sqlite"; }

  // `kmp27` with these arguments on the console, in the database's folder: its exit code and the
  // last line it wrote.
  std::string console(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    const std::string output = folder / "consola.log";
    std::filesystem::remove(output);
    const std::optional<int> code = wait_exit(start_program(args, folder.path().string(), {}, output), 60s);
    const QStringList lines =
        QString::fromStdString(kmp27::testing::read_all(output)).split('\n', Qt::SkipEmptyParts);
    return (code ? std::to_string(*code) : "no exit") + " " +
           (lines.isEmpty() ? std::string() : lines.last().toStdString());
  }

  // A run on the console printing the movement to a PDF, answering that it printed well.
  std::string console_print(const std::string& key, const std::string& pdf) {
    return console({"run", "--db", db(), key, "--destination", "Disco", "--printer", "PDF", "--output", pdf,
                    "--preview", "print", "--ui", "console", "--confirm", "all"});
  }

  std::string sql(const std::string& query) const {
    std::string out;
    EXPECT_EQ(kmp27::testing::run_tool({"sqlite3", db(), query}, &out), 0) << query;
    return out;
  }

  // The chooser that `button` of `dialog` opens, titled `title`: opened, left to list the folder it
  // starts in (the database's) and closed with Escape.
  void use_chooser(const std::string& dialog, const std::string& button, const std::string& title) {
    keys(dialog, {button});
    const std::string chooser = wait_for_window("^" + title + "$", 20s);
    ASSERT_FALSE(chooser.empty()) << title << log();
    // The chooser reads the folder, the files' types and icons on a thread of its own.
    std::this_thread::sleep_for(3s);
    keys(chooser, {"Escape"});
    ASSERT_TRUE(wait_gone(chooser)) << title;
  }

  static void close(const std::string& dialog) {
    keys(dialog, {"Escape"});
    ASSERT_TRUE(wait_gone(dialog));
  }

  static bool wait_gone(const std::string& window) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      std::string out;
      kmp27::testing::run_tool({"xdotool", "search", "--onlyvisible", "--name", "."}, &out);
      if (!QString::fromStdString(out).split('\n').contains(QString::fromStdString(window))) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }
};

TEST_F(DeskChoosers, AfterEveryChooserTheDeskKeepsItsLocksAndNoNumberIsGivenTwice) {
  KMP27_NEED_TOOLS("sqlite3", "sqlite3");
  const pid_t desk_pid = start_desk();
  const std::string desk = wait_for_window("^Cheques$", 20s);
  ASSERT_FALSE(desk.empty()) << log();
  keys(desk, {"alt+t"});
  xdotool({"type", "--delay", "20", "110-1"});
  keys(desk, {"alt+v"});
  const QStringList pending = copied(desk, [](const QStringList& lines) {
    return lines.size() == 6 && lines[1].startsWith("CE-0001") && lines[2].startsWith("CE-0002");
  });
  ASSERT_EQ(pending.size(), 6) << pending.join('\n').toStdString() << log();
  // An open connection in WAL mode keeps a lock on the database and on its shared memory: what
  // tells a program closing the database that it is not the last.
  const std::filesystem::path database = db(), wal = db() + "-wal", shm = db() + "-shm";
  ASSERT_EQ(lock_holder(database), desk_pid);
  ASSERT_EQ(lock_holder(shm), desk_pid);

  keys(desk, {"End", "Home", "ctrl+p"});
  ASSERT_FALSE(answer_first_forms().empty()) << log();
  const std::string device = wait_for_window("^Dispositivo de Salida$", 20s);
  ASSERT_FALSE(device.empty()) << log();
  use_chooser(device, "alt+r", "Base de los archivos de salida");
  // Once more with the database itself as the base, the file the chooser then starts at.
  keys(device, {"ctrl+a"});
  xdotool({"type", "--delay", "5", "demo.sqlite"});
  use_chooser(device, "alt+r", "Base de los archivos de salida");
  // And that base refused by the dialog's own check of what a run would write.
  keys(device, {"alt+d", "Return"});
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(visible_window("^Dispositivo de Salida$"), device) << titles();
  ASSERT_EQ(visible_window("^Base de los archivos de salida$"), "") << titles();
  close(device);
  keys(desk, {"ctrl+e"});
  const std::string positive_pay = wait_for_window("^Pago positivo$", 20s);
  ASSERT_FALSE(positive_pay.empty()) << log();
  use_chooser(positive_pay, "alt+r", "Archivo de pago positivo");
  close(positive_pay);

  EXPECT_EQ(lock_holder(database), desk_pid) << "the desk lost its lock on the database";
  EXPECT_EQ(lock_holder(shm), desk_pid) << "the desk lost its lock on the shared memory";

  // Other programs print and spoil on the same database while the desk lives, then end.
  ASSERT_EQ(console_print("CE-0001", folder / "consola-1.pdf"),
            "0 kmp27: run: 1 seleccionado, 1 impreso, 0 no entregados, 0 con mensaje, 0 no encontrados, 0 "
            "sin cheque por su forma de pago, 0 sin tercero, 0 de otra compañía, 0 sin preparar");
  ASSERT_EQ(
      console({"spoil", "1002", "--account", kAccount, "--reason", "formulario roto", "--db", db()}),
      "0 kmp27: spoil: número 1002 de la cuenta 110-123456-78 anotado como sin usar; siguiente número 1003");
  for (const std::filesystem::path& file : {database, wal, shm})
    EXPECT_EQ(descriptors_lost(desk_pid, file), std::vector<std::string>{}) << file;

  // The desk prints CE-0002 after them, and the console CE-0005 after the desk. (Home alone keeps
  // the rows Ctrl+A selected when the first is current already.)
  keys(desk, {"F5", "alt+v"});
  const QStringList now = copied(
      desk, [](const QStringList& lines) { return lines.size() == 5 && lines[1].startsWith("CE-0002"); });
  ASSERT_EQ(now.size(), 5) << now.join('\n').toStdString() << log() << titles();
  keys(desk, {"End", "Home", "ctrl+p"});
  ASSERT_FALSE(answer_first_forms().empty()) << log();
  const std::string dialog = wait_for_window("^Dispositivo de Salida$", 20s);
  ASSERT_FALSE(dialog.empty()) << log();
  const std::string desk_pdf = folder / "escritorio.pdf";
  keys(dialog, {"ctrl+a"});
  xdotool({"type", "--delay", "5", desk_pdf});
  keys(dialog, {"alt+d", "Return"});
  const std::string preview = wait_for_window("^Vista Previa$", 30s);
  ASSERT_FALSE(preview.empty()) << titles() << log();
  keys(preview, {"ctrl+p"});
  const std::string question = wait_for_window("^Confirmar Impresi\u00f3n$", 30s);
  ASSERT_FALSE(question.empty()) << log();
  keys(question, {"Return"});
  ASSERT_TRUE(wait_gone(question));
  ASSERT_EQ(console_print("CE-0005", folder / "consola-2.pdf"),
            "0 kmp27: run: 1 seleccionado, 1 impreso, 0 no entregados, 0 con mensaje, 0 no encontrados, 0 "
            "sin cheque por su forma de pago, 0 sin tercero, 0 de otra compañía, 0 sin preparar");
  for (const std::filesystem::path& file : {database, wal, shm})
    EXPECT_EQ(descriptors_lost(desk_pid, file), std::vector<std::string>{}) << file;

  keys(desk, {"ctrl+q"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(0)) << log();
  pid_ = -1;

  // The pages read back: one check each, no number twice.
  const std::map<std::string, std::vector<std::string>> pages = {
      {"consola-1.pdf", check_numbers(folder / "consola-1.pdf")},
      {"escritorio.pdf", check_numbers(desk_pdf)},
      {"consola-2.pdf", check_numbers(folder / "consola-2.pdf")}};
  EXPECT_EQ(pages,
            (std::map<std::string, std::vector<std::string>>{
                {"consola-1.pdf", {"1001"}}, {"escritorio.pdf", {"1003"}}, {"consola-2.pdf", {"1004"}}}));
  EXPECT_EQ(sql("SELECT NUMERO, ESTADO, CNSMBC FROM RCH WHERE CUENTA = '" + kAccount +
                "' AND NUMERO >= 1001 ORDER BY NUMERO"),
            "1001|IM|CE-0001\n1002|SU|\n1003|IM|CE-0002\n1004|IM|CE-0005\n");
  EXPECT_EQ(sql("SELECT CNSMBC, N_CHEQUE FROM MBC WHERE CTA_BCO = '" + kAccount +
                "' AND N_CHEQUE <> '' ORDER BY CNSMBC"),
            "CE-0001|1001\nCE-0002|1003\nCE-0005|1004\nCE-0010|000457\n");
  EXPECT_EQ(sql("SELECT CTA_BCO, N_CHEQUE FROM MBC WHERE N_CHEQUE <> '' GROUP BY CTA_BCO, CAST(N_CHEQUE AS "
                "INTEGER) HAVING COUNT(*) > 1"),
            "");
}

}  // namespace
}  // namespace kmp27::desk::test
