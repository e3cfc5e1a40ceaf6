// A voucher whose accounting lines the check page's 24 rows cannot all hold: the page says how many
// more there are and where, the run tells the user which movement, and `kmp27 voucher` prints the
// complete voucher on plain paper, every line once with the totals of debits and credits, read
// back from its PDF.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "check_run_fixture.h"
#include "support/kmp27_process.h"
#include "support/tools.h"
#include "voucher_pdf_reader.h"

namespace kmp27::e2e {
namespace {

using testing::read_all;
using testing::run_tool;

// The demo movement CE-0004 has 30 accounting lines against the check page's 24 rows, so 30 - 24 =
// 6 is the count expected both on the page and in the run's message.
TEST(CompleteVoucher, TheDemosThirtyLinesBalanceAndItsCheckPageSaysWhereTheRestIs) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext", "pdfinfo");
  CheckRunFolder folder;
  // Runs the program with the test's folder as its working folder, which is why the arguments can
  // name files without a path, and returns its exit code once it has ended.
  const auto kmp27 = [&](std::vector<std::string> args) {
    return testing::wait_for_exit(
        testing::spawn_kmp27(folder.path(""), args, folder.path("out.txt"), folder.path("err.txt")));
  };
  ASSERT_EQ(kmp27({"init-db", "--db", "demo.sqlite", "--demo"}), 0) << read_all(folder.path("err.txt"));
  // CE-0004 is named first so that its check is page 1 and CE-0001's is page 2; the two page
  // readings below depend on this order.
  ASSERT_EQ(
      kmp27({"run", "--db", "demo.sqlite", "CE-0004", "CE-0001", "--destination", "Disco", "--printer", "PDF",
             "--output", "pages.pdf", "--ui", "console", "--preview", "print", "--journal", "run.jsonl"}),
      0)
      << read_all(folder.path("err.txt"));
  std::string first, second;
  ASSERT_EQ(run_tool({"pdftotext", "-f", "1", "-l", "1", folder.path("pages.pdf"), "-"}, &first), 0);
  ASSERT_EQ(run_tool({"pdftotext", "-f", "2", "-l", "2", folder.path("pages.pdf"), "-"}, &second), 0);
  EXPECT_NE(first.find("\u2026 6 L\u00cdNEAS M\u00c1S EN EL ANEXO"), std::string::npos) << first;
  EXPECT_EQ(second.find("ANEXO"), std::string::npos) << "a voucher whose lines fit carries no mark";
  std::vector<std::string> messages;
  // The journal mixes several kinds of event; only the texts of messages are kept. Comparing the
  // whole list also proves that CE-0001, whose lines fit, raised no message.
  for (const Event& event : read_journal(folder.path("run.jsonl")))
    if (event["event"] == "message") messages.push_back(event["text"]);
  EXPECT_EQ(messages, std::vector<std::string>{"COMPROBANTE CON 6 LINEAS EN EL ANEXO CE-0004"});

  ASSERT_EQ(kmp27({"voucher", "--db", "demo.sqlite", "CE-0004", "--output", "anexo.pdf"}), 0)
      << read_all(folder.path("err.txt"));
  ListedVoucher voucher = listed_voucher(folder.path("anexo.pdf"));
  EXPECT_EQ(voucher.pages, 1);
  // Indexing a map creates an empty entry for an absent key, so a voucher missing from the PDF
  // gives size 0 and stops the test at the next check.
  std::map<int, std::string>& items = voucher.items["CE-0004"];
  ASSERT_EQ(items.size(), 30u) << voucher.text;
  for (int item = 1; item <= 29; ++item) EXPECT_EQ(items[item], "1,575.13") << item;
  EXPECT_EQ(items[30], "45,678.90");
  EXPECT_EQ(voucher.totals, (std::vector<std::string>{"45,678.90", "45,678.90"})) << "debits equal credits";
  for (const char* text :
       {"COMPROBANTE DE EGRESO Nro. 1", "Cheque Nro: 45871", "CE-0004", "Valor: $45,678.90"})
    EXPECT_NE(voucher.text.find(text), std::string::npos) << text << " in\n" << voucher.text;
}

class CompleteVoucherPages : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, CompleteVoucherPages, test::kBothBackends, test::backend_name);

TEST_P(CompleteVoucherPages, EveryLineOnceOverNumberedPagesEachVoucherFromANewPage) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext", "pdfinfo");
  CheckRunFolder db(backend());
  db.add({{.key = "LARGO", .voucher_number = "501", .lines = 100},
          {.key = "CORTO", .voucher_number = "502", .lines = 2}});
  const RunResult made =
      db.command({"voucher", "LARGO", "CORTO", "--user", kUser, "--output", db.path("anexo.pdf")}, "voucher");
  ASSERT_EQ(made.exit_code, 0) << (made.err.empty() ? "" : made.err.back());
  ListedVoucher pages = listed_voucher(db.path("anexo.pdf"));
  // 45 + 45 + 10 lines fill three pages for LARGO, and CORTO starts a fourth instead of using the
  // room left on the third.
  EXPECT_EQ(pages.pages, 4)
      << "45 rows a page: 100 lines and the totals on three, the short one on the fourth";
  // Page numbers restart with each voucher, so the fourth sheet reads 1 of 1.
  for (const char* text : {"LARGO\\s+P\u00e1gina 3 de 3", "CORTO\\s+P\u00e1gina 1 de 1"})
    EXPECT_TRUE(std::regex_search(pages.text, std::regex(text))) << text << " in\n" << pages.text;
  EXPECT_EQ(pages.items["LARGO"].size(), 100u);
  for (int item = 1; item <= 100; ++item) EXPECT_EQ(pages.items["LARGO"][item], std::to_string(item) + ".00");
  EXPECT_EQ(pages.items["CORTO"], (std::map<int, std::string>{{1, "1.00"}, {2, "2.00"}}));
  // Debits then credits for each voucher, in the order asked: 1 + 2 + ... + 100 = 5,050 and 1 + 2
  // = 3, with nothing on the credit side.
  EXPECT_EQ(pages.totals, (std::vector<std::string>{"5,050.00", "0.00", "3.00", "0.00"}));

  const RunResult unknown =
      db.command({"voucher", "NOHAY", "--user", kUser, "--output", db.path("nada.pdf")}, "unknown");
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.err, std::vector<std::string>{"kmp27: voucher: no hay ningún movimiento NOHAY"});
  // A refused key must leave no output file behind, not even an empty one.
  EXPECT_FALSE(db.exists("nada.pdf"));
}

}  // namespace
}  // namespace kmp27::e2e
