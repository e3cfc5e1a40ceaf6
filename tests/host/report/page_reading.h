// Reading the check and voucher page back from its page image: the text records with the font in
// force, and the box the layout gives each control, worked out from the layout and the engine's
// font metrics.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "layout/report_definition.h"
#include "picture/picture.h"
#include "report/font_metrics.h"
#include "report/text_placement.h"
#include "wmf/object_table.h"
#include "wmf/wmf_reader.h"

namespace kmp27::report::test {

// A text record as a reader sees it: with the font and colour in force.
struct DrawnText {
  wmf::Point at;
  wmf::LogFont font;
  wmf::Color color = wmf::kBlack;
  std::string text;
  std::vector<int> dx;

  int end() const {
    int x = at.x;
    for (int d : dx) x += d;
    return x;
  }
};

inline wmf::Metafile read_page(const std::string& path) {
  wmf::Metafile metafile;
  std::string error;
  EXPECT_TRUE(wmf::read_file(path, metafile, error)) << error;
  return metafile;
}

inline std::vector<DrawnText> drawn_texts(const wmf::Metafile& metafile) {
  std::vector<DrawnText> texts;
  wmf::ObjectTable objects;
  wmf::LogFont font;
  wmf::Color color = wmf::kBlack;
  for (const wmf::Record& r : metafile.records) {
    if (const auto created = wmf::created_object(r.body)) wmf::add_object(objects, *created);
    if (const auto* s = std::get_if<wmf::SelectObject>(&r.body)) {
      if (const wmf::GdiObject* o = wmf::object_at(objects, s->index))
        if (const auto* f = std::get_if<wmf::LogFont>(o)) font = *f;
    }
    if (const auto* c = std::get_if<wmf::SetTextColor>(&r.body)) color = c->color;
    if (const auto* t = std::get_if<wmf::ExtTextOut>(&r.body))
      texts.push_back({t->at, font, color, t->text, t->dx});
  }
  return texts;
}

template <typename Body>
std::vector<Body> records_of(const wmf::Metafile& metafile) {
  std::vector<Body> out;
  for (const wmf::Record& r : metafile.records)
    if (const auto* b = std::get_if<Body>(&r.body)) out.push_back(*b);
  return out;
}

// Where a control's text starts on a page printed at the top of the body.
inline wmf::Point control_origin(int number) {
  const report::ReportDefinition& d = layout::check_report();
  const report::Point p = report::on_sheet(d, *report::find_control(d, number));
  return {p.x, p.y};
}

// The metrics of a control's font in the layout.
inline const FontMetrics& metrics_of(const report::Control& c) {
  const report::Font& f = c.font.value_or(layout::check_report().font);
  return *font_metrics({std::string(f.face), f.points, f.weight, false});
}

// A control's box on a page printed at the top of the body, worked out here from the layout: its
// fixed width, else the natural one: a text's own width; n + 1 characters of a text picture "sn",
// each 5/12 em in Garamond and the face's average character elsewhere; n figures of a numeric
// picture. The height is left out.
inline report::Rect box_of(int number) {
  const report::Control& c = *report::find_control(layout::check_report(), number);
  const wmf::Point at = control_origin(number);
  report::Rect box{at.x, at.y, c.width.value_or(0), 0};
  if (c.width || !c.font) return box;
  const FontMetrics& m = metrics_of(c);
  if (c.kind == report::Kind::text) {
    box.width = text_width(c.text, m);
    return box;
  }
  const picture::Picture picture = *picture::parse_picture(c.picture);
  const double n = static_cast<double>(picture.width);
  if (picture.kind == picture::Picture::Kind::number) {
    box.width = static_cast<int>(std::ceil(n * m.advance['0']));
  } else {
    box.width = static_cast<int>(
        std::lround((n + 1) * (c.font->face == "Garamond" ? m.em * 5 / 12 : m.average_width)));
  }
  return box;
}

// The texts drawn in a band of the sheet: top <= y < bottom.
inline std::vector<DrawnText> texts_between(const std::vector<DrawnText>& texts, int top, int bottom) {
  std::vector<DrawnText> out;
  for (const DrawnText& t : texts)
    if (t.at.y >= top && t.at.y < bottom) out.push_back(t);
  return out;
}

}  // namespace kmp27::report::test
