// The register of one account as the desk shows it: each number with its state, the numbers with
// no state as ranges, and the taken ones whose run ended marked (dk71/register_lines.h), read on
// the read thread.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check_register/register_lines.h"
#include "desk/worker.h"

namespace kmp27::desk {

class RegisterTableModel : public QAbstractTableModel {
 public:
  enum Column { Number, State, Date, Amount, Payee, Movement, User, Time, Link, Reason };
  static constexpr int kColumns = Reason + 1;

  explicit RegisterTableModel(Worker& reads, QObject* parent = nullptr);

  // Reads the account's lines (only the gaps and old taken numbers with `gaps_only`): its first
  // lines first, so that a long register shows them while the rest is read.
  void load(const dk71::BankAccount& account, bool gaps_only);
  // Reads the same account again, whole, in place of the lines shown.
  void reload();
  // Called on the window thread once the lines have come, with the database's error (UTF-8) or "".
  void on_loaded(std::function<void(const std::string& error)> callback) { loaded_ = std::move(callback); }

  const dk71::ListedAccount& listed() const { return listed_; }
  const dk71::RegisterLine& line(int row) const { return lines_[static_cast<std::size_t>(row)]; }
  // The text of a cell, as shown and as copied.
  QString cell(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // About a screenful and more.
  static constexpr std::size_t kFirstLines = 200;

  void read(bool first_lines_first);

  Worker& reads_;
  QPointer<QObject> self_;
  std::optional<dk71::BankAccount> account_;
  bool gaps_only_ = false;
  std::uint64_t generation_ = 0;
  dk71::ListedAccount listed_;
  std::vector<dk71::RegisterLine> lines_;
  std::function<void(const std::string&)> loaded_;
};

}  // namespace kmp27::desk
