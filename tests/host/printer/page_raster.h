// The pages of a PostScript or PDF file as Ghostscript draws them, to tell which page of a
// reference each printed page shows. The driver's PostScript carries its texts as glyph numbers
// of subset fonts, which no text extractor maps back to letters; drawn, the pages compare.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tools.h"

namespace kmp27::printer::test {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;  // row by row: darker than mid grey
};

// A binary PGM (P5, 8 bits) as written by Ghostscript's pgmraw device.
inline Raster read_pgm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::smatch header;
  Raster raster;
  if (!std::regex_search(bytes, header, std::regex(R"(^P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+255\s)")))
    return raster;
  raster.width = std::stoi(header[1]);
  raster.height = std::stoi(header[2]);
  const std::size_t start = header.length(0);
  if (bytes.size() < start + static_cast<std::size_t>(raster.width) * raster.height) return {};
  for (std::size_t i = 0; i < static_cast<std::size_t>(raster.width) * raster.height; ++i)
    raster.ink.push_back(static_cast<unsigned char>(bytes[start + i]) < 128);
  return raster;
}

// Every page of the file at 72 dots per inch; empty when Ghostscript fails.
inline std::vector<Raster> draw_pages(const std::string& file, const std::string& folder) {
  const std::string prefix = folder + "/" + std::filesystem::path(file).filename().string() + "-";
  if (run_tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r72",
                "-sOutputFile=" + prefix + "%03d.pgm", file}) != 0)
    return {};
  std::vector<Raster> pages;
  for (int page = 1;; ++page) {
    std::string number = std::to_string(page);
    if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    const std::string file = prefix + number + ".pgm";
    if (!std::filesystem::exists(file)) return pages;
    pages.push_back(read_pgm(file));
  }
}

// Inked pixels of `a` with no ink of `b` at or next to them.
inline int unmatched_ink(const Raster& a, const Raster& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.ink[y * a.width + x]) continue;
      bool near = false;
      for (int yy = std::max(0, y - 1); yy <= std::min(b.height - 1, y + 1) && !near; ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(b.width - 1, x + 1) && !near; ++xx)
          near = b.ink[yy * b.width + xx];
      count += !near;
    }
  return count;
}

// For each page, the number (from 1) of the reference page it shows: same size, and at most 1 %
// of the ink of either differs; 0 when it shows none of them.
inline std::vector<int> shown_pages(const std::vector<Raster>& pages, const std::vector<Raster>& reference) {
  std::vector<int> shown;
  for (const Raster& page : pages) {
    int match = 0;
    for (std::size_t r = 0; r < reference.size() && match == 0; ++r) {
      const Raster& other = reference[r];
      if (other.width != page.width || other.height != page.height) continue;
      const int ink = static_cast<int>(std::count(page.ink.begin(), page.ink.end(), true) +
                                       std::count(other.ink.begin(), other.ink.end(), true));
      if (ink > 0 && 100 * (unmatched_ink(page, other) + unmatched_ink(other, page)) <= ink)
        match = static_cast<int>(r) + 1;
    }
    shown.push_back(match);
  }
  return shown;
}

}  // namespace kmp27::printer::test
