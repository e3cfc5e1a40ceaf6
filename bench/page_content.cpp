/*
 * Sets up a page benchmark and supplies the data it prints. start_bench comes first: it checks the
 * arguments, starts Qt without a display and writes the logo beside the PDF. The program then
 * calls fill_page for each page on the same variables, so a value has to be set again on each call
 * or the one from the page before would stay. The values come from fixed lists and from a number
 * sequence seeded with the page number.
 */
#include "page_content.h"

#include <sys/resource.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fonts/font_setup.h"
#include "picture/picture.h"
#include "text/text_field.h"
#include "trbz/trbz.h"

namespace kmp27::bench {
namespace {

// Windows-1252 bytes, not UTF-8. A hex escape takes in all the hex digits that follow it, so the
// literal is broken where one does: \xD1 joined to EZ would be read as \xD1E.
constexpr std::array<std::string_view, 6> kPayees = {
    "JOS\xC9 N\xDA\xD1"
    "EZ DISTRIBUCIONES S.A.S.",
    "Mar\xED"
    "a Fernanda Pe\xF1"
    "aloza G\xF3mez",
    "INVERSIONES ARAG\xD3N & C\xCD"
    "A. LTDA.",
    "Construcciones Bogot\xE1 Ca\xF1"
    "averal S.A.",
    "COMERCIALIZADORA EL PI\xD1\xD3N DEL CARIBE",
    "Transportes Jos\xE9 Mar\xED"
    "a Ni\xF1o e Hijos",
};

constexpr std::array<std::string_view, 4> kBanks = {"Banco de Bogot\xE1", "Bancolombia",
                                                    "Banco Davivienda S.A.", "Banco de Occidente"};

constexpr std::array<std::string_view, 8> kDescriptions = {
    "Honorarios profesionales",
    "Retenci\xF3n en la fuente",
    "IVA descontable 19%",
    "Servicios t\xE9"
    "cnicos",
    "Arrendamiento oficina",
    "Reteica Bogot\xE1",
    "Compra de papeler\xED"
    "a",
    "Mantenimiento veh\xED"
    "culos",
};

constexpr std::array<std::string_view, 4> kCostCentres = {"ADM-01", "VTA-02", "PROD-03",
                                                          "LOG\xCD"
                                                          "ST-4"};

// A small linear congruential sequence: values that look random and repeat for the same page.
struct Sequence {
  unsigned long long state;
  // Gives 0 to bound - 1, so bound must not be 0. The unsigned state wraps at 64 bits, and the
  // shift drops the low bits, which repeat soonest in such a sequence.
  unsigned next(unsigned bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>((state >> 33) % bound);
  }
};

std::string printed(const char* format, auto... values) {
  // Text past 127 bytes is cut off.
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// "** 1,234,567.89***": the amount with its currency sign centred in 18 places, the sign then a
// blank and the rest stars, as the check's figure box shows it.
std::string framed(double amount) {
  std::string figure(text::trim_left(text::trim_right(picture::format_picture("N$16.2", amount))));
  // $1,234,567.89 has 13 characters, so 2 stars go before it and 18 - 2 - 13 = 3 after. The figure
  // has to fit the 18 places, since the sizes are unsigned.
  const std::size_t left = (18 - figure.size()) / 2;
  figure = std::string(left, '*') + figure + std::string(18 - left - figure.size(), '*');
  // Blanked only after the padding, so that the sign's place counts among the 18.
  figure[figure.find('$')] = ' ';
  return figure;
}

// The amount in words split at the last blank before 64 bytes, as on a check's two lines.
void amount_lines(voucher::CheckFields& check, double amount) {
  const std::string words = trbz::MONTOESC(amount);
  std::size_t cut = words.size();
  if (cut > 64) {
    // The search starts at index 64, so a blank there still gives a first line of the full 64
    // bytes.
    cut = words.rfind(' ', 64);
    if (cut == std::string::npos) cut = 64;
  }
  check.LINMNT1 = std::string_view(words).substr(0, cut);
  check.LINMNT2 = cut < words.size() ? std::string_view(words).substr(cut + 1) : std::string_view{};
}

}  // namespace

void fill_page(PageVariables& v, int page) {
  // Seeded from the page alone, so a page can be filled without those before it. Adding or
  // removing a draw below changes the values drawn after it.
  Sequence random{static_cast<unsigned long long>(page) * 2654435761ULL + 17};
  const std::string_view payee = kPayees[page % kPayees.size()];
  double total = 0;
  voucher::WorkingRecord& loc = *v.loc;
  // Debits fill the lines from 1 up to the last but one; the last is kept for the bank's credit,
  // which balances them.
  for (std::size_t n = 1; n < voucher::kAccountingLines; ++n) {
    // Eight digits: 5110 to 5189, then four more, as 5117 and 42 give 51170042.
    loc.CUENTA[n] = printed("%u%04u", 5110 + random.next(80), random.next(10000));
    loc.VR_CUENTA[n] = random.next(4'000'000) + random.next(100) / 100.0;
    total += loc.VR_CUENTA[n];
    loc.TIPO[n] = "DB";
    loc.DCS_FCT[n] = kDescriptions[random.next(kDescriptions.size())];
    loc.CCOSTO[n] = kCostCentres[random.next(kCostCentres.size())];
  }
  const std::size_t bank = voucher::kAccountingLines;
  loc.CUENTA[bank] = "11100501";
  loc.VR_CUENTA[bank] = total;
  loc.TIPO[bank] = "CR";
  loc.DCS_FCT[bank] = kBanks[page % kBanks.size()];
  loc.CCOSTO[bank] = "";

  v.mbc.CNSMBC = printed("EGR-%06d", page);
  v.mbc.CTA_BCO = printed("%03u-%06u-%02u", random.next(1000), random.next(1000000), random.next(100));
  v.mbc.N_CHEQUE = printed("%07d", 4500 + page);
  v.pro.NIT = printed("%03u.%03u.%03u-%u", 800 + random.next(200), random.next(1000), random.next(1000),
                      random.next(10));
  v.glo.USUARIO = "ADMIN";
  v.check.RPT.ANOPAG = "2026";
  // Padded on the right to two places: page 1 gives "2 " and page 12 gives "1 ". The day below
  // stops at 28, so it exists in every month.
  v.check.RPT.MESPAG = printed("%-2d", 1 + page % 12);
  v.check.RPT.DIAPAG = printed("%-2d", 1 + page % 28);
  v.check.VLRNET = framed(total);
  amount_lines(v.check, total);
  loc.RAZONSOCIAL = payee;
  // Page 3 names kPayees[4] beside its payee kPayees[3]. The other pages assign an empty text to
  // clear the name an earlier page left.
  loc.BENEFICIARIO = page % 3 == 0 ? kPayees[(page + 1) % kPayees.size()] : std::string_view{};
  loc.DSC_FPF = "Cheque";
  loc.BCO_DESCRIPCION = kBanks[page % kBanks.size()];
  loc.DOCUMENTO = printed("%08d", page);
  loc.CUENTA_PRO = printed("Ahorros %04u-%04u Banco Caja Social", random.next(10000), random.next(10000));
  loc.CBTE_CNT = printed("CE-2026-%05d", page);
  loc.OBSERVACIONES[1] = printed("Pago facturas %u a %u de febrero, seg\xFAn orden de compra OC-%05d",
                                 1000 + page, 1023 + page, page);
  loc.OBSERVACIONES[2] =
      "Retenci\xF3n aplicada conforme a la resoluci\xF3n vigente; entregar en tesorer\xED"
      "a";
}

std::string write_logo(const std::filesystem::path& folder) {
  QImage logo(200, 100, QImage::Format_RGB32);
  logo.fill(QColor(245, 235, 208));
  QPainter painter(&logo);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(212, 160, 23));
  painter.drawEllipse(QPoint(50, 50), 40, 40);
  painter.setBrush(QColor(20, 40, 110));
  painter.drawEllipse(QPoint(50, 50), 30, 30);
  for (int bar = 0; bar < 3; ++bar) painter.drawRect(105, 17 + 25 * bar, 85, 8);
  painter.end();
  const std::string path = (folder / "logo.png").string();
  return logo.save(QString::fromStdString(path), "PNG") ? path : std::string();
}

long peak_rss_kib() {
  rusage usage{};
  // On Linux ru_maxrss is already in KiB. It is a high-water mark that does not fall, so a reading
  // covers all the work before it.
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string start_bench(int& argc, char** argv, const std::string& program, BenchStart& start) {
  if (argc != 3) return "usage: " + program + " PAGES PDF";
  // Text that is not a number gives 0 and is refused by the check on the range.
  start.pages = std::atoi(argv[1]);
  start.pdf = argv[2];
  if (start.pages < 1) return "PAGES must be a positive number";
  if (std::string error = fonts::use_project_fonts(); !error.empty()) return error;
  // Qt picks its platform while the application is constructed, so this has to be set before.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  start.application = std::make_unique<QGuiApplication>(argc, argv);
  const std::filesystem::path pdf(start.pdf);
  // A bare file name has no parent path; the logo then goes into the current folder.
  const std::filesystem::path work =
      pdf.parent_path().empty() ? std::filesystem::current_path() : pdf.parent_path();
  start.logo = write_logo(work);
  if (start.logo.empty()) return "cannot write the logo into " + work.string();
  return {};
}

}  // namespace kmp27::bench
