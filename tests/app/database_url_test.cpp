#include "database_url.h"

#include <gtest/gtest.h>

#include "db/connect.h"
#include "db/connection.h"

namespace kmp27::app {
namespace {

using dk71::DatabaseKind;

TEST(DatabaseKind, FollowsTheSchemeThenLibpqsOwnTestForPairs) {
  const std::pair<std::string, DatabaseKind> cases[] = {
      {"demo.sqlite", DatabaseKind::SQLite},
      {"datos/demo.sqlite", DatabaseKind::SQLite},
      {"sqlite:/srv/a=b.sqlite", DatabaseKind::SQLite},
      {"./caja:2024.sqlite", DatabaseKind::SQLite},
      {"C:\\datos\\demo.sqlite", DatabaseKind::SQLite},
      {"postgresql://ana@db/checks", DatabaseKind::PostgreSQL},
      {"postgres://db", DatabaseKind::PostgreSQL},
      {"host=/tmp dbname=checks", DatabaseKind::PostgreSQL},
      {"datos/a=b.sqlite", DatabaseKind::PostgreSQL},
      {"mysql://x", DatabaseKind::Unsupported},
      {"postgres:checks", DatabaseKind::Unsupported},
      {"file:demo.sqlite", DatabaseKind::Unsupported},
      {"caja:2024.sqlite", DatabaseKind::Unsupported},
  };
  for (const auto& [url, kind] : cases) EXPECT_EQ(dk71::database_kind(url), kind) << url;
}

// Each PostgreSQL form libpq reads, written again without its password; of what libpq cannot read,
// or reads with a part of the password as host, port or database, only the scheme.
TEST(ShownDatabase, NeverShowsAPassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"demo.sqlite", "demo.sqlite"},
      {"sqlite:/tmp/a b/demo.sqlite", "sqlite:/tmp/a b/demo.sqlite"},
      {"postgresql://ana@db.example/checks", "postgresql://ana@db.example/checks"},
      {"postgresql://ana:secreto@db.example:5432/checks", "postgresql://ana@db.example:5432/checks"},
      {"postgres://ana:secreto@db", "postgres://ana@db"},
      {"postgresql://u:Q?mark%2FPw@host/db", "postgresql://u@host/db"},
      {"postgresql://%61na:se%40creto@db/caja%20menor", "postgresql://ana@db/caja%20menor"},
      {"postgresql://u:pa/ss@host/db", "postgresql://..."},
      {"postgresql://ana:se@cr:eto@db/checks", "postgresql://..."},
      {"postgresql://u:p%zz@h/d", "postgresql://..."},
      {"postgresql:///checks?host=/tmp&password=secreto", "postgresql:///checks?host=/tmp"},
      {"postgresql:///checks?password=secreto&host=/tmp", "postgresql:///checks?host=/tmp"},
      {"postgresql:///checks?passwor%64=secreto&host=/tmp", "postgresql:///checks?host=/tmp"},
      {"postgresql:///checks?PASSWORD=secreto", "postgresql://..."},
      {"postgresql://[::1]:5433/checks?sslpassword=llave&application_name=caja%201",
       "postgresql://[::1]:5433/checks?application_name=caja%201"},
      {"postgresql:///postgres?host=/tmp/pg&port=5432&user=postgres&password=x",
       "postgresql:///postgres?user=postgres&host=/tmp/pg&port=5432"},
      {"host=/tmp password=secreto dbname=checks", "dbname=checks host=/tmp"},
      {"host=/tmp password='se creto' dbname='caja menor'", "dbname='caja menor' host=/tmp"},
      {"host=/tmp password=secreto junk", "..."},
      {"mysql://ana:secreto@db/x", "mysql:..."},
      {"postgres:checks", "postgres:..."},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(dk71::shown_database(url), shown) << url;
}

TEST(LogoFolder, IsTheDatabaseFilesFolderOrTheWorkingDirectory) {
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(logo_folder("demo.sqlite"), here);
  EXPECT_EQ(logo_folder("datos/demo.sqlite"), here / "datos");
  EXPECT_EQ(logo_folder("sqlite:/srv/suite/demo.sqlite"), "/srv/suite");
  EXPECT_EQ(logo_folder("postgresql://ana@db/checks"), here);
  EXPECT_EQ(logo_folder("postgresql:///checks?host=/tmp"), here);
  EXPECT_EQ(logo_folder("host=/tmp dbname=checks"), here);
}

}  // namespace
}  // namespace kmp27::app
