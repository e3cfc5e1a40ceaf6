// The desk on a large database, started as `kmp27 desk` starts it (the Qt application and the
// project's fonts, the front end, the database and its schema, the company, the permission), timed
// from the start of the process: to the first paint of the table with its rows, then to the paint
// of the last row after a jump to the end, then a sort by payee and a search, each to the paint
// that shows its rows. Prints one line per figure, in milliseconds.
// Usage: kmp27_desk_bench DATABASE [USER]
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTableView>
#include <cstdio>
#include <functional>
#include <string>

#include "desk/desk_session.h"
#include "desk/main_window.h"
#include "desk/movement_table_model.h"
#include "desk_actions.h"
#include "desk_opening.h"
#include "frontend/front_end.h"
#include "qt_start.h"
#include "qt_windows.h"
#include "run_setup.h"
#include "text/cp1252.h"
#include "wqn55/wqn55.h"

namespace {

using kmp27::desk::MovementTableModel;

QElapsedTimer since_start;

// Waits, running the event loop, for a paint of the table in which `shown` holds; the time then.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }

  double until(const std::function<bool()>& shown) {
    shown_ = shown;
    painted_ = -1;
    while (painted_ < 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return painted_;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && shown_ && painted_ < 0 && shown_())
      painted_ = static_cast<double>(since_start.nsecsElapsed()) / 1e6;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> shown_;
  double painted_ = -1;
};

void figure(const char* label, double ms) {
  std::printf("%-46s %9.1f ms\n", label, ms);
}

int fail(const std::string& line) {
  std::fprintf(stderr, "kmp27_desk_bench: %s\n", line.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  since_start.start();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2 || std::string(argv[1]) == "--help") return fail("usage: kmp27_desk_bench DATABASE [USER]");
  using namespace kmp27;
  app::RunOptions run;
  run.db = argv[1];
  run.user = run.user_name = argc > 2 ? argv[2] : "DEMO";
  std::string error;
  const qt_front_end::Application application = app::start_windows(error);
  if (!application) return fail(error);
  if (error = bench::open_desk_database(run); !error.empty()) return fail(error);
  if (const wqn55::Permission permission = wqn55::check_permission(run.user, run.app, "KMP27");
      !permission.granted)
    return fail(permission.refusal);

  desk::DeskSession session(
      {.company = text::utf8_from_1252(*run.company), .user = run.user, .database = run.db},
      app::desk_actions(run));
  desk::MainWindow window(session);
  QTableView& table = window.table();
  MovementTableModel& model = window.model();
  PaintWatch watch(table.viewport());
  window.show();

  const auto rows_shown = [&] {
    const int first = table.rowAt(0);
    return !model.reloading() && model.rowCount() > 0 && first >= 0 && model.loaded(first) != nullptr;
  };
  const double first_paint = watch.until(rows_shown);
  std::printf("%-46s %9d\n", "movements listed", model.rowCount());
  figure("start to the first paint with rows", first_paint);

  const double jump = static_cast<double>(since_start.nsecsElapsed()) / 1e6;
  table.scrollToBottom();
  // A table that fits its window does not scroll, nor paint again by itself.
  table.viewport()->update();
  const double last_paint = watch.until([&] {
    const int last = model.rowCount() - 1;
    const int bottom = table.rowAt(table.viewport()->height() - 1);
    return (bottom == last || bottom == -1) && model.loaded(last) != nullptr;
  });
  figure("jump to the last row, to its paint", last_paint - jump);

  const double sort = static_cast<double>(since_start.nsecsElapsed()) / 1e6;
  table.sortByColumn(MovementTableModel::Payee, Qt::AscendingOrder);
  const double sorted =
      watch.until([&] { return model.order().column == dk71::MovementColumn::Payee && rows_shown(); });
  figure("sort by payee, to its paint", sorted - sort);

  // From the end of the pause the search waits for in the typing.
  window.findChild<QLineEdit*>("search")->setText(QString::fromUtf8("ARAÑA"));
  while (model.filter().search != "ARAÑA") QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double search = static_cast<double>(since_start.nsecsElapsed()) / 1e6;
  const double searched = watch.until(rows_shown);
  figure("search of a payee, to its paint", searched - search);
  std::printf("%-46s %9d\n", "rows the search found", model.rowCount());
  frontend::install(nullptr);
  return 0;
}
