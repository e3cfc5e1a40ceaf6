// The pages whose whole dumps are checked in under golden/: each printed by the check-and-voucher
// report with known values, with the logo, and dumped record by record (type, font, position,
// text, advances). They pin where every control of the layout is drawn. report_page_test compares
// them; write_golden_pages writes them anew.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "report_fixture.h"
#include "support/wmf_dump.h"

namespace kmp27::report::test {

// The target that writes the golden dumps anew, to be looked at and checked in.
inline constexpr const char* kWriteGoldenPages = "golden-pages";

// Every field with a value of its own that it shows whole, on all 24 accounting lines, so that
// each entry of each column is drawn where its own value can be told apart.
inline void fill_every_field(Variables& v) {
  voucher::WorkingRecord& loc = *v.loc;
  loc.BENEFICIARIO = "ANA P\xC9REZ G\xD3MEZ";
  for (std::size_t n = 1; n <= voucher::kAccountingLines; ++n) {
    const std::string line = (n < 10 ? "0" : "") + std::to_string(n);
    loc.CUENTA[n] = "5110" + line + "01";
    loc.VR_CUENTA[n] = static_cast<double>(n) * 1111.11;
    loc.TIPO[n] = line;
    loc.DCS_FCT[n] = "Concepto l\xEDnea " + line;
    loc.CCOSTO[n] = "CC-" + line;
  }
}

struct GoldenPage {
  const char* name;          // of the test case
  const char* file;          // under tests/host/report/golden
  void (*fill)(Variables&);  // over the movement of fill_movement
};

inline void PrintTo(const GoldenPage& page, std::ostream* out) {
  *out << page.file;
}

inline void as_prepared(Variables&) {}

// The movement as the voucher preparation leaves it (three accounting lines, the second of value
// 0); every field with a value of its own; every field past what its box holds, each text cut to
// its box.
inline const GoldenPage kGoldenPages[] = {
    {"Movement", "check_page.txt", as_prepared},
    {"EveryField", "check_page_full.txt", fill_every_field},
    {"EveryFieldPastItsBox", "check_page_overfull.txt", fill_wide},
};

inline std::string golden_page_name(const ::testing::TestParamInfo<GoldenPage>& info) {
  return info.param.name;
}

inline std::filesystem::path golden_file(const GoldenPage& page) {
  return std::filesystem::path(KMP27_SOURCE_DIR) / "tests/host/report/golden" / page.file;
}

class GoldenPageTest : public ReportTest, public ::testing::WithParamInterface<GoldenPage> {
 protected:
  // The dump of the page as the engine draws it now.
  std::string drawn_dump() {
    EXPECT_EQ(set_control_text(*report, 13, write_logo(logo_folder_.path()).string()), "");
    GetParam().fill(vars);
    return wmf::dump(read_page(print_page()));
  }

 private:
  TempFolder logo_folder_;
};

}  // namespace kmp27::report::test
