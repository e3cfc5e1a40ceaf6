// Preparing, opening and setting up a report; printing is in report_printing.cpp.
#include "report/report.h"

#include <algorithm>
#include <stdexcept>

#include "report/control_box.h"
#include "report/control_drawing.h"
#include "report/logo_image.h"
#include "report/page_folder.h"
#include "report/report_state.h"
#include "text/text_field.h"

namespace kmp27::report {
namespace {

// The style argument packs the weight into its low twelve bits and the flags above them: 4796 is
// 4096 + 700, italic at weight 700.
constexpr int kItalic = 4096;
constexpr int kUnderline = 8192;
constexpr int kStrikeout = 16384;
constexpr int kWeightBits = 4095;
constexpr std::size_t kMaxFaceBytes = 31;
constexpr int kLargestSize = 1000;

// Also runs when prepare throws: opened is still false then, so there is no folder to remove. The
// print function is not called here; only close does that.
void release(Report* report) {
  // Nothing can be reported from here; an open report still leaves no page images behind.
  if (report->opened) (void)remove_folder(report->folder, report->folder_owner);
  delete report;
}

bool draws_text(const Control& control) {
  return control.kind == Kind::text || control.kind == Kind::field;
}

// The pointer goes into report.controls, which nothing resizes after prepare; bands are not in
// that list and give null.
ReportControl* find(Report& report, int number) {
  for (ReportControl& control : report.controls)
    if (control.control->number == number) return &control;
  return nullptr;
}

bool is_band(const Report& report, int number) {
  const ReportDefinition& d = *report.definition;
  return number == d.group.number || number == d.detail.number || number == d.footer.number;
}

constexpr int kMax16 = 32767;

// The box of a band that starts as low in the body as a detail band can, so that every place the
// control is drawn at stays inside the page image's coordinates.
bool within_page_image(const Report& report, const Rect& box) {
  // The box is stored for a band at the top of the body, so the lowest start is added to its
  // bottom edge: a body of 8000 and a band of 3000 give 5000, and the box may reach down to 27767.
  // A band taller than the body starts at the top of a page, hence the 0.
  const ReportDefinition& d = *report.definition;
  const int lowest_band = std::max(0, d.body.height - d.detail.box.height);
  return box.x >= -kMax16 && box.y >= -kMax16 && box.x + box.width <= kMax16 &&
         box.y + box.height + lowest_band <= kMax16;
}

// Works on a copy and stores it only at the end, so a font that cannot be loaded, or that makes
// the box too large, leaves the control as it was.
std::string measure(const Report& report, ReportControl& control, ControlFont font) {
  // Underline and strikeout are not in the key: the metrics looked up are the same with or without
  // them.
  const FontKey key{font.font.face, static_cast<int>(font.font.points), font.font.weight, font.font.italic};
  font.metrics = font_metrics(key);
  if (font.metrics == nullptr) {
    return "no se puede cargar ninguna fuente para " + font.font.face + " de " + std::to_string(key.points) +
           " puntos";
  }
  ReportControl measured = control;
  // Must come before control_box, since natural sizes follow the font. `font` is moved from here
  // on, so the message below reads the face from the copy.
  measured.font = std::move(font);
  measured.box = control_box(*report.definition, measured);
  if (!within_page_image(report, measured.box)) {
    return "el control " + std::to_string(control.control->number) + " en " + measured.font.font.face +
           " de " + std::to_string(key.points) + " puntos pasa de las coordenadas de la imagen de página";
  }
  control = std::move(measured);
  return {};
}

ControlFont definition_font(const Font& font) {
  return {{.face = std::string(font.face), .points = double(font.points), .weight = font.weight},
          static_cast<wmf::Color>(font.color)};
}

std::string not_open() {
  return "el informe no está abierto";
}

}  // namespace

ReportHandle prepare(const ReportDefinition& definition, std::vector<Reference> references) {
  ReportHandle report(new Report, release);
  report->definition = &definition;
  report->references = std::move(references);
  // print_detail reads this index without a check of its own, so a bad one has to stop here.
  if (definition.group.key >= report->references.size())
    throw std::invalid_argument("the group key has no reference");
  for (const Control& c : definition.detail.controls) {
    ReportControl control{.control = &c, .text = std::string(c.text)};
    if (c.kind == Kind::field) {
      control.picture = picture::parse_picture(c.picture);
      if (!control.picture) {
        throw std::invalid_argument("control " + std::to_string(c.number) +
                                    " has no picture the engine shows");
      }
      if (!c.field || *c.field >= report->references.size()) {
        throw std::invalid_argument("control " + std::to_string(c.number) + " has no reference");
      }
      // Points into the report's own vector, which is filled before the loop and must not be
      // resized while controls refer to it.
      control.reference = &report->references[*c.field];
    }
    report->controls.push_back(std::move(control));
  }
  return report;
}

// Measures first and makes the folder last, so a font that fails leaves no folder behind. Until
// opened is set, close does nothing and release only deletes the report.
std::string open(Report& report) {
  if (report.opened) return "el informe ya está abierto";
  for (ReportControl& control : report.controls) {
    const Control& c = *control.control;
    if (!draws_text(c)) {
      control.box = control_box(*report.definition, control);
      continue;
    }
    if (std::string error =
            measure(report, control, definition_font(c.font.value_or(report.definition->font)));
        !error.empty()) {
      return error;
    }
  }
  if (std::string error = make_private_folder(report.folder, report.folder_owner); !error.empty())
    return error;
  report.opened = true;
  return {};
}

std::string set_control_text(Report& report, int number, std::string_view text) {
  if (!report.opened) return not_open();
  ReportControl* control = find(report, number);
  if (control == nullptr || (control->control->kind != Kind::text && control->control->kind != Kind::image)) {
    return "el control " + std::to_string(number) + " no es un texto ni la imagen";
  }
  control->text = std::string(text);
  if (control->control->kind == Kind::image) {
    // The old logo goes before the new file is tried, so a file that cannot be loaded does not
    // leave the previous picture showing. An encoding failure is not returned to the caller but
    // kept in logo_error.
    report.logo.reset();
    report.logo_error.clear();
    if (const std::optional<wmf::RgbImage> image = load_logo(control->text))
      report.logo = wmf::encode_bitmap(*image, report.logo_error);
    return {};
  }
  // A natural width or height depends on the text, so the box is worked out again in the current
  // font.
  control->box = control_box(*report.definition, *control);
  return {};
}

// Compares the footer with the controls only; the group and detail numbers are taken to be lower.
int last_control(const Report& report) {
  int last = report.definition->footer.number;
  for (const ReportControl& control : report.controls) last = std::max(last, control.control->number);
  return last;
}

std::vector<PlacedControl> placed_controls(const Report& report) {
  std::vector<PlacedControl> placed;
  for (const ReportControl& control : report.controls)
    placed.push_back({control.control->number, control.control->kind, control.box});
  return placed;
}

bool shows_whole(Report& report, int number) {
  const ReportControl* control = find(report, number);
  return report.opened && control != nullptr && shows_whole(report, *control);
}

// A weight of 0 becomes 400, so style 8192 alone gives a regular underlined font. Colour bits
// above the low 24 are dropped.
ControlFont chosen_font(std::string_view face, int size, int color, int style) {
  const int weight = style & kWeightBits;
  return {{.face = std::string(face),
           .points = double(size),
           .weight = weight == 0 ? kRegular : weight,
           .italic = (style & kItalic) != 0,
           .underline = (style & kUnderline) != 0,
           .strikeout = (style & kStrikeout) != 0},
          static_cast<wmf::Color>(color) & 0xFFFFFF};
}

std::string set_font(Report& report, int number, std::string_view face, int size, int color, int style) {
  if (!report.opened) return not_open();
  const std::string_view name = text::trim_right(face);
  if (name.empty() || name.size() > kMaxFaceBytes) {
    return "el nombre de la fuente \"" + std::string(name) + "\" está vacío o pasa de 31 bytes";
  }
  const int weight = style & kWeightBits;
  if (size < 1 || size > kLargestSize || weight > 1000) {
    return "tamaño de fuente " + std::to_string(size) + " o peso " + std::to_string(weight) +
           " fuera de rango";
  }
  // The font is checked before the control is looked up, so a bad size is refused for a band or a
  // line too.
  ReportControl* control = find(report, number);
  if (control == nullptr) {
    if (is_band(report, number)) return {};
    return "el informe no tiene el control " + std::to_string(number);
  }
  if (!draws_text(*control->control)) return {};
  return measure(report, *control, chosen_font(name, size, color, style));
}

int largest_font_size(Report& report, std::string_view face, int style) {
  const std::string_view name = text::trim_right(face);
  const auto fits = [&](int size) {
    for (const ReportControl& control : report.controls) {
      if (!draws_text(*control.control)) continue;
      // A trial copy, because measure writes into the control it is given when the font fits.
      ReportControl probe = control;
      if (!measure(report, probe, chosen_font(name, size, 0, style)).empty()) return false;
    }
    return true;
  };
  // Natural sizes grow with the size, so what fits forms one run from 1 upwards.
  int low = 0;
  // `low` fits, or is 0 for none; `high` does not. 1001 is only a bound and is never measured, so
  // 1000 can still be the answer. If 300 is the largest that fits, 500 fails, 250 fits, 375 and
  // 312 fail, 281 fits, and the gap closes on 300.
  int high = kLargestSize + 1;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

void set_landscape(Report& report) {
  report.landscape = true;
}

void direct_pages(Report& report, std::function<void(const std::string& full_name)> on_page) {
  report.on_page = std::move(on_page);
}

// An empty function takes the mark back, since close tests it before calling.
void mark_for_printing(Report& report, std::function<void(const text::NumberedNames& pages)> print) {
  report.print = std::move(print);
}

std::string temporary_folder(const Report& report) {
  return report.opened ? report.folder : std::string();
}

}  // namespace kmp27::report
