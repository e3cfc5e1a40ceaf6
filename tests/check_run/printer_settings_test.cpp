#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <string>

#include "check_run/output_destinations.h"
#include "frontend/output_settings.h"
#include "printer/printer.h"
#include "printer/settings.h"

namespace {

using namespace kmp27;

struct Case {
  const char* destination;
  const char* printer;  // WQN:GENPRINT
  std::int16_t copies;
  bool to_file;
  const char* device;  // the current device once the settings are made
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << '"' << c.destination << "\" on \"" << c.printer << '"';
}

// Each row starts from fresh output settings, with PRINTER naming the default device and an earlier
// print of the process having chosen the PDF device into a file of its own; the process's
// settings, PRINTER included, are put back after it.
class PrinterSettings : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (const char* printer = getenv("PRINTER")) saved_printer_ = printer;
    setenv("PRINTER", "oficina", 1);
    wqn_ = frontend::OutputSettings{};
    wqn_.TMPFILE = "/tmp/cheques.pdf";
    printer::select_device("PDF");
    printer::set_print_to_file(true);
    printer::set_print_file("/tmp/earlier.pdf");
    printer::set_output_base("/tmp/earlier");
    printer::set_copies(1);
    printer::set_landscape(false);
  }

  void TearDown() override {
    wqn_ = saved_wqn_;
    if (saved_device_.device)
      printer::select_device(*saved_device_.device);
    else
      printer::select_default_device();
    printer::set_print_to_file(saved_device_.to_file);
    printer::set_print_file(saved_device_.file);
    printer::set_output_base(saved_device_.base);
    printer::set_copies(saved_device_.copies);
    printer::set_landscape(saved_device_.landscape);
    if (saved_printer_)
      setenv("PRINTER", saved_printer_->c_str(), 1);
    else
      unsetenv("PRINTER");
  }

  frontend::OutputSettings& wqn_ = frontend::WQN();

 private:
  const frontend::OutputSettings saved_wqn_ = frontend::WQN();
  const printer::Settings saved_device_ = printer::settings();
  std::optional<std::string> saved_printer_;
};

// "Disco" as written switches the printer into its file; any other destination, "disco" included,
// prints into no file on the printer named (--printer), else on the default device; every
// destination sets the copies. No run inherits the earlier print's device or file.
TEST_P(PrinterSettings, EachRunStartsFromTheDefaultDevice) {
  const Case& c = GetParam();
  wqn_.DESTINO = c.destination;
  wqn_.GENPRINT = c.printer;
  wqn_.NCOPIAS = c.copies;
  EXPECT_TRUE(check_run::printer_settings());
  const printer::Settings now = printer::settings();
  EXPECT_EQ(now.to_file, c.to_file);
  EXPECT_EQ(now.copies, c.copies);
  EXPECT_EQ(now.base, "/tmp/cheques.pdf");
  if (c.to_file) {
    EXPECT_EQ(now.file, "/tmp/cheques.pdf");
  }
  EXPECT_EQ(printer::current_device(), c.device);
  // Disco saves the device it replaces: the default, never what an earlier run chose.
  EXPECT_EQ(wqn_.SAVPRINTER.trimmed(), c.to_file ? "oficina" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, PrinterSettings,
    ::testing::Values(Case{"Disco", "PDF", 2, true, "PDF"}, Case{"disco", "", 3, false, "oficina"},
                      Case{"Impresora", "", 1, false, "oficina"}, Case{"Impresora", "PDF", 1, false, "PDF"},
                      Case{"MetaFile", "", 1, false, "oficina"}, Case{"Disco    ", "PDF", 4, true, "PDF"}));

}  // namespace
