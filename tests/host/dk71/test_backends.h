// The backends the dictionary and end-to-end tests run on: SQLite files, and databases on the
// throwaway PostgreSQL cluster that the ctest fixture `postgres` starts (its URL in
// <build>/postgres/postgres.url). Without a cluster the PostgreSQL cases skip, naming why; under CI
// (CI=true) they fail instead.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "db/connect.h"
#include "db/connection.h"

namespace kmp27::test {

enum class Backend { SQLite, PostgreSQL };

inline const auto kBothBackends = ::testing::Values(Backend::SQLite, Backend::PostgreSQL);

inline std::string name_of(Backend backend) {
  return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return name_of(info.param);
}

inline std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The cluster's URL (its maintenance database); empty with `why` set when there is none.
inline std::string postgres_server_url(std::string& why) {
  const std::string state = KMP27_BINARY_DIR "/postgres/";
  const std::string url = first_line_of(state + "postgres.url");
  if (url.empty()) {
    why = first_line_of(state + "postgres.skip");
    if (why.empty()) why = "no PostgreSQL cluster running: run the test through ctest (fixture postgres)";
  }
  return url;
}

inline bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// The URL of the same server with another database.
inline std::string with_database(const std::string& server_url, const std::string& name) {
  const std::size_t path = server_url.find('/', server_url.find("://") + 3);
  const std::size_t query = server_url.find('?', path);
  return server_url.substr(0, path + 1) + name + (query == std::string::npos ? "" : server_url.substr(query));
}

// A database of its own on the cluster, dropped with the object.
class PostgresDatabase {
 public:
  explicit PostgresDatabase(const std::string& server_url) : server_(server_url) {
    static std::atomic<int> made{0};
    name_ = "kmp27_t" + std::to_string(getpid()) + "_" + std::to_string(made++);
    admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    admin("CREATE DATABASE " + name_);
    url_ = with_database(server_, name_);
  }
  ~PostgresDatabase() { admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  const std::string& url() const { return url_; }

 private:
  void admin(const std::string& sql) {
    dk71::DbError error;
    const auto connection = dk71::connect(server_, {}, error);
    if (connection) error = dk71::execute(*connection, sql);
    EXPECT_TRUE(error.ok()) << sql << ": " << error.message;
  }

  std::string server_;
  std::string name_;
  std::string url_;
};

// Called from a fixture's SetUp: a PostgreSQL case without a server skips (fails under CI) before
// its body runs.
inline void need_server_of(Backend backend) {
  if (backend != Backend::PostgreSQL) return;
  std::string why;
  if (!postgres_server_url(why).empty()) return;
  if (under_ci()) FAIL() << why;
  GTEST_SKIP() << why;
}

// Tests run once per backend.
class BackendTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { need_server_of(GetParam()); }
  Backend backend() const { return GetParam(); }
};

}  // namespace kmp27::test
