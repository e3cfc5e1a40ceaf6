// A report engine on the check-and-voucher definition, bound to variables the test fills, with
// the page images it renders read back.
#pragma once

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check_run/report_bindings.h"
#include "dk71/globals.h"
#include "dk71/records.h"
#include "fonts/font_setup.h"
#include "layout/report_definition.h"
#include "page_reading.h"
#include "report/report.h"
#include "support/offscreen_qt.h"
#include "support/report_variables.h"
#include "support/temp_folder.h"
#include "voucher/working_record.h"

namespace kmp27::report::test {

using Variables = kmp27::testing::ReportVariables;

// One movement's page as the voucher preparation would leave it: a payee with accents, the date
// 1 March 2026, three accounting lines (the second of value 0) and three observation lines.
inline void fill_movement(Variables& v) {
  v.mbc.CNSMBC = "EGR-000123";
  v.mbc.CTA_BCO = "123-456789-01";
  v.mbc.N_CHEQUE = "0004512";
  v.pro.NIT = "900.123.456-7";
  v.glo.USUARIO = "ADMIN";
  v.check.RPT.ANOPAG = "2026";
  v.check.RPT.MESPAG = "3 ";
  v.check.RPT.DIAPAG = "1 ";
  v.check.VLRNET = "** 1,234,567.89***";
  v.check.LINMNT1 = "UN MILL\xD3N DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE ";
  v.check.LINMNT2 = "PESOS CON 89/100 M/CTE";
  voucher::WorkingRecord& loc = *v.loc;
  loc.RAZONSOCIAL =
      "JOS\xC9 N\xDA\xD1"
      "EZ DISTRIBUCIONES S.A.S.";
  loc.DSC_FPF = "Cheque";
  loc.BCO_DESCRIPCION = "Banco de Bogot\xE1";
  loc.DOCUMENTO = "00000457";
  loc.CUENTA_PRO = "Ahorros 0012-3456";
  loc.CBTE_CNT = "CE-2026-0457";
  loc.OBSERVACIONES[1] = "Pago factura 1001 de febrero";
  loc.OBSERVACIONES[2] = "Retenci\xF3n aplicada";
  loc.OBSERVACIONES[3] = "never printed";
  const char* accounts[] = {"11100501", "23352501", "51101001"};
  const double values[] = {1234567.89, 0, 1234567.89};
  const char* types[] = {"CR", "DB", "DB"};
  const char* descriptions[] = {"Banco de Bogot\xE1", "Retenci\xF3n en la fuente", "Honorarios febrero"};
  const char* cost_centres[] = {"", "ADM-01", "VTA-02"};
  for (std::size_t n = 1; n <= 3; ++n) {
    loc.CUENTA[n] = accounts[n - 1];
    loc.VR_CUENTA[n] = values[n - 1];
    loc.TIPO[n] = types[n - 1];
    loc.DCS_FCT[n] = descriptions[n - 1];
    loc.CCOSTO[n] = cost_centres[n - 1];
  }
}

// Every field filled past what its box can hold: capital Ws in every text, a large amount on
// every accounting line; the date parts stay as the movement has them.
inline void fill_wide(Variables& v) {
  const std::string w(300, 'W');
  v.mbc.CTA_BCO = w;
  v.mbc.N_CHEQUE = w;
  v.pro.NIT = w;
  v.glo.USUARIO = w;
  v.check.VLRNET = w;
  v.check.LINMNT1 = w;
  v.check.LINMNT2 = w;
  voucher::WorkingRecord& loc = *v.loc;
  loc.RAZONSOCIAL = w;
  loc.DSC_FPF = w;
  loc.BCO_DESCRIPCION = w;
  loc.DOCUMENTO = w;
  loc.CUENTA_PRO = w;
  loc.CBTE_CNT = w;
  loc.BENEFICIARIO = w;
  loc.OBSERVACIONES[1] = w;
  loc.OBSERVACIONES[2] = w;
  loc.ANEXO = w;
  for (std::size_t n = 1; n <= voucher::kAccountingLines; ++n) {
    loc.CUENTA[n] = w;
    loc.TIPO[n] = w;
    loc.DCS_FCT[n] = w;
    loc.CCOSTO[n] = w;
    loc.VR_CUENTA[n] = 98765432109.99;
  }
}

// A small PNG logo: a blue square on white, with a transparent corner.
inline std::filesystem::path write_logo(const std::filesystem::path& folder) {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(QColor(20, 40, 110));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) image.setPixelColor(x, y, Qt::transparent);
  const std::filesystem::path path = folder / "logo.png";
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
  return path;
}

// An open report on fresh variables, its page images collected as they are finished.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
    fill_movement(vars);
    report = prepare(layout::check_report(), check_run::report_references(vars.sources()));
    ASSERT_EQ(open(*report), "");
    direct_pages(*report, [this](const std::string& name) { pages.push_back(name); });
  }

  void TearDown() override {
    if (report) {
      EXPECT_EQ(close(*report), "");
    }
  }

  // Prints one detail band and ends the page; the page image's name.
  std::string print_page() {
    EXPECT_EQ(print_detail(*report), "");
    EXPECT_EQ(end_page(*report), "");
    return pages.empty() ? std::string() : pages.back();
  }

  std::vector<DrawnText> print_texts() { return drawn_texts(read_page(print_page())); }

  Variables vars;
  ReportHandle report{nullptr, nullptr};
  std::vector<std::string> pages;
};

using kmp27::testing::TempFolder;

}  // namespace kmp27::report::test
