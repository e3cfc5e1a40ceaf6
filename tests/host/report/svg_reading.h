// A page image read back by libwmf: wmf2svg writes one <text> per byte when a record carries
// advances, placed by a transform, and copies the metafile's bytes, so the file is read as bytes,
// not as XML.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kmp27::report::test {

// The value of `name="..."` in an element's opening tag, or nothing.
inline std::string attribute(std::string_view tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return "";
  const std::size_t from = at + key.size();
  return std::string(tag.substr(from, tag.find('"', from) - from));
}

struct Glyph {
  double x = 0;  // of its start on the baseline, in layout units
  double y = 0;
  std::string text;  // the metafile's byte
};

// The glyphs in the order the drawing has them. The white page drawn first, `width` by `height`
// layout units, gives the scale from the drawing's units back to the layout's; nothing when the
// drawing has no page.
inline std::vector<Glyph> svg_glyphs(const std::string& svg, double width, double height) {
  const std::size_t rect = svg.find("<rect ");
  if (rect == std::string::npos) return {};
  const std::string_view page = std::string_view(svg).substr(rect, svg.find('>', rect) - rect);
  const double left = std::stod(attribute(page, "x")), top = std::stod(attribute(page, "y"));
  const double sx = width / std::stod(attribute(page, "width"));
  const double sy = height / std::stod(attribute(page, "height"));
  std::vector<Glyph> glyphs;
  for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const std::size_t end = svg.find('>', at);
    const std::string transform = attribute(std::string_view(svg).substr(at, end - at), "transform");
    std::istringstream matrix(transform.substr(transform.find('(') + 1));
    double m[6] = {};
    for (double& v : m) matrix >> v;
    glyphs.push_back(
        {(m[4] - left) * sx, (m[5] - top) * sy, svg.substr(end + 1, svg.find("</text>", end) - end - 1)});
  }
  return glyphs;
}

}  // namespace kmp27::report::test
