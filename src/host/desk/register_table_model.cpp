/*
 * Supplies a table view with the register lines of one account, read in the background. Both load
 * and reload go through read, which posts jobs to the worker; each job delivers its lines back to
 * the model, where they replace the old ones inside a model reset. A generation counter shared by
 * the reads decides whether a delivery is still wanted. The display methods work only from the
 * lines held and never read the database.
 */
#include "desk/register_table_model.h"

#include <QBrush>
#include <QColor>
#include <array>

#include "desk/desk_text.h"

namespace kmp27::desk {
namespace {

// Indexed by column number in headerData, so the order must follow the column enum. Too many
// titles would not compile, but a missing one would leave a null pointer at the end.
constexpr std::array<const char*, RegisterTableModel::kColumns> kTitles = {
    "Número",     "Estado",  "Fecha",   "Valor",  "Beneficiario",
    "Movimiento", "Usuario", "Momento", "Enlace", "Motivo"};

}  // namespace

RegisterTableModel::RegisterTableModel(Worker& reads, QObject* parent)
    : QAbstractTableModel(parent), reads_(reads), self_(this) {}

void RegisterTableModel::load(const dk71::BankAccount& account, bool gaps_only) {
  account_ = account;
  gaps_only_ = gaps_only;
  read(true);
}

// Skips the short first read, which would briefly cut a full table down to its opening lines.
void RegisterTableModel::reload() {
  read(false);
}

void RegisterTableModel::read(bool first_lines_first) {
  // Until load has set an account there is nothing to read, so an early reload does nothing.
  if (!account_) return;
  // Each read makes the earlier ones stale: if account A is read as 1 and B as 2, lines for A
  // arriving late carry 1 and are dropped instead of overwriting B.
  const std::uint64_t generation = ++generation_;
  const auto post = [&](bool whole) {
    // The job carries its own copies of the account, the filter and the generation, so a later
    // load can change the members while it runs.
    reads_.post([self = self_, account = *account_, gaps_only = gaps_only_, generation, whole] {
      dk71::ListedAccount listed;
      std::vector<dk71::RegisterLine> lines;
      const dk71::DbError status =
          whole ? dk71::read_register(account, std::nullopt, std::nullopt, gaps_only, listed, lines)
                : dk71::read_register_start(account, gaps_only, kFirstLines, listed, lines);
      deliver(self,
              [self, generation, whole, listed, lines = std::move(lines), error = status.message]() mutable {
                auto* model = static_cast<RegisterTableModel*>(self.data());
                // An error in the short read is passed over because the whole read follows and
                // reports its own.
                if (generation != model->generation_ || (!whole && !error.empty())) return;
                // After a failed read the lines already shown stay; the callback below still
                // receives the error text, which is empty on success.
                if (error.empty()) {
                  model->beginResetModel();
                  model->listed_ = listed;
                  model->lines_ = std::move(lines);
                  model->endResetModel();
                }
                if (whole && model->loaded_) model->loaded_(error);
              });
    });
  };
  // Lets a long register show its opening lines early. Both reads share a generation, so neither
  // cancels the other and the last to arrive stays: the whole read has to come second.
  if (first_lines_first) post(false);
  post(true);
}

QString RegisterTableModel::cell(int row, int column) const {
  const dk71::RegisterLine& shown_line = line(row);
  // A line covers a range with both ends included: 105 to 105 shows as "105", 105 to 109 as
  // "105-109".
  if (column == Number)
    return shown_line.from == shown_line.to ? QString::number(shown_line.from)
                                            : QStringLiteral("%1-%2").arg(shown_line.from).arg(shown_line.to);
  if (column == State) return shown(dk71::state_text(shown_line));
  // A line with no register row has only its numbers and state to show, so the payee column holds
  // the count instead: 105 to 109 gives 109 - 105 + 1 = 5, "5 números". This return also guards
  // the dereference below.
  if (!shown_line.row) {
    const std::int64_t count = shown_line.to - shown_line.from + 1;
    return column == Payee
               ? QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? "número" : "números"))
               : QString();
  }
  const dk71::RegisterRow& row_of = *shown_line.row;
  // Only a row with a movement has an amount worth showing; the others get a blank cell rather
  // than a figure.
  const bool a_check = !row_of.movement.empty();
  switch (column) {
    case Date:
      return shown(row_of.date);
    case Amount:
      return a_check ? amount_text(row_of.amount) : QString();
    case Payee:
      return shown(row_of.payee);
    case Movement:
      return shown(row_of.movement);
    case User:
      return shown(row_of.user);
    case Time:
      return shown(row_of.time);
    case Link:
      return shown(dk71::link_text(row_of));
    case Reason:
      return shown(row_of.reason);
    default:
      return {};
  }
}

int RegisterTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int RegisterTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant RegisterTableModel::data(const QModelIndex& index, int role) const {
  // Keeps an index past the current lines from reaching line(), which takes the row number as
  // given.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return cell(index.row(), index.column());
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        Qt::AlignVCenter |
        (index.column() == Number || index.column() == Amount ? Qt::AlignRight : Qt::AlignLeft));
  // What needs the clerk: numbers nobody accounts for, and checks nobody will deliver.
  if (role == Qt::BackgroundRole) {
    // The missing row is tested first and gets pale amber; old taken checks get pale red, and
    // other lines fall through to the view's own background.
    const dk71::RegisterLine& shown_line = line(index.row());
    if (!shown_line.row) return QBrush(QColor(255, 236, 179));
    if (shown_line.old_taken) return QBrush(QColor(255, 205, 210));
  }
  return {};
}

QVariant RegisterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
    return {};
  return QString::fromUtf8(kTitles[static_cast<std::size_t>(section)]);
}

}  // namespace kmp27::desk
