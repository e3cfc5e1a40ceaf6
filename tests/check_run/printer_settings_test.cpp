#include <gtest/gtest.h>
#include <stdlib.h>

#include "check_run/output_destinations.h"
#include "dk71/globals.h"
#include "printer/settings.h"

namespace {

using namespace kmp27;

// "Disco" as written switches the printer into its file; any other destination, "disco" included,
// prints into no file; every destination sets the copies; nothing restores the device.
TEST(PrinterSettings, DiscoAsWrittenPrintsIntoTheBaseFile) {
  setenv("PRINTER", "oficina", 1);
  dk71::OutputSettings& wqn = dk71::WQN();
  wqn.GENPRINT = "PDF";
  wqn.TMPFILE = "/tmp/cheques.pdf";
  struct Case {
    const char* destination;
    std::int16_t copies;
    bool to_file;
    const char* saved;  // WQN:SAVPRINTER: the device current when Disco last switched
  };
  const Case cases[] = {{"Disco", 2, true, "oficina"},
                        {"disco", 3, false, "oficina"},
                        {"Impresora", 1, false, "oficina"},
                        {"Disco    ", 4, true, "PDF"}};
  for (const Case& c : cases) {
    wqn.DESTINO = c.destination;
    wqn.NCOPIAS = c.copies;
    check_run::printer_settings();
    const printer::Settings now = printer::settings();
    EXPECT_EQ(now.to_file, c.to_file) << c.destination;
    EXPECT_EQ(now.copies, c.copies) << c.destination;
    EXPECT_EQ(now.base, "/tmp/cheques.pdf");
    if (c.to_file) {
      EXPECT_EQ(now.file, "/tmp/cheques.pdf");
    }
    ASSERT_TRUE(now.device.has_value()) << c.destination;
    EXPECT_EQ(*now.device, "PDF") << "the device chosen for Disco is kept";
    EXPECT_EQ(wqn.SAVPRINTER.trimmed(), c.saved) << c.destination;
  }
}

}  // namespace
