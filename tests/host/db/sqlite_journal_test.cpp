// The SQLite driver writes WAL mode into a file only when the file is the caller's database (it
// holds the tables the caller names) or is created: another program's file is only read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "db/connect.h"
#include "sqlite_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace kmp27::dk71;

constexpr std::array<std::string_view, 2> kOwnTables = {"MBC", "RCH"};

struct Case {
  const char* name;
  const char* tables;  // what the file holds before the connection; null: no file
  bool create;
  bool named;  // the connection names kOwnTables
  const char* mode_after;
};

TEST(SqliteJournal, WalOnlyForTheCallersDatabase) {
  const Case cases[] = {
      {"the caller's tables", "CREATE TABLE MBC (A); CREATE TABLE RCH (A)", false, true, "wal"},
      {"another program's file", "CREATE TABLE CLIENTES (A)", false, true, "delete"},
      {"one of the caller's tables missing", "CREATE TABLE MBC (A)", false, true, "delete"},
      {"no tables named", "CREATE TABLE MBC (A); CREATE TABLE RCH (A)", false, false, "delete"},
      {"created", nullptr, true, false, "wal"},
  };
  const fs::path folder = fs::path(testing::TempDir()) / ("sqlite_journal_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / "base.sqlite";
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(file.string() + side);
    if (c.tables != nullptr) kmp27::test::execute_on_file(file, c.tables);
    ConnectOptions options{.create = c.create};
    if (c.named) options.own_tables = kOwnTables;
    DbError error;
    {
      const auto connection = connect(file.string(), options, error);
      ASSERT_NE(connection, nullptr) << error.message;
    }
    EXPECT_EQ(kmp27::test::journal_mode_of(file), c.mode_after);
  }
  fs::remove_all(folder);
}

}  // namespace
