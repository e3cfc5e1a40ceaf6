// The database work of one demo command, in one transaction: the first failure stops the rest and
// undoes everything.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/catalogue.h"
#include "db/connect.h"
#include "db/connection.h"
#include "dk71/database.h"

namespace kmp27::app::demo {

class Batch {
 public:
  explicit Batch(const std::string& url) {
    connection_ = dk71::connect(url, {}, error_);
    if (!connection_) return;
    transaction_.emplace(*connection_);
    error_ = transaction_->begun();
  }

  void run(const std::string& sql, const std::vector<dk71::Value>& params = {}) {
    if (error_.ok()) error_ = dk71::execute(*connection_, sql, params);
  }

  // Writes a row in place of the one with the same key, the first `key_columns` columns.
  void replace(const std::string& table, const std::vector<std::string>& columns, std::size_t key_columns,
               const std::vector<dk71::Value>& values) {
    std::string where;
    std::string names;
    std::string marks;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k < key_columns) where += (k == 0 ? " WHERE " : " AND ") + columns[k] + " = ?";
      names += (k == 0 ? "" : ", ") + columns[k];
      marks += k == 0 ? "?" : ", ?";
    }
    run("DELETE FROM " + table + where,
        std::vector<dk71::Value>(values.begin(), values.begin() + key_columns));
    run("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", values);
  }

  std::vector<std::vector<dk71::Value>> rows(const std::string& sql,
                                             const std::vector<dk71::Value>& params = {}) {
    std::vector<std::vector<dk71::Value>> result;
    if (error_.ok()) error_ = dk71::query_rows(*connection_, sql, params, result);
    return result;
  }

  // The user the server authenticated for the batch's connection; nothing where the database has
  // no users of its own.
  std::optional<std::string> session_user() {
    if (!connection_ || connection_->catalogue().session_user.empty()) return std::nullopt;
    const auto found = rows(std::string(connection_->catalogue().session_user));
    if (found.empty() || found.front().empty()) return std::nullopt;
    return dk71::value_text(found.front().front());
  }

  bool ok() const { return error_.ok(); }

  void fail(std::string message) {
    if (error_.ok()) error_.message = std::move(message);
  }

  // Commits what was done, or undoes it after the first failure; a batch never finished is undone.
  dk71::DbError finish() {
    if (!transaction_ || !transaction_->begun().ok()) return error_;
    error_ = error_.ok() ? transaction_->commit() : transaction_->roll_back(error_);
    return error_;
  }

 private:
  dk71::DbError error_;
  std::unique_ptr<dk71::Connection> connection_;
  std::optional<dk71::WriteTransaction> transaction_;  // ends before its connection
};

}  // namespace kmp27::app::demo
