// The desk on a large database, started as `kmp27 desk` starts it (the Qt application and the
// project's fonts, the front end, the database and its schema, the company, the permission), timed
// from the start of the process: to the first paint of the table with its rows, then to the paint
// of the last row after a jump to the end, then a sort by payee and a search, each to the paint
// that shows its rows. Then another desk prints beside it (a thread with a connection of its own
// marks a pending movement printed, its counter and its register row, one transaction every 50 ms,
// for 5 s) while this desk, scrolled to the middle with three rows selected, reads again on each
// change it sees: the longest time its window thread spent away from its event loop, how many
// times it read again, and from the last print to the paint that shows it. Prints one line per
// figure, in milliseconds.
// Usage: kmp27_desk_bench DATABASE [USER]
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.h"
#include "desk/desk_session.h"
#include "desk/main_window.h"
#include "desk/movement_selection.h"
#include "desk/movement_table_model.h"
#include "desk_actions.h"
#include "desk_opening.h"
#include "dk71/dictionary.h"
#include "dk71/thread_connection.h"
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

// Another desk's printing, on a thread and a connection of its own: each key in turn printed in one
// transaction (the movement marked, a register row, the account's counter), `pause` apart. The
// error of the first write that failed, if any.
std::string print_beside(const std::vector<std::string>& keys, std::chrono::milliseconds pause,
                         std::atomic<double>& last_commit) {
  using namespace kmp27::dk71;
  std::string failure;
  DbError error;
  Connection* const connection = connection_for_statement(error);
  // Numbers above any the register holds, so that the benchmark runs again on the same database.
  std::vector<std::vector<Value>> highest;
  if (connection != nullptr)
    error = query_rows(*connection, "SELECT COALESCE(MAX(NUMERO), 0) FROM RCH", {}, highest);
  const std::int64_t first = error.ok() ? value_integer(highest.at(0).at(0)).value_or(0) + 1 : 0;
  for (std::size_t k = 0; connection != nullptr && error.ok() && k < keys.size(); ++k) {
    const Value key[] = {keys[k]};
    const Value number_and_key[] = {first + static_cast<std::int64_t>(k), keys[k]};
    error = in_write_transaction(*connection, [&] {
      DbError step =
          execute(*connection,
                  "UPDATE BCT SET CONSECUTIVO = CONSECUTIVO + 1 WHERE EXISTS (SELECT 1 FROM MBC M WHERE "
                  "M.CNSMBC = ? AND M.BANCO = BCT.BANCO AND M.CTA_LLAVE2 = BCT.CTA_LLAVE2 AND "
                  "M.CTA_BCO = BCT.CUENTA)",
                  key);
      if (step.ok())
        step = execute(*connection,
                       "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC) SELECT BANCO, "
                       "CTA_LLAVE2, CTA_BCO, ?, 'IM', CNSMBC FROM MBC WHERE CNSMBC = ?",
                       number_and_key);
      if (step.ok()) step = execute(*connection, "UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = ?", key);
      return step;
    });
    last_commit = static_cast<double>(since_start.nsecsElapsed()) / 1e6;
    std::this_thread::sleep_for(pause);
  }
  if (!error.ok()) failure = error.message;
  disconnect();
  return failure;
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

  // Back to every pending movement, the view in the middle with three rows selected.
  window.findChild<QLineEdit*>("search")->clear();
  watch.until([&] { return model.filter().search.empty() && rows_shown(); });
  const int listed = model.rowCount();
  const int middle = listed / 2;
  table.selectionModel()->select(
      kmp27::desk::selection_of(model, {model.key(middle), model.key(middle + 1), model.key(middle + 2)}),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table.scrollTo(model.index(middle - 5, 0), QAbstractItemView::PositionAtTop);
  const std::string top = model.key(middle - 5);
  constexpr int kPrinted = 100;
  std::vector<std::string> keys;
  for (int row = 0; row < kPrinted && row < listed; ++row) keys.push_back(model.key(row));

  // The window thread's time away from its event loop, as a timer that asks for every millisecond
  // sees it.
  QElapsedTimer beat;
  double longest = 0;
  QTimer pulse;
  pulse.setTimerType(Qt::PreciseTimer);
  pulse.setInterval(1);
  QObject::connect(&pulse, &QTimer::timeout, [&] {
    longest = std::max(longest, static_cast<double>(beat.nsecsElapsed()) / 1e6);
    beat.restart();
  });
  const std::size_t changes_before = session.watch().changes();
  std::atomic<double> last_commit = 0;
  std::string printing_failure;
  std::thread other_desk(
      [&] { printing_failure = print_beside(keys, std::chrono::milliseconds(50), last_commit); });
  beat.start();
  pulse.start();
  const double shown_at = watch.until([&] { return model.rowCount() == listed - kPrinted && rows_shown(); });
  pulse.stop();
  other_desk.join();
  if (!printing_failure.empty()) return fail(printing_failure);
  std::printf("%-46s %9d\n", "checks the other desk printed", kPrinted);
  std::printf("%-46s %9zu\n", "reads again on the other desk's changes",
              session.watch().changes() - changes_before);
  figure("longest block of the window's event loop", longest);
  figure("last print of the other desk, to its paint", shown_at - last_commit);
  std::printf("%-46s %9s\n", "selection and view kept",
              kmp27::desk::selected_keys(model, table.selectionModel()->selection()).size() == 3 &&
                      model.key(table.rowAt(0)) == top
                  ? "yes"
                  : "no");
  frontend::install(nullptr);
  return 0;
}
