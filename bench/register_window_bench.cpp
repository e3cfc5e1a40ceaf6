// The desk's register window on a large account, opened as the desk opens it (the Qt application and
// the project's fonts, the front end, the database and its schema, the company), timed from the
// window's creation to the first paint of its table with rows, and to the whole register listed (its
// heading's counts shown). Prints the lines listed and the times in milliseconds.
// Usage: kmp27_register_window_bench DATABASE ACCOUNT [USER]
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTableView>
#include <cstdio>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "desk/desk_session.h"
#include "desk/register_window.h"
#include "desk_actions.h"
#include "desk_opening.h"
#include "frontend/front_end.h"
#include "qt_start.h"
#include "qt_windows.h"
#include "run_setup.h"
#include "text/cp1252.h"

namespace {

// Waits, running the event loop, for a paint of the table that shows rows; the time then.
class PaintWatch : public QObject {
 public:
  PaintWatch(QTableView& table, const QElapsedTimer& since) : table_(table), since_(since) {
    table.viewport()->installEventFilter(this);
  }

  double until_rows() {
    while (painted_ < 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return painted_;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted_ < 0 && table_.model()->rowCount() > 0)
      painted_ = static_cast<double>(since_.nsecsElapsed()) / 1e6;
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableView& table_;
  const QElapsedTimer& since_;
  double painted_ = -1;
};

int fail(const std::string& line) {
  std::fprintf(stderr, "kmp27_register_window_bench: %s\n", line.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) == "--help")
    return fail("usage: kmp27_register_window_bench DATABASE ACCOUNT [USER]");
  using namespace kmp27;
  app::RunOptions run;
  run.db = argv[1];
  run.user = run.user_name = argc > 3 ? argv[3] : "DEMO";
  std::string error;
  const qt_front_end::Application application = app::start_windows(error);
  if (!application) return fail(error);
  if (error = bench::open_desk_database(run); !error.empty()) return fail(error);
  std::vector<dk71::BankAccount> accounts;
  if (const dk71::DbError status = dk71::accounts_numbered(argv[2], accounts);
      !status.ok() || accounts.empty())
    return fail("no account " + std::string(argv[2]) + " " + status.message);

  desk::DeskSession session(
      {.company = text::utf8_from_1252(*run.company), .user = run.user, .database = run.db},
      app::desk_actions(run));
  QElapsedTimer since;
  since.start();

  auto* window = new desk::RegisterWindow(session, accounts.front(), nullptr);
  auto* table = window->findChild<QTableView*>("register");
  PaintWatch watch(*table, since);
  window->show();
  const double painted = watch.until_rows();
  // The heading tells the whole register's counts once it is read.
  const auto* heading = window->findChild<QLabel*>("heading");
  while (heading->text().startsWith("Leyendo")) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double whole = static_cast<double>(since.nsecsElapsed()) / 1e6;
  std::printf("%-46s %9d\n", "lines listed", table->model()->rowCount());
  std::printf("%-46s %9.1f ms\n", "window created to its first rows painted", painted);
  std::printf("%-46s %9.1f ms\n", "window created to the whole register listed", whole);
  delete window;
  frontend::install(nullptr);
  return 0;
}
