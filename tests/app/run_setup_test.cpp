/*
 * Runs prepare_run against a small SQLite database and checks what it turns the options into: a
 * filled request and an empty return on success, or one line of error text. The fixture builds the
 * database and a set of options that works; a test then changes options, rows or a keys file,
 * calls prepare_run and reads the request, the left-out list or the returned line. Rows are
 * written through separate SQLite handles, while prepare_run uses the dk71 connection, which is
 * dropped after each test together with the journal.
 */
#include "run_setup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "demo_database.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "environment.h"
#include "journal/journal.h"
#include "keys_file.h"
#include "support/temp_folder.h"

namespace kmp27::app {
namespace {

using kmp27::testing::TempFolder;

class RunSetup : public ::testing::Test {
 protected:
  // The schema comes first because both the demo rows and the permission row need its tables. A
  // failed ASSERT here keeps the test body from running on a half-built database.
  void SetUp() override {
    ASSERT_TRUE(dk71::create_schema(db).ok());
    ASSERT_TRUE(write_demo(db, "ana", folder.path().string(), false).ok());
    options.db = db;
    options.user = "ana";
    options.user_named = true;
    // The name is already in Windows-1252, where E9 is é; the request must carry that same byte.
    options.user_name = "Ana P\xE9rez";
    options.user_name_given = true;
    // The login running the tests names "ana" as an administrator may.
    sql("INSERT INTO PERMISOS VALUES ('" + login_name() + "', 'TESORERIA', 'KMP27ADM')", db);
  }
  // The journal and the connection are reached through free functions, not fixture members, so
  // they would outlast the test. TearDown runs before the members are destroyed, so both are
  // closed while the folder still exists.
  void TearDown() override {
    journal::close();
    dk71::disconnect();
  }
  // Opens its own handle and closes it again, so the change is committed before prepare_run reads
  // the file. SQLite creates a file that is not there yet, which the missing-schema case relies
  // on.
  void sql(const std::string& statement, const std::string& file) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    sqlite3_close(handle);
  }
  // Collects the first column of each row in the order the statement gives. That column must not
  // be NULL, since a string is built from it directly. Errors are not reported, so a caller should
  // check that the list is not empty.
  std::vector<std::string> query_keys(const std::string& statement) {
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    std::vector<std::string> keys;
    sqlite3_exec(
        handle, statement.c_str(),
        [](void* out, int, char** values, char**) {
          static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
          return 0;
        },
        &keys, nullptr);
    sqlite3_close(handle);
    return keys;
  }
  // Binary mode keeps carriage returns and NUL bytes as given. The unnamed stream closes at the
  // end of its statement, so the content is on disk before the path is returned.
  std::string write_file(const std::string& name, const std::string& content) {
    std::ofstream(folder / name, std::ios::binary) << content;
    return folder / name;
  }

