// The table of the company's movements that the desk shows, for a filter and an order. A reload
// reads the keys and amounts of every movement the filter keeps, in order, in one query off the
// window thread: the table then knows its length, and the count and total of any selection. The
// other columns are read a page of rows at a time as the view asks for rows not read yet, the
// pages asked last first, so the rows on screen come first however far the user scrolls.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desk/movement_list.h"
#include "desk/worker.h"

namespace kmp27::desk {

class MovementTableModel : public QAbstractTableModel {
 public:
  // Columns in the order shown, each sorting by its own dk71::MovementColumn.
  enum Column { Key, Date, Payee, Amount, PaymentForm, CheckNumber, VoucherNumber, Account, Printing, State };
  static constexpr int kColumns = State + 1;
  static constexpr int kPageRows = 200;

  explicit MovementTableModel(Worker& reads, QObject* parent = nullptr);

  // Reads the movements again with this filter; the rows shown stay until the new ones come.
  void set_filter(dk71::MovementFilter filter);
  // Sorting by a column reads them again in its order; the same order again reads nothing.
  const dk71::MovementFilter& filter() const { return filter_; }
  const dk71::MovementOrder& order() const { return order_; }
  // Reads them again, as they stand now in the database.
  void reload();
  // Called on the window thread once a reload has come in and the model holds its rows.
  void on_reloaded(std::function<void()> callback) { reloaded_ = std::move(callback); }
  // Called on the window thread when a read failed, with the database's message (UTF-8): a reload
  // that fails leaves the rows as they were; a page that fails stays blank until the next reload.
  void on_error(std::function<void(const std::string& error)> callback) { failed_ = std::move(callback); }
  bool reloading() const { return reloading_; }
  // Whether the rows last come in are the same listing read again (the same filter and order as
  // the rows they replaced), rather than another one.
  bool refreshed() const { return refreshed_; }
  // Pages of rows read and kept; at most kKeptPages, the farthest from the last read let go.
  std::size_t pages_kept() const { return pages_.size(); }
  static constexpr std::size_t kKeptPages = 64;

  const std::string& key(int row) const { return movements_[static_cast<std::size_t>(row)].key; }
  double amount(int row) const { return movements_[static_cast<std::size_t>(row)].amount; }
  // The total of the listed movements' amounts.
  double total() const { return total_; }
  // The earliest and the latest date of the listed movements; empty when none has a date.
  const std::string& first_date() const { return first_date_; }
  const std::string& last_date() const { return last_date_; }
  // The row of the key; -1 when the table does not hold it.
  int row_of(const std::string& key) const;
  // The row's columns once its page has been read; null until then.
  const dk71::MovementRow* loaded(int row) const;
  // A column's text as the table shows it.
  static QString cell(const dk71::MovementRow& row, int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void request(int page) const;
  void load_next() const;
  using Page = std::vector<std::optional<dk71::MovementRow>>;
  // The page's rows by position, from rows read by key (a movement gone meanwhile stays blank).
  Page page_of(int page, const std::vector<dk71::MovementRow>& rows) const;
  std::vector<std::string> page_keys(int page) const;
  void page_read(std::uint64_t generation, int page, const std::vector<dk71::MovementRow>& rows,
                 const std::string& error);
  void reloaded(std::uint64_t generation, std::vector<dk71::ListedMovement> movements,
                const std::vector<dk71::MovementRow>& first_page, const std::string& error);

  Worker& reads_;
  QPointer<QObject> self_;
  dk71::MovementFilter filter_;
  dk71::MovementOrder order_;
  std::vector<dk71::ListedMovement> movements_;
  double total_ = 0;
  std::string first_date_;
  std::string last_date_;
  std::uint64_t generation_ = 0;  // of the reload whose rows are shown or coming
  bool reloading_ = false;
  // The filter and order of the rows shown, once some have come.
  std::optional<std::pair<dk71::MovementFilter, dk71::MovementOrder>> shown_;
  bool refreshed_ = false;
  std::function<void()> reloaded_;
  std::function<void(const std::string&)> failed_;
  mutable std::unordered_map<std::string, int> rows_by_key_;
  // Pages read, by number; pages asked for, the last asked at the back; the page being read.
  mutable std::map<int, Page> pages_;
  mutable std::vector<int> wanted_;
  mutable int reading_ = -1;
};

}  // namespace kmp27::desk
