// The current device before any selection: $PRINTER, else the CUPS default, else none, which a
// print reports. A selection then holds for the process, over both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "print_fixture.h"
#include "printer/printer.h"
#include "support/cups_server.h"
#include "test_pages.h"
#include "tools.h"

namespace kmp27::printer::test {
namespace {

using kmp27::testing::CupsServer;

class CurrentDevice : public PrintTest {};

TEST_F(CurrentDevice, IsTheSelectionElsePrinterVariableElseTheCupsDefault) {
  KMP27_NEED_TOOLS("cups cups-client cups-filters ghostscript", "cupsd", "lpadmin");
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  CupsServer server;
  ASSERT_EQ(server.start(), "");
  ASSERT_TRUE(server.add_queue("checks"));
  ASSERT_TRUE(server.add_queue("other", true));

  EXPECT_EQ(current_device(), "");
  EXPECT_FALSE(print_pages(write_pages(folder.path(), {"PAGINAUNO"})));
  EXPECT_TRUE(outcome.undelivered);
  EXPECT_EQ(journal_lines(),
            undelivered_lines("", "null", 1, "NO SE PUDO IMPRIMIR: NO HAY IMPRESORA PREDETERMINADA"));

  ASSERT_TRUE(server.set_default("checks"));
  EXPECT_EQ(current_device(), "checks");

  ::setenv("PRINTER", "other", 1);
  EXPECT_EQ(current_device(), "other");
  ::setenv("PRINTER", "", 1);
  EXPECT_EQ(current_device(), "checks");

  ::setenv("PRINTER", "other", 1);
  select_device("PDF");
  EXPECT_EQ(current_device(), "PDF");
  ::unsetenv("PRINTER");
}

}  // namespace
}  // namespace kmp27::printer::test
