#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "check_run/output_destinations.h"
#include "frontend/output_settings.h"
#include "printer/printer.h"
#include "printer/settings.h"

namespace {

using namespace kmp27;

// "Disco" as written switches the printer into its file; any other destination, "disco" included,
// prints into no file on the printer named (--printer), else on the default device; every
// destination sets the copies. Each row follows an earlier print of the process that chose the PDF
// device into a file of its own, which no run inherits.
TEST(PrinterSettings, EachRunStartsFromTheDefaultDevice) {
  setenv("PRINTER", "oficina", 1);
  frontend::OutputSettings& wqn = frontend::WQN();
  wqn.TMPFILE = "/tmp/cheques.pdf";
  struct Case {
    const char* destination;
    const char* printer;  // WQN:GENPRINT
    std::int16_t copies;
    bool to_file;
    const char* device;  // the current device once the settings are made
  };
  const Case cases[] = {{"Disco", "PDF", 2, true, "PDF"},       {"disco", "", 3, false, "oficina"},
                        {"Impresora", "", 1, false, "oficina"}, {"Impresora", "PDF", 1, false, "PDF"},
                        {"MetaFile", "", 1, false, "oficina"},  {"Disco    ", "PDF", 4, true, "PDF"}};
  for (const Case& c : cases) {
    printer::select_device("PDF");
    printer::set_print_to_file(true);
    printer::set_print_file("/tmp/earlier.pdf");
    wqn.SAVPRINTER = "";
    wqn.DESTINO = c.destination;
    wqn.GENPRINT = c.printer;
    wqn.NCOPIAS = c.copies;
    EXPECT_TRUE(check_run::printer_settings()) << c.destination;
    const printer::Settings now = printer::settings();
    EXPECT_EQ(now.to_file, c.to_file) << c.destination;
    EXPECT_EQ(now.copies, c.copies) << c.destination;
    EXPECT_EQ(now.base, "/tmp/cheques.pdf");
    if (c.to_file) {
      EXPECT_EQ(now.file, "/tmp/cheques.pdf") << c.destination;
    }
    EXPECT_EQ(printer::current_device(), c.device) << c.destination;
    // Disco saves the device it replaces: the default, never what an earlier run chose.
    EXPECT_EQ(wqn.SAVPRINTER.trimmed(), c.to_file ? "oficina" : "") << c.destination;
  }
}

}  // namespace
