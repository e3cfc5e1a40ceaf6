// A password written into the connection string, in each form libpq reads, never reaches what the
// kmp27 program shows or journals: the real binary against the tests' PostgreSQL cluster (its
// sockets trust every login, so a written password is read and then not needed).
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "../host/dk71/test_backends.h"
#include "support/journal_lines.h"
#include "support/kmp27_process.h"
#include "support/temp_folder.h"

namespace {

using kmp27::testing::read_all;
using kmp27::testing::TempFolder;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

Outcome kmp27_in(const TempFolder& folder, const std::vector<std::string>& args) {
  const std::string out_file = folder / ".stdout", err_file = folder / ".stderr";
  Outcome outcome;
  outcome.exit_code =
      kmp27::testing::wait_for_exit(kmp27::testing::spawn_kmp27(folder.path(), args, out_file, err_file));
  outcome.out = read_all(out_file);
  outcome.err = read_all(err_file);
  return outcome;
}

std::string replaced(std::string text, const std::string& name, const std::string& value) {
  for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
  return text;
}

struct SecretForm {
  const char* name;
  std::string url;                        // {HOST}: the cluster's socket folder, {DB}: the database
  std::vector<std::string> secret_parts;  // none may appear, in any output
  std::string shown;                      // as the lines name the database; "" when refused
};

void PrintTo(const SecretForm& form, std::ostream* out) {
  *out << form.name;
}

constexpr const char* kRefusedUrl = "postgresql://...";
constexpr const char* kCannotConnect = "no se puede conectar con la base de datos PostgreSQL: ";
constexpr const char* kStrayAt =
    "el usuario o la contraseña del URL llevan una / o una @ sin codificar: escríbalas %2F y %40";
constexpr const char* kAllTables =
    "BCO, MBC, MBCD, CIG, CIGD, IPF, GCSS, TDR, WDUM, CUE, FPF, CIGH, CPB, PRO, EPR, BCT, BCU, PERMISOS, "
    "VSV, RCH";
constexpr const char* kAbsentDatabase = "kmp27_no_such_database";

class ConnectionSecrets : public ::testing::TestWithParam<SecretForm> {
 protected:
  void SetUp() override {
    std::string why;
    server_ = kmp27::test::postgres_server_url(why);
    if (server_.empty()) {
      if (kmp27::test::under_ci()) FAIL() << why;
      GTEST_SKIP() << why;
    }
    const std::size_t host = server_.find("host=") + 5;
    host_ = server_.substr(host, server_.find('&', host) - host);
  }

  // The form with its placeholders filled in.
  std::string fill(const std::string& form, const std::string& database) const {
    return replaced(replaced(form, "{HOST}", host_), "{DB}", database);
  }

  void expect_no_secret(const std::string& output, const std::string& step) const {
    for (const std::string& part : GetParam().secret_parts)
      EXPECT_EQ(output.find(part), std::string::npos) << step << " shows \"" << part << "\": " << output;
  }

