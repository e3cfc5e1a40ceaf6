// A suite of check runs that print on a private CUPS server with one queue, "checks" (the generic
// PostScript driver), started once for the suite; each test needs the server's tools and the
// readers of what it prints.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/cups_server.h"
#include "support/tools.h"

namespace kmp27::e2e {

class QueueSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::missing_tools({"cupsd", "lpadmin", "gs", "pdftotext"}).empty()) return;
    server = new kmp27::testing::CupsServer;
    start_error = server->start();
    if (start_error.empty() && !server->add_queue("checks")) start_error = "lpadmin failed for checks";
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    KMP27_NEED_TOOLS("cups cups-client cups-filters ghostscript poppler-utils", "cupsd", "lpadmin", "gs",
                     "pdftotext");
    ASSERT_EQ(start_error, "");
  }

  static inline kmp27::testing::CupsServer* server = nullptr;
  static inline std::string start_error;
};

}  // namespace kmp27::e2e
