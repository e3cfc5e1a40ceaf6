/*
 * Feeds a Qt table from the keys, amounts and dates held for the whole listing, reading the other
 * columns a page at a time as cells are asked for. A reload posts a task to the worker, and its
 * answer replaces the listing in one model reset. When data() meets a missing page, request()
 * queues it, load_next() reads one page at a time, and page_read() stores it and tells the view.
 * Every reload raises the generation, and answers that carry an older one are dropped.
 */
#include "desk/movement_table_model.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "desk/desk_text.h"

namespace kmp27::desk {
namespace {

struct ColumnInfo {
  const char* title;
  dk71::MovementColumn sorted_by;
  bool right_aligned;
};
// Indexed by the model's column number in data(), headerData() and sort(), so the entries must
// stand in the same order as the column constants that cell() switches on.
constexpr std::array<ColumnInfo, MovementTableModel::kColumns> kColumnInfo = {{
    {"Movimiento", dk71::MovementColumn::Key, false},
    {"Fecha", dk71::MovementColumn::Date, false},
    {"Beneficiario", dk71::MovementColumn::Payee, false},
    {"Valor", dk71::MovementColumn::Amount, true},
    {"Forma de pago", dk71::MovementColumn::PaymentForm, false},
    {"Cheque", dk71::MovementColumn::CheckNumber, true},
    {"Comprobante", dk71::MovementColumn::VoucherNumber, true},
    {"Cuenta", dk71::MovementColumn::Account, false},
    {"Estado", dk71::MovementColumn::Printing, false},
    {"Registro", dk71::MovementColumn::RegisterState, false},
}};

}  // namespace

// data() answers Key and Amount itself from the listing and comes here for the other columns,
// which need a loaded row.
QString MovementTableModel::cell(const dk71::MovementRow& row, int column) {
  switch (column) {
    case Key:
      return shown(row.key);
    case Amount:
      return amount_text(row.amount);
    case MovementTableModel::Date:
      return row.date.empty() ? QStringLiteral("sin fecha") : shown(row.date);
    case MovementTableModel::Payee:
      return shown(row.payee);
    case MovementTableModel::PaymentForm:
      return shown(row.payment_form);
    case MovementTableModel::CheckNumber:
      return shown(row.check_number);
    case MovementTableModel::VoucherNumber:
      return shown(row.voucher_number);
    case MovementTableModel::Account:
      return shown(row.account.number);
    case MovementTableModel::Printing:
      return row.printed ? QStringLiteral("impreso") : QStringLiteral("pendiente");
    case MovementTableModel::State:
      return row.state ? shown(dk71::state_name(*row.state)) : QString();
    default:
      return {};
  }
}

MovementTableModel::MovementTableModel(Worker& reads, QObject* parent)
    : QAbstractTableModel(parent), reads_(reads), self_(this) {}

// Reads again even when the filter equals the one in place, unlike sort().
void MovementTableModel::set_filter(dk71::MovementFilter filter) {
  filter_ = std::move(filter);
  reload();
}

// The task works on copies of the filter and order, so later changes to the model do not alter a
// read already queued. The first page is read in the same task, so the top rows are complete as
// soon as the reset happens. If the listing fails, the page is not tried and that error is the one
// delivered.
void MovementTableModel::reload() {
  const std::uint64_t generation = ++generation_;
  reloading_ = true;
  reads_.post([self = self_, filter = filter_, order = order_, generation] {
    std::vector<dk71::ListedMovement> movements;
    dk71::DbError status = dk71::list_movements(filter, order, movements);
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < movements.size() && k < kPageRows; ++k) keys.push_back(movements[k].key);
    std::vector<dk71::MovementRow> first_page;
    if (status.ok()) status = dk71::movement_rows(keys, first_page);
    deliver(self, [self, generation, movements = std::move(movements), first_page = std::move(first_page),
                   error = status.message]() mutable {
      static_cast<MovementTableModel*>(self.data())
          ->reloaded(generation, std::move(movements), first_page, error);
    });
  });
}

void MovementTableModel::reloaded(std::uint64_t generation, std::vector<dk71::ListedMovement> movements,
                                  const std::vector<dk71::MovementRow>& first_page,
                                  const std::string& error) {
  // Of several reloads in quick succession only the last counts. An overtaken answer leaves
  // reloading_ set, because the newer one is still due.
  if (generation != generation_) return;
  reloading_ = false;
  // On failure the rows already listed stay in place, and shown_ still names the filter and order
  // they were read with.
  if (!error.empty()) {
    if (failed_) failed_(error);
    return;
  }
  // The latest request's rows: read with the filter and order in place now.
  refreshed_ = shown_ && shown_->first == filter_ && shown_->second == order_;
  // Must follow the comparison above, which needs the filter and order of the previous listing.
  shown_.emplace(filter_, order_);
  beginResetModel();
  movements_ = std::move(movements);
  total_ = 0;
  first_date_.clear();
  last_date_.clear();
  for (const dk71::ListedMovement& movement : movements_) {
    total_ += movement.amount;
    if (movement.date.empty()) continue;
    // Dates compare as text because "YYYY-MM-DD" sorts by time. From "", "2024-03-05" and
    // "2024-01-31" the first date is 2024-01-31 and the last 2024-03-05; with no dated movement
    // both stay empty.
    if (first_date_.empty() || movement.date < first_date_) first_date_ = movement.date;
    if (movement.date > last_date_) last_date_ = movement.date;
  }
  // All of this refers to row positions in the old listing. A page read still under way is
  // forgotten too, since its older generation keeps it from being stored.
  rows_by_key_.clear();
  pages_.clear();
  wanted_.clear();
  reading_ = -1;
  // Needs the new movements_ in place, because page_of() takes the page's keys from there.
  if (!movements_.empty()) pages_.emplace(0, page_of(0, first_page));
  endResetModel();
  if (reloaded_) reloaded_();
}