  std::string server_;
  std::string host_;
};

TEST_P(ConnectionSecrets, NoOutputHoldsThePassword) {
  const SecretForm& form = GetParam();
  const kmp27::test::PostgresDatabase database(server_);
  const std::size_t name_at = database.url().find('/', database.url().find("://") + 3) + 1;
  const std::string db_name = database.url().substr(name_at, database.url().find('?') - name_at);
  const std::string url = fill(form.url, db_name);
  const std::string absent_url = fill(form.url, kAbsentDatabase);
  const bool refused = form.shown.empty();
  const std::string shown = refused ? kRefusedUrl : fill(form.shown, db_name);
  const std::string shown_absent = refused ? kRefusedUrl : fill(form.shown, kAbsentDatabase);
  const std::string login = getpwuid(geteuid())->pw_name;
  TempFolder folder;

  // Before init-db: the schema is missing.
  const Outcome missing = kmp27_in(folder, {"run", "--db", url, "--pending"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, refused ? "kmp27: base de datos " + shown + ": " + kCannotConnect + kStrayAt + "\n"
                                 : "kmp27: base de datos " + shown + ": faltan tablas del esquema (" +
                                       kAllTables + "); corra kmp27 init-db\n");
  expect_no_secret(missing.out + missing.err, "schema missing");

  const Outcome init = kmp27_in(folder, {"init-db", "--db", url, "--demo"});
  if (refused) {
    EXPECT_EQ(init.exit_code, 1);
    EXPECT_EQ(init.err, "kmp27: init-db: " + shown + ": " + kCannotConnect + kStrayAt + "\n");
  } else {
    EXPECT_EQ(init.exit_code, 0) << init.err;
    EXPECT_EQ(init.out, "kmp27: init-db: tablas listas en " + shown +
                            "; compañía de demostración escrita (el usuario " + login +
                            " y DEMO pueden correr KMP27)\n")
        << "the demo's numbered movement is not printed: its first printing registers its number";
  }
  expect_no_secret(init.out + init.err, "init-db");

  const Outcome run = kmp27_in(folder, {"run", "--db", url, "--pending", "--user", "DEMO", "--ui", "console",
                                        "--journal", folder / "run.jsonl"});
  EXPECT_EQ(run.exit_code, refused ? 1 : 0) << run.err;
  const std::string journal = kmp27::testing::unstamped_text(read_all(folder / "run.jsonl"));
  if (!refused) {
    EXPECT_TRUE(journal.ends_with("{\"event\":\"end\",\"response\":1}\n")) << journal;
  }
  expect_no_secret(run.out + run.err + journal, "run and its journal");

  const Outcome unreachable = kmp27_in(folder, {"run", "--db", absent_url, "--pending"});
  EXPECT_EQ(unreachable.exit_code, 1);
  EXPECT_EQ(unreachable.err, refused
                                 ? "kmp27: base de datos " + shown + ": " + kCannotConnect + kStrayAt + "\n"
                                 : "kmp27: base de datos " + shown_absent + ": " + kCannotConnect +
                                       "connection to server on socket \"" + host_ +
                                       "/.s.PGSQL.5432\" failed: FATAL:  database \"" + kAbsentDatabase +
                                       "\" does not exist\n");
  expect_no_secret(unreachable.out + unreachable.err, "failed connection");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConnectionSecrets,
    ::testing::Values(
        SecretForm{"question_mark_and_escaped_slash_in_the_user_part",
                   "postgresql://postgres:Q?mark%2FPw@/{DB}?host={HOST}&port=5432",
                   {"Q?mark", "mark%2FPw", "mark/Pw"},
                   "postgresql:///{DB}?user=postgres&host={HOST}&port=5432"},
        SecretForm{"escaped_at_and_escaped_user",
                   "postgresql://%70ostgres:At%40Secret7@/{DB}?host={HOST}&port=5432",
                   {"Secret7"},
                   "postgresql:///{DB}?user=postgres&host={HOST}&port=5432"},
        SecretForm{"query_parameter",
                   "postgresql:///{DB}?host={HOST}&port=5432&user=postgres&password=Qry/Secret7",
                   {"Secret7"},
                   "postgresql:///{DB}?user=postgres&host={HOST}&port=5432"},
        SecretForm{"escaped_query_keyword",
                   "postgresql:///{DB}?passwor%64=Pct%26Secret7&host={HOST}&port=5432&user=postgres",
                   {"Secret7"},
                   "postgresql:///{DB}?user=postgres&host={HOST}&port=5432"},
        SecretForm{"key_pair_quoted",
                   "host={HOST} port=5432 user=postgres dbname={DB} password='Kv Sec\\'ret7'",
                   {"Sec'ret7", "ret7"},
                   "user=postgres dbname={DB} host={HOST} port=5432"},
        SecretForm{"key_pair_plain",
                   "password=KvPlain/Secret7 host={HOST} port=5432 user=postgres dbname={DB}",
                   {"Secret7"},
                   "user=postgres dbname={DB} host={HOST} port=5432"},
        SecretForm{"raw_slash_in_the_user_part",
                   "postgresql://postgres:RawOne/RawTwo@/{DB}?host={HOST}&port=5432",
                   {"RawOne", "RawTwo"},
                   ""},
        SecretForm{"raw_at_in_the_user_part",
                   "postgresql://postgres:RawOne@RawTwo@/{DB}?host={HOST}&port=5432",
                   {"RawOne", "RawTwo"},
                   ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
