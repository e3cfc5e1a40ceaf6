// What the engine knows of a font to lay out Windows-1252 text: the advance of every byte and the
// line as a Windows text cell, in page units (1000 per inch), measured once per process for each
// face, size, weight and slant with the same font files the page-image player draws with.
#pragma once

#include <array>
#include <compare>
#include <string>

namespace kmp27::report {

struct FontKey {
  std::string face;  // Windows-1252, as the layout names it
  int points = 0;
  int weight = 400;
  bool italic = false;
  friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

struct FontMetrics {
  std::array<double, 256> advance{};  // by byte; bytes below 32 are drawn as blanks and measure so
  double em = 0;                      // the size
  double ascent = 0;                  // the face's Windows ascent: from the cell's top to the baseline
  double descent = 0;                 // its Windows descent: from the baseline to the cell's bottom
  double digit_width = 0;             // the advance of "0"
  // The average character of lower-case text: the letters and the blank weighted by how often
  // they occur, the average width TrueType's OS/2 table long defined and the suite's platform
  // sized text by. Taken from the advances, so the same for every face of any table version.
  double average_width = 0;
  // The face's own average character width (its OS/2 xAvgCharWidth): what a metafile font record's
  // width is read against, so that a share of it asks for the glyphs condensed by that share.
  double face_average_width = 0;
};

// The table for `key`, built on first use; it stays valid for the process. Nothing when no face
// can be loaded for it. Needs a QGuiApplication.
const FontMetrics* font_metrics(const FontKey& key);

}  // namespace kmp27::report
