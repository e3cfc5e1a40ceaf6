// A report as plain data, the engine's input: the page, the bands and every control with its place,
// size, font, justification, background and, for a field, its picture and the index of the value
// it shows. What an index stands for is the caller's: the engine shows the reference it was
// prepared with at that index (report.h). Units are thousandths of an inch; a control's place is
// relative to the detail band, the band's to the body and the body's to the sheet.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "report/justification.h"

namespace kmp27::report {

enum class Kind { text, field, line, image };
enum class Background { transparent, opaque };

inline constexpr int kRegular = 400;
inline constexpr int kBold = 700;

struct Font {
  std::string_view face;
  int points = 0;
  int weight = kRegular;
  int color = 0;  // 0xBBGGRR
};

struct Control {
  int number = 0;
  Kind kind = Kind::text;
  std::string_view text{};             // a text control's Windows-1252 bytes
  std::optional<std::size_t> field{};  // fields only: the index of the value shown
  std::string_view picture{};          // fields only
  int x = 0;
  int y = 0;
  std::optional<int> width{};   // nothing: the natural width
  std::optional<int> height{};  // nothing: the natural height
  std::optional<Font> font{};   // texts and fields: the effective font
  Justification justification = Justification::left;
  int indent = 0;
  Background background = Background::transparent;
  // Texts and fields: a text wider than its box is drawn condensed to fit, down to this share of
  // its natural width, rather than cut; 0: never condensed. Below it the text is cut as any other.
  double condense_to = 0;
  // Fields: a run of this character that ends the value (a check's protective asterisks) gives
  // way before the text is condensed, down to `fill_keep` characters; the picture's cut never
  // leaves fewer of them, nor cuts into the text before them. 0: no such run.
  char fill = 0;
  int fill_keep = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

struct GroupBand {
  int number = 0;
  std::size_t key = 0;  // the index of the value whose change ends a group
};

struct DetailBand {
  int number = 0;
  Rect box;                       // within the body
  std::vector<Control> controls;  // sorted by number: the order they are drawn in
};

struct FooterBand {
  int number = 0;
  Rect box;  // draws nothing; only its height counts
};

// How wide one character of a text picture was in a face the layout was drawn with, as a share
// of the em, where the layout itself shows it: a field of natural width with picture "sN" is
// N + 1 such characters wide.
struct PictureCharacter {
  std::string_view face;
  double em = 0;
};

struct ReportDefinition {
  int paper_width = 0;  // portrait
  int paper_height = 0;
  Rect body;                                         // on the sheet
  Font font;                                         // the report's own font
  std::vector<PictureCharacter> picture_characters;  // of the faces whose measure the layout shows
  GroupBand group;
  DetailBand detail;
  FooterBand footer;
};

// The control with that number, or nothing.
const Control* find_control(const ReportDefinition& report, int number);

// Where a control's box starts on the sheet: body, band and control offsets added.
Point on_sheet(const ReportDefinition& report, const Control& control);

}  // namespace kmp27::report
