// Inside the engine: the report's controls as they are drawn, and the state of the page being
// printed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "report/font_metrics.h"
#include "report/reference.h"
#include "report/report_definition.h"
#include "report/text_placement.h"
#include "text/numbered_names.h"
#include "wmf/wmf_writer.h"

namespace kmp27::report {

struct ControlFont {
  wmf::Font font;  // as the page image names it
  wmf::Color color = wmf::kBlack;
  const FontMetrics* metrics = nullptr;
};

struct ReportControl {
  const Control* control = nullptr;
  std::optional<picture::Picture> picture{};  // fields
  const Reference* reference = nullptr;       // fields
  std::string text{};                         // a text's text; the image's picture file
  ControlFont font{};                         // texts and fields
  Rect box{};                                 // on the sheet, for a band that starts at the top of the body
};

struct Report {
  const ReportDefinition* definition = nullptr;
  std::vector<Reference> references;    // by field index
  std::vector<ReportControl> controls;  // of the detail band, in the order they are drawn
  std::optional<wmf::Bitmap> logo;
  std::string logo_error;  // why the logo picture cannot be embedded: every page that shows it fails

  bool opened = false;
  bool landscape = false;
  std::string folder;
  int folder_owner = -1;  // holds the folder's lock while the report is open
  std::function<void(const std::string&)> on_page;
  std::function<void(const text::NumberedNames&)> print;
  std::size_t pages = 0;  // page images written: page-0001.wmf onwards in the folder
  bool hold_pages = false;
  std::size_t held = 0;  // the last `held` of `pages`, written but not passed on yet

  std::optional<std::string> previous_key;  // at the previous print of the detail band
  bool page_open = false;
  int body_used = 0;         // of the current page's body, from its top
  int room_on_finished = 0;  // body left on the page print_detail finished last, for a footer
  wmf::Page page;

  std::string shown;  // scratch for each control's text
  PlacementBuffers placement;
};

}  // namespace kmp27::report
