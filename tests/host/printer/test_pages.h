// Page images for the printer tests: one word per page that names it, drawn large in Arial, so a
// reader of the printed output can tell the pages and their order apart.
#pragma once

#include <string>
#include <vector>

#include "wmf/wmf_writer.h"

namespace kmp27::printer::test {

// Writes FOLDER/pageN.wmf for each word, portrait or landscape; empty when a page failed.
inline std::vector<std::string> write_pages(const std::string& folder, const std::vector<std::string>& words,
                                            bool landscape = false) {
  std::vector<std::string> files;
  for (const std::string& word : words) {
    wmf::Page page;
    std::string error;
    const std::string file = folder + "/page" + std::to_string(files.size() + 1) + ".wmf";
    const bool written = wmf::begin_page(page, landscape ? wmf::kPortraitHeight : wmf::kPortraitWidth,
                                         landscape ? wmf::kPortraitWidth : wmf::kPortraitHeight, error) &&
                         wmf::draw_text(page, wmf::Font{"Arial", 24, 700}, wmf::kBlack,
                                        wmf::TextRun{{1000, 1500}, word}, error) &&
                         wmf::draw_text(page, wmf::Font{"Arial", 10}, wmf::kBlack,
                                        wmf::TextRun{{1000, 3000}, "Cheque de prueba"}, error) &&
                         wmf::write_page(page, file, error);
    if (!written) return {};
    files.push_back(file);
  }
  return files;
}

}  // namespace kmp27::printer::test
