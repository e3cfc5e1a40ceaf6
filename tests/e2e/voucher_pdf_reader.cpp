/*
 * Runs pdfinfo for the page count and pdftotext for the text, then walks the lines, filing each
 * item under the last movement heading seen and each total in order of appearance.
 */
#include "voucher_pdf_reader.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/tools.h"

namespace kmp27::e2e {

ListedVoucher listed_voucher(const std::string& pdf) {
  ListedVoucher out;
  std::string info;
  EXPECT_EQ(testing::run_tool({"pdfinfo", pdf}, &info), 0) << pdf;
  // std::stoi skips the blanks that follow the six characters of "Pages:".
  if (const std::size_t at = info.find("Pages:"); at != std::string::npos)
    out.pages = std::stoi(info.substr(at + 6));
  EXPECT_EQ(testing::run_tool({"pdftotext", "-layout", pdf, "-"}, &out.text), 0);
  // A line such as "3 1105 Caja 1,250.00" gives item 3 the value "1,250.00", commas kept.
  static const std::regex item(R"(^(\d+)\s+\S+.*\s([0-9][0-9,]*\.\d\d)\s*$)");
  static const std::regex total(R"(total de (débitos|créditos)\s+([0-9][0-9,]*\.\d\d))");
  static const std::regex movement(R"(Movimiento: (\S+))");
  std::istringstream lines(out.text);
  std::string key;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, movement)) {
      key = m[1];
    } else if (std::regex_search(line, m, total)) {
      out.totals.push_back(m[2]);
    } else if (std::regex_match(line, m, item)) {
      EXPECT_TRUE(out.items[key].emplace(std::stoi(m[1]), m[2]).second)
          << key << " item " << m[1] << " twice";
    }
  }
  return out;
}

}  // namespace kmp27::e2e
