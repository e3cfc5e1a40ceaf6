// Printing the detail band page by page, finishing pages into page images, and closing.
#include <cstdio>
#include <variant>

#include "report/control_drawing.h"
#include "report/page_folder.h"
#include "report/report.h"
#include "report/report_state.h"
#include "text/numbered_names.h"
#include "text/text_field.h"

namespace kmp27::report {
namespace {

// Page images are numbered from 1 in the folder, so their names need not be kept.
std::string page_name(const Report& report, std::size_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "/page-%04zu.wmf", number);
  return report.folder + name;
}

std::string finish_page(Report& report) {
  report.page_open = false;
  report.room_on_finished = 0;
  const std::string path = page_name(report, report.pages + 1);
  std::string error;
  if (!wmf::write_page(report.page, path, error)) {
    // A partial image never stands under a page's name; the next page takes the number.
    std::remove(path.c_str());
    return "no se puede escribir la imagen de página " + error;
  }
  ++report.pages;
  if (report.hold_pages) {
    ++report.held;
  } else if (report.on_page) {
    report.on_page(path);
  }
  return {};
}

std::string begin_page(Report& report) {
  const ReportDefinition& d = *report.definition;
  const int width = report.landscape ? d.paper_height : d.paper_width;
  const int height = report.landscape ? d.paper_width : d.paper_height;
  std::string error;
  if (!wmf::begin_page(report.page, width, height, error)) return error;
  report.page_open = true;
  report.body_used = 0;
  report.room_on_finished = 0;
  return {};
}

// Takes `height` of the body for a band, on a new page when the current one has no room left;
// `top` is where the band starts, from the top of the body.
std::string place_band(Report& report, int height, int& top) {
  if (report.page_open && report.body_used + height > report.definition->body.height) {
    if (std::string error = finish_page(report); !error.empty()) return error;
  }
  if (!report.page_open) {
    if (std::string error = begin_page(report); !error.empty()) return error;
  }
  top = report.body_used;
  report.body_used += height;
  return {};
}

// The group footer draws nothing: after a page that print_detail finished early, it takes its
// height from what was left on that page, exactly as it would have with the page still open.
std::string place_footer(Report& report) {
  const int height = report.definition->footer.box.height;
  if (!report.page_open && height <= report.room_on_finished) {
    report.room_on_finished = 0;
    return {};
  }
  int top = 0;
  return place_band(report, height, top);
}

std::string group_value(const Reference& key) {
  if (const auto* text = std::get_if<TextRef>(&key)) return std::string(text::trim_right(text->view()));
  return std::to_string(*std::get<const double*>(key));
}

}  // namespace

std::string print_detail(Report& report) {
  if (!report.opened) return "el informe no está abierto";
  const ReportDefinition& d = *report.definition;
  std::string key = group_value(report.references[d.group.key]);
  if (report.previous_key && *report.previous_key != key) {
    if (std::string error = place_footer(report); !error.empty()) return error;
  }
  report.previous_key = std::move(key);
  int top = 0;
  if (std::string error = place_band(report, d.detail.box.height, top); !error.empty()) return error;
  std::string error;
  for (const ReportControl& control : report.controls) {
    if (!draw_control(report, control, top, error)) {
      report.page_open = false;
      return "control " + std::to_string(control.control->number) + ": " + error;
    }
  }
  if (report.body_used + d.detail.box.height <= d.body.height) return {};
  const int room = d.body.height - report.body_used;
  if (std::string failed = finish_page(report); !failed.empty()) return failed;
  report.room_on_finished = room;
  return {};
}

void hold_pages(Report& report, bool hold) {
  report.hold_pages = hold;
}

void pass_on_held_pages(Report& report) {
  const std::size_t first = report.pages - report.held + 1;
  report.held = 0;
  if (!report.on_page) return;
  for (std::size_t number = first; number <= report.pages; ++number)
    report.on_page(page_name(report, number));
}

void drop_held_pages(Report& report) {
  for (; report.held > 0; --report.held, --report.pages) std::remove(page_name(report, report.pages).c_str());
}

std::string end_page(Report& report) {
  if (!report.opened) return "el informe no está abierto";
  return report.page_open ? finish_page(report) : std::string();
}

std::string close(Report& report) {
  if (!report.opened) return {};
  drop_held_pages(report);
  if (report.print) {
    text::NumberedNames pages;
    for (std::size_t number = 1; number <= report.pages; ++number) pages.push_back(page_name(report, number));
    report.print(pages);
  }
  std::string error = remove_folder(report.folder, report.folder_owner);
  report.opened = false;
  report.folder.clear();
  report.pages = 0;
  report.print = nullptr;
  report.previous_key.reset();
  report.page_open = false;
  report.room_on_finished = 0;
  return error;
}

}  // namespace kmp27::report