  // Must stay ahead of db, whose initial value is built from it; members are initialised in the
  // order they are declared.
  TempFolder folder;
  std::string db = folder / "demo.sqlite";
  RunOptions options;
  std::vector<std::string> left_out;
  frontend::RunRequest request;
};

TEST_F(RunSetup, FillsTheRequestWithTheSelectionInOrder) {
  options.keys = {"CE-0003", "CE-0001", "NO-EXISTE"};
  options.lock_timeout = std::chrono::milliseconds(1500);
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  // NO-EXISTE has no movement, yet it is passed on: given keys are neither looked up nor sorted at
  // this stage.
  EXPECT_EQ(request.keys, (std::vector<std::string>{"CE-0003", "CE-0001", "NO-EXISTE"}));
  EXPECT_EQ(request.database, db);
  EXPECT_EQ(request.user, "ana");
  EXPECT_EQ(request.application, "TESORERIA");
  // No company was given; 01 is taken from the movements, which all belong to it.
  EXPECT_EQ(request.company, "01");
  EXPECT_EQ(request.user_name, "Ana P\xE9rez");
  EXPECT_FALSE(request.reprint);
  EXPECT_EQ(dk71::lock_timeout(), std::chrono::milliseconds(1500));
}

TEST_F(RunSetup, ReprintAsksForASecondPrinting) {
  options.keys = {"CE-0001"};
  options.reprint = true;
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  EXPECT_TRUE(request.reprint);
}

TEST_F(RunSetup, PendingSelectsTheCompanysUnprintedMovementsByKey) {
  sql("UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = 'CE-0002'", db);
  // CE-0000 sorts ahead of the demo keys, so it would show up first if the company filter were
  // lost. It also makes a second company, which is why the company has to be given below.
  sql("INSERT INTO MBC (CNSMBC, COMPANIA, ESTADO) VALUES ('CE-0000', '02', '')", db);
  options.pending = true;
  options.company = "01";
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  const std::vector<std::string> expected =
      query_keys("SELECT CNSMBC FROM MBC WHERE COMPANIA = '01' AND ESTADO <> '1' ORDER BY CNSMBC");
  // Two empty lists would be equal too, so the comparison counts only when the query found enough
  // rows.
  ASSERT_GT(expected.size(), 5u);
  EXPECT_EQ(request.keys, expected);
  EXPECT_EQ(std::find(expected.begin(), expected.end(), "CE-0002"), expected.end());
}

TEST_F(RunSetup, KeysFileDropsBlanksCarriageReturnsAndEmptyLines) {
  // After the byte-order mark, the first line loses two blanks and a carriage return, the next two
  // shrink to nothing and are dropped, and the last counts although no newline ends it.
  options.keys_file = write_file("keys.txt",
                                 "\xEF\xBB\xBF"
                                 "CE-0002  \r\n\r\n   \nPEÑA-7\r\nCE-0010");
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  // The literal is split because a hex escape takes in every hex digit that follows: the A would
  // become part of \xD1.
  EXPECT_EQ(request.keys, (std::vector<std::string>{"CE-0002",
                                                    "PE\xD1"
                                                    "A-7",
                                                    "CE-0010"}));

  // An empty file is no error. The request still holds the three keys from above, so this also
  // shows that they are replaced.
  options.keys_file = write_file("empty.txt", "");
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  EXPECT_TRUE(request.keys.empty());
}

TEST_F(RunSetup, KeysFileOfTheSizeLimitIsRead) {
  // The key has 7 bytes, so with kKeysFileLimit - 7 newlines the file is exactly as long as
  // allowed.
  options.keys_file = write_file("limit.txt", "CE-0002" + std::string(kKeysFileLimit - 7, '\n'));
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  EXPECT_EQ(request.keys, (std::vector<std::string>{"CE-0002"}));
}

// A key cut to 40 characters, or carried with '?' for a character Windows-1252 lacks, or cut at a
// NUL, would select the movement of another key.
TEST_F(RunSetup, PendingLeavesOutTheKeysTheKeyFieldCannotHoldWhole) {
  const std::string k40(40, 'L');
  // Each key that does not fit has a neighbour it would turn into: the emoji one HK?11, the
  // 41-character one k40, the one with a NUL plain HK. The NUL is made with char(0) because
  // sqlite3_exec stops reading its statement at a real one.
  sql("DELETE FROM MBC", db);
  sql("INSERT INTO MBC (CNSMBC, COMPANIA, ESTADO) VALUES ('HK\xF0\x9F\x98\x80"
      "11', '01', ''), "
      "('HK?11', '01', ''), ('" +
          k40 + "', '01', ''), ('" + k40 +
          "X', '01', ''), ('HK', '01', ''), "
          "('HK' || char(0) || '11', '01', ''), ('PE\xC3\x91"
          "A', '01', '')",
      db);
  options.pending = true;
  ASSERT_EQ(prepare_run(options, request, left_out), "");
  EXPECT_EQ(request.keys, (std::vector<std::string>{"HK", "HK?11", k40,
                                                    "PE\xD1"
                                                    "A"}));
  EXPECT_EQ(left_out, (std::vector<std::string>{"LLAVE DE MOVIMIENTO NO VALIDA HK<U+0000>11",
                                                "LLAVE DE MOVIMIENTO NO VALIDA HK<U+1F600>11",
                                                "LLAVE DE MOVIMIENTO NO VALIDA " + k40 + "X"}));
}

// ASCII text in UTF-16 without a byte-order mark, little-endian or big-endian.
std::string utf16(const std::string& ascii, bool little_endian) {
  std::string out;
  for (const char c : ascii) out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

// Each case starts from a fresh copy of the working options and changes one thing, so the error
// can come from that change alone.
TEST_F(RunSetup, EachSetUpProblemIsOneLine) {
  struct Case {
    const char* name;
    std::function<void(RunOptions&)> change;
    std::string error;
  };
  const std::string long_key_file = write_file("long.txt", "CE-0001\n\n" + std::string(41, 'K') + "\n");
  const std::string bad_key_file = write_file("bad.txt",
                                              "CE-0001\nK\xE2\x86\x92"
                                              "2\n");
  // The length is given because a plain C string would end at the NUL; 13 bytes reach up to the 2
  // and leave out the last newline. The split keeps \0 and 2 from being read as one octal escape.
  const std::string nul_key_file = write_file("nul.txt", std::string("CE-0001\nCE-\0"
                                                                     "2\n",
                                                                     13));
  // The mark alone tells these: two euro signs have no NUL byte.
  const std::string utf16_le_bom = write_file("le-bom.txt", "\xFF\xFE\xAC\x20\xAC\x20");
  const std::string utf16_be_bom = write_file("be-bom.txt", "\xFE\xFF\x20\xAC\x20\xAC");
  const std::string utf16_le = write_file("le.txt", utf16("CE-0001\r\nCE-0002\r\n", true));
  const std::string utf16_be = write_file("be.txt", utf16("CE-0001\r\nCE-0002\r\n", false));
  // One newline more than the longest file that is accepted.
  const std::string over_limit =
      write_file("over.txt", "CE-0001" + std::string(kKeysFileLimit - 7 + 1, '\n'));
  const std::string too_big = " pasa de 16 MiB (16777216 bytes), lo más que puede tener un archivo de claves";
  const std::string no_lock_file = folder / "no-lock.sqlite";
  ASSERT_TRUE(dk71::create_schema(no_lock_file).ok());
  // A directory in the lock file's place makes opening it for writing fail, even for root.
  std::filesystem::create_directory(no_lock_file + ".locks");
  const std::string no_schema = folder / "other.sqlite";
  sql("CREATE TABLE NOTAS (TEXTO)", no_schema);
  // /dev/zero never ends, so its case finishes only if reading stops at the limit. An empty error
  // marks the case whose message is checked by its beginning alone.
  const Case cases[] = {
      {"keys_file_nul", [&](RunOptions& o) { o.keys_file = nul_key_file; },
       "kmp27: " + nul_key_file + ": línea 2: la clave tiene un carácter NUL"},
      {"keys_file_utf16_le_bom", [&](RunOptions& o) { o.keys_file = utf16_le_bom; },
       "kmp27: --keys-file: " + utf16_le_bom + " está en UTF-16; debe estar en UTF-8"},
      {"keys_file_utf16_be_bom", [&](RunOptions& o) { o.keys_file = utf16_be_bom; },
       "kmp27: --keys-file: " + utf16_be_bom + " está en UTF-16; debe estar en UTF-8"},
      {"keys_file_utf16_le", [&](RunOptions& o) { o.keys_file = utf16_le; },
       "kmp27: --keys-file: " + utf16_le + " está en UTF-16; debe estar en UTF-8"},
      {"keys_file_utf16_be", [&](RunOptions& o) { o.keys_file = utf16_be; },
       "kmp27: --keys-file: " + utf16_be + " está en UTF-16; debe estar en UTF-8"},
      {"keys_file_over_limit", [&](RunOptions& o) { o.keys_file = over_limit; },
       "kmp27: --keys-file: " + over_limit + too_big},
      {"keys_file_endless", [&](RunOptions& o) { o.keys_file = "/dev/zero"; },
       "kmp27: --keys-file: /dev/zero" + too_big},
      {"lock_file_not_writable", [&](RunOptions& o) { o.db = no_lock_file; },
       "kmp27: base de datos " + no_lock_file + ": no se puede abrir para escribir el archivo de bloqueos " +
           no_lock_file + ".locks: Is a directory"},
      {"keys_file_missing", [&](RunOptions& o) { o.keys_file = folder / "none.txt"; },
       "kmp27: --keys-file: no se puede leer " + folder / "none.txt" + ": No such file or directory"},
      {"keys_file_long_key", [&](RunOptions& o) { o.keys_file = long_key_file; },
       "kmp27: " + long_key_file + ": línea 3: la clave pasa de 40 caracteres"},
      {"keys_file_bad_character", [&](RunOptions& o) { o.keys_file = bad_key_file; },
       "kmp27: " + bad_key_file + ": línea 2: la clave tiene un carácter fuera de Windows-1252"},
      {"schema_missing", [&](RunOptions& o) { o.db = no_schema; }, ""},
      {"journal_not_creatable", [&](RunOptions& o) { o.journal = folder / "no/run.jsonl"; },
       "kmp27: --journal: no se puede crear " + folder / "no/run.jsonl" + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    RunOptions changed = options;
    changed.keys = {"CE-0001"};
    c.change(changed);
    // With a keys file the keys must come from it alone, so the default one is taken away.
    if (changed.keys_file) changed.keys.clear();
    const std::string error = prepare_run(changed, request, left_out);
    if (c.error.empty())
      EXPECT_TRUE(
          error.starts_with("kmp27: base de datos " + no_schema + ": faltan tablas del esquema (BCO, MBC"))
          << c.name << ": " << error;
    else
      EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
  }
}

// The company is counted from the movements: the demo's 01 and the added 02 make 2, and a database
// without movements gives 0. Both need --company.
TEST_F(RunSetup, CompanyMustBeGivenUnlessTheMovementsHaveOnlyOne) {
  options.keys = {"CE-0001"};
  sql("INSERT INTO MBC (CNSMBC, COMPANIA) VALUES ('OT-0001', '02')", db);
  EXPECT_EQ(prepare_run(options, request, left_out),
            "kmp27: --company: la base de datos tiene movimientos de 2 compañías; dé --company");
  options.company = "02";
  EXPECT_EQ(prepare_run(options, request, left_out), "");
  EXPECT_EQ(request.company, "02");

  const std::string bare = folder / "bare.sqlite";
  ASSERT_TRUE(dk71::create_schema(bare).ok());
  // This database has no demo rows, so the login's permission has to be added here as well.
  sql("INSERT INTO PERMISOS VALUES ('" + login_name() + "', 'TESORERIA', 'KMP27ADM')", bare);
  options.db = bare;
  // The company set above would otherwise answer the question and hide the error.
  options.company.reset();
  EXPECT_EQ(prepare_run(options, request, left_out),
            "kmp27: --company: la base de datos tiene movimientos de 0 compañías; dé --company");
}

}  // namespace
}  // namespace kmp27::app
