// `kmp27 run --pending` over keys that the module's 40-character Windows-1252 key field cannot hold
// whole, beside the keys they would be carried onto: each movement is printed at most once, the
// ones left out are named in messages, and the others print. Read back from the page images.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "check_run_fixture.h"
#include "text/cp1252.h"

namespace kmp27::e2e {
namespace {

struct Pending {
  std::string key;
  std::string left_out_as;  // empty: printed; else how its message shows the key
};

class PendingSelection : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, PendingSelection, test::kBothBackends, test::backend_name);

TEST_P(PendingSelection, AKeyIsCarriedExactlyOrLeftOutWithAMessage) {
  CheckRunFolder db(backend());
  const std::string k40 = "LARGA" + std::string(35, 'X');
  std::vector<Pending> pending = {
      {"HK\U0001F600"
       "11",
       "HK<U+1F600>11"},
      {"HK?11", ""},
      {k40 + "Y", k40 + "Y"},
      {k40, ""},
      {"M1", ""},
  };
  // A PostgreSQL text holds no NUL.
  if (!db.is_postgres())
    pending.insert(pending.end(), {{std::string("HK\0"
                                                "11",
                                                5),
                                    "HK<U+0000>11"},
                                   {"HK", ""}});
  std::vector<Movement> movements;
  std::map<std::string, std::string> key_of;  // observations → key
  for (std::size_t n = 0; n < pending.size(); ++n) {
    const std::string observations = "OBSERVACION " + std::to_string(n);
    movements.push_back({.key = pending[n].key, .observations = observations});
    key_of[observations] = pending[n].key;
  }
  db.add(movements);
  const Snapshot before = db.snapshot();

  const RunResult run = db.run({.pending = true});
  EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  const std::set<std::string> changed = changes(before, db.snapshot());

  std::set<std::string> messages;
  for (const Event& message : events_named(run.journal, "message")) {
    messages.insert(message["text"]);
    EXPECT_EQ(message["caption"], "Imprimir");
    EXPECT_EQ(message["icon"], "information");
  }
  std::map<std::string, std::vector<std::string>> checks_of;  // key → check numbers on its pages
  const auto page_file = [](int number) {
    char name[32];
    std::snprintf(name, sizeof name, "base%03d.wmf", number);
    return std::string(name);
  };
  int pages = 0;
  while (db.exists(page_file(pages + 1))) {
    const std::vector<PageText> page = db.page(++pages);
    std::string key;
    for (const PageText& text : page)
      if (key_of.contains(text.text)) key = key_of[text.text];
    ASSERT_FALSE(key.empty()) << db.page_dump(pages);
    checks_of[key].push_back(after(page, "Cheque Nro:"));
  }

  std::set<std::string> expected_messages, checks;
  int printable = 0;
  for (const Pending& p : pending) {
    SCOPED_TRACE(text::cp1252_shown(p.key));
    if (!p.left_out_as.empty()) {
      expected_messages.insert("LLAVE DE MOVIMIENTO NO VALIDA " + p.left_out_as);
      EXPECT_FALSE(checks_of.contains(p.key)) << "printed although left out";
      for (const std::string& change : changed)
        EXPECT_FALSE(change.starts_with("MBC " + p.key + " ") || change.starts_with("MBCD " + p.key + "/"))
            << change;
      continue;
    }
    ++printable;
    ASSERT_EQ(checks_of[p.key].size(), 1u) << "pages of the movement";
    const std::string recorded = db.value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?", {p.key});
    EXPECT_EQ(checks_of[p.key].front(), recorded);
    EXPECT_EQ(db.value("SELECT ESTADO FROM MBC WHERE CNSMBC = ?", {p.key}), "1");
    checks.insert(recorded);
  }
  EXPECT_EQ(messages, expected_messages);
  EXPECT_EQ(pages, printable);
  EXPECT_EQ(checks, numbers_from(kFirstCheck, printable));
}

}  // namespace
}  // namespace kmp27::e2e
