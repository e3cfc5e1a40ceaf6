// A fresh database with the schema, set as the dictionary's database: a SQLite file in a temporary
// folder, or a database of its own on the tests' PostgreSQL cluster; a side connection of its own to
// arrange rows and to look at them; and runs in child processes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/connection.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "dk71/schema.h"
#include "support/temp_folder.h"
#include "test_backends.h"

namespace kmp27::test {

using dk71::Value;
using Rows = std::vector<std::vector<Value>>;

class TestDatabase {
 public:
  explicit TestDatabase(Backend backend = Backend::SQLite) {
    path_ = folder_ / "test.sqlite";
    if (backend == Backend::PostgreSQL) {
      std::string why;
      server_ = std::make_unique<PostgresDatabase>(postgres_server_url(why));
      path_ = server_->url();
    }
    const dk71::DbError status = dk71::create_schema(path_);
    EXPECT_TRUE(status.ok()) << status.message;
    dk71::set_database(path_);
    dk71::DbError error;
    side_ = dk71::connect(path_, {}, error);
    EXPECT_TRUE(side_) << error.message;
  }
  ~TestDatabase() {
    dk71::disconnect();
    side_.reset();
    server_.reset();
  }

  // The database's URL: the SQLite file's path, or the PostgreSQL database's URL.
  const std::string& path() const { return path_; }
  bool is_postgres() const { return server_ != nullptr; }
  const std::filesystem::path& dir() const { return folder_.path(); }
  dk71::Connection& side() { return *side_; }

  void exec(const std::string& sql, const std::vector<Value>& params = {}) {
    const dk71::DbError error = dk71::execute(*side_, sql, params);
    ASSERT_TRUE(error.ok()) << sql << ": " << error.message;
  }
  // Holds the database's write lock, as another run writing would, until release_write_lock():
  // readers go on, writers wait.
  void hold_write_lock() {
    if (!is_postgres()) return exec("BEGIN IMMEDIATE");
    exec("BEGIN");
    std::string tables;
    for (const dk71::TableDef& table : dk71::schema_tables())
      tables += (tables.empty() ? "" : ", ") + std::string(table.name);
    exec("LOCK TABLE " + tables + " IN EXCLUSIVE MODE");
  }
  void release_write_lock() { exec("ROLLBACK"); }

  Rows rows(const std::string& sql, const std::vector<Value>& params = {}) {
    Rows result;
    const dk71::DbError error = dk71::query_rows(*side_, sql, params, result);
    EXPECT_TRUE(error.ok()) << sql << ": " << error.message;
    return result;
  }
  Value value(const std::string& sql, const std::vector<Value>& params = {}) {
    const Rows r = rows(sql, params);
    return r.empty() || r.front().empty() ? Value{} : r.front().front();
  }

  // Runs `work(i)` in `count` child processes at once and returns what each printed, in order of i.
  // No connection of this process may stay open across the fork: SQLite keeps per-process lock
  // state, and a libpq connection its socket, that a child would share by mistake.
  std::vector<std::string> run_in_processes(int count, const std::function<std::string(int)>& work) {
    dk71::disconnect();
    side_.reset();
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int i = 0; i < count; ++i) {
      int fds[2];
      if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        const std::string out = work(i);
        dk71::disconnect();
        const bool written = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(written ? 0 : 1);
      }
      close(fds[1]);
      children.push_back(pid);
      pipes.push_back(fds[0]);
    }
    std::vector<std::string> outputs(count);
    for (int i = 0; i < count; ++i) {
      char buffer[4096];
      for (ssize_t n; (n = read(pipes[i], buffer, sizeof buffer)) > 0;) outputs[i].append(buffer, n);
      close(pipes[i]);
      int status = 0;
      waitpid(children[i], &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << i;
    }
    dk71::DbError error;
    side_ = dk71::connect(path_, {}, error);
    EXPECT_TRUE(side_) << error.message;
    return outputs;
  }

 private:
  kmp27::testing::TempFolder folder_;
  std::string path_;
  std::unique_ptr<PostgresDatabase> server_;
  std::unique_ptr<dk71::Connection> side_;
};

// A case run once per backend, on a fresh database of that backend (null when the case skipped).
class DatabaseTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    db_ = std::make_unique<TestDatabase>(backend());
  }
  void TearDown() override { db_.reset(); }
  bool postgres() const { return backend() == Backend::PostgreSQL; }

  std::unique_ptr<TestDatabase> db_;
};

// Every line the child processes printed, and what numbers 1 to n drawn once each would print: for
// checking that concurrent draws hand out each number once, with no gap.
inline std::multiset<std::string> printed_lines(const std::vector<std::string>& outputs) {
  std::multiset<std::string> lines;
  for (const std::string& out : outputs) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.insert(line);
  }
  return lines;
}

inline std::multiset<std::string> numbers_up_to(int n) {
  std::multiset<std::string> numbers;
  for (int i = 1; i <= n; ++i) numbers.insert(std::to_string(i));
  return numbers;
}

}  // namespace kmp27::test
