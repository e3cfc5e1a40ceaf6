// What a PDF's own objects say about its text, read from the file's bytes: the characters each
// embedded face's ToUnicode map gives its glyphs (what copying text out of the PDF yields, in any
// reader), and the ascent and descent its font descriptors state (what pdftotext's word boxes are
// drawn from).
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kmp27::player::test {

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-16 code units of every ToUnicode map, one list per map. A map given as a compressed
// stream is not read: the count of maps found then falls short of the count of references.
struct ToUnicodeMaps {
  std::size_t references = 0;  // "/ToUnicode" in the font dictionaries
  std::vector<std::vector<unsigned>> maps;
};

inline ToUnicodeMaps to_unicode_maps(const std::string& pdf) {
  ToUnicodeMaps found;
  for (std::size_t at = pdf.find("/ToUnicode"); at != std::string::npos; at = pdf.find("/ToUnicode", at + 1))
    ++found.references;
  for (std::size_t at = pdf.find("begincmap"); at != std::string::npos; at = pdf.find("begincmap", at + 1)) {
    const std::size_t end = pdf.find("endcmap", at);
    if (end == std::string::npos) break;
    std::vector<unsigned> units;
    // Every entry is "<source> <destination>" (bfchar) or "<first> <last> <destination>" or
    // "<first> <last> [<destination> ...]" (bfrange): the source codes come first on each line.
    for (const char* section : {"beginbfchar", "beginbfrange"}) {
      const bool range = std::string(section) == "beginbfrange";
      for (std::size_t s = pdf.find(section, at); s != std::string::npos && s < end;
           s = pdf.find(section, s + 1)) {
        const std::size_t stop = pdf.find(range ? "endbfrange" : "endbfchar", s);
        std::size_t line = pdf.find('\n', s) + 1;
        while (line < stop) {
          const std::size_t next = pdf.find('\n', line);
          const std::string entry = pdf.substr(line, next - line);
          std::vector<unsigned> codes;
          for (std::size_t h = entry.find('<'); h != std::string::npos; h = entry.find('<', h + 1))
            codes.push_back(
                unsigned(std::strtoul(entry.substr(h + 1, entry.find('>', h) - h - 1).c_str(), nullptr, 16)));
          const std::size_t sources = range ? 2 : 1;
          for (std::size_t i = sources; i < codes.size(); ++i) units.push_back(codes[i]);
          line = next + 1;
        }
      }
    }
    found.maps.push_back(units);
  }
  return found;
}

// Ascent and descent of each font descriptor, in thousandths of the em, by the face's PostScript
// name (the subset tag before "+" left off).
struct FontLine {
  double ascent = 0;
  double descent = 0;  // negative: below the baseline
};

inline std::map<std::string, FontLine> font_lines(const std::string& pdf) {
  std::map<std::string, FontLine> lines;
  const auto number_after = [&](std::size_t from, std::size_t to, const std::string& key) {
    const std::size_t at = pdf.find(key + " ", from);
    return at < to ? std::strtod(pdf.c_str() + at + key.size() + 1, nullptr) : 0.0;
  };
  for (std::size_t at = pdf.find("/Type /FontDescriptor"); at != std::string::npos;
       at = pdf.find("/Type /FontDescriptor", at + 1)) {
    const std::size_t end = pdf.find(">>", at);
    const std::size_t name = pdf.find("/FontName /", at) + 11;
    if (name > end) continue;
    std::string font = pdf.substr(name, pdf.find_first_of(" \n", name) - name);
    if (const std::size_t plus = font.find('+'); plus != std::string::npos) font.erase(0, plus + 1);
    lines[font] = {number_after(at, end, "/Ascent"), number_after(at, end, "/Descent")};
  }
  return lines;
}

}  // namespace kmp27::player::test