// The last page may be short: with 250 movements and pages of 100, page 2 would hold the keys of
// rows 200 to 249.
std::vector<std::string> MovementTableModel::page_keys(int page) const {
  std::vector<std::string> keys;
  const std::size_t first = static_cast<std::size_t>(page) * kPageRows;
  for (std::size_t k = first; k < movements_.size() && k < first + kPageRows; ++k)
    keys.push_back(movements_[k].key);
  return keys;
}

// Walks keys and rows together in one pass. For keys A, B, C and rows A, C the result is A,
// nothing, C, so later rows keep their place when a movement has gone.
MovementTableModel::Page MovementTableModel::page_of(int page,
                                                     const std::vector<dk71::MovementRow>& rows) const {
  const std::vector<std::string> keys = page_keys(page);
  Page positions(keys.size());
  std::size_t next = 0;
  // Rows come in the order of the keys, with those of movements gone meanwhile left out.
  for (std::size_t k = 0; k < keys.size() && next < rows.size(); ++k)
    if (rows[next].key == keys[k]) positions[k] = rows[next++];
  return positions;
}

// Moves a page already waiting to the end of the list, from which load_next() takes, so the page
// asked for last is read first. After fast scrolling, the rows now in view come before those
// passed over.
void MovementTableModel::request(int page) const {
  if (pages_.contains(page) || page == reading_) return;
  std::erase(wanted_, page);
  wanted_.push_back(page);
  if (reading_ < 0) load_next();
}

// Call only when no read is under way: reading_ holds a single page. The keys are taken here,
// before posting, so the task does not depend on movements_.
void MovementTableModel::load_next() const {
  if (wanted_.empty()) return;
  const int page = wanted_.back();
  wanted_.pop_back();
  reading_ = page;
  reads_.post([self = self_, keys = page_keys(page), generation = generation_, page] {
    std::vector<dk71::MovementRow> rows;
    const dk71::DbError status = dk71::movement_rows(keys, rows);
    deliver(self, [self, generation, page, rows = std::move(rows), error = status.message] {
      static_cast<MovementTableModel*>(self.data())->page_read(generation, page, rows, error);
    });
  });
}

void MovementTableModel::page_read(std::uint64_t generation, int page,
                                   const std::vector<dk71::MovementRow>& rows, const std::string& error) {
  if (generation != generation_) return;
  reading_ = -1;
  // Stored even after a failed read, with blank places for the rows that did not come. Otherwise
  // the repaint below would find the page missing and ask for it again at once.
  pages_[page] = page_of(page, rows);
  // Drops the pages farthest from the one just read: after page 10, with 2, 9, 10 and 14 held,
  // page 2 goes first, at a distance of 8.
  while (pages_.size() > kKeptPages) {
    const auto farthest = std::max_element(
        pages_.begin(), pages_.end(),
        [page](const auto& a, const auto& b) { return std::abs(a.first - page) < std::abs(b.first - page); });
    pages_.erase(farthest);
  }
  const int first = page * kPageRows;
  const int last = std::min(rowCount(), first + kPageRows) - 1;
  emit dataChanged(index(first, 0), index(last, kColumns - 1));
  if (!error.empty() && failed_) failed_(error);
  load_next();
}

// The index is built on the first lookup after a reload, so reloads that look up no key do not pay
// for it. Returns -1 for a key not listed.
int MovementTableModel::row_of(const std::string& key) const {
  if (rows_by_key_.empty())
    for (std::size_t k = 0; k < movements_.size(); ++k)
      rows_by_key_.emplace(movements_[k].key, static_cast<int>(k));
  const auto it = rows_by_key_.find(key);
  return it == rows_by_key_.end() ? -1 : it->second;
}

// Null means either that the page is not held or that the page has no row for this movement;
// data() tells the two apart. The row must lie within the listing, and the pointer lasts only
// while its page is kept.
const dk71::MovementRow* MovementTableModel::loaded(int row) const {
  const auto page = pages_.find(row / kPageRows);
  if (page == pages_.end()) return nullptr;
  const std::optional<dk71::MovementRow>& found = page->second[static_cast<std::size_t>(row % kPageRows)];
  return found ? &*found : nullptr;
}

int MovementTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(movements_.size());
}

int MovementTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant MovementTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignVCenter |
                               (kColumnInfo[column].right_aligned ? Qt::AlignRight : Qt::AlignLeft));
  if (role != Qt::DisplayRole) return {};
  // Key and amount come from the listing itself, so these two columns show at once, before their
  // page is read.
  if (column == Key) return shown(key(index.row()));
  if (column == Amount) return amount_text(amount(index.row()));
  const dk71::MovementRow* row = loaded(index.row());
  if (row == nullptr) {
    // Only a missing page is asked for; the cell stays blank until page_read() emits dataChanged.
    // A blank row in a held page is left as it is.
    if (!pages_.contains(index.row() / kPageRows)) request(index.row() / kPageRows);
    return {};
  }
  return cell(*row, column);
}

QVariant MovementTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
    return {};
  return QString::fromUtf8(kColumnInfo[section].title);
}

// Sorting is left to the database, since only some pages of rows are held here. The rows on screen
// keep their old order until the reload arrives.
void MovementTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns) return;
  const dk71::MovementOrder wanted{kColumnInfo[column].sorted_by, order == Qt::DescendingOrder};
  if (wanted == order_) return;
  order_ = wanted;
  reload();
}

}  // namespace kmp27::desk
