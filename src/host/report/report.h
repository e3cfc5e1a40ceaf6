// The report engine: lays out a report definition with the run's live variables and renders each
// finished page to a Windows metafile page image in a private temporary folder. No window code:
// the preview and the printer read the page images.
//
// Lifecycle: prepare (bound, not opened) → open → set the logo, fonts, landscape, where pages go →
// print_detail once per movement → end_page → mark_for_printing → close → release (the deleter).
// Texts, fonts and printing need an open report; the settings of where pages go can be made at any
// time.
//
// Functions that can fail return "" on success, else the reason in a sentence the caller can show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/reference.h"
#include "report/report_definition.h"
#include "text/numbered_names.h"

namespace kmp27::report {

struct Report;

using ReportHandle = std::unique_ptr<Report, void (*)(Report*)>;

// `references`: the value of every field index the definition uses, at that index; a field shows
// references[field], and the group key is references[group.key]. The definition and the variables
// must outlive the report. Throws std::invalid_argument when an index the definition uses has no
// reference. The deleter releases the report; a report released while open deletes its page
// images unprinted.
ReportHandle prepare(const ReportDefinition& definition, std::vector<Reference> references);

// Creates the private folder (mkdtemp under $TMPDIR, else /tmp) and measures every control in
// the definition's fonts. Needs a QGuiApplication.
[[nodiscard]] std::string open(Report& report);

// A text control's text, or for the image the picture file (JPEG, PNG or BMP; `\` is taken as a
// separator). A file that is missing or cannot be decoded leaves the image empty, and is not an
// error. Fields show their variables and take no text.
[[nodiscard]] std::string set_control_text(Report& report, int control, std::string_view text);

// The highest number of a band or control: the group footer.
int last_control(const Report& report);

// Where a control of the open report stands on the sheet (for a detail band at the top of the
// body): its number and box, texts and fields with their natural sizes.
struct PlacedControl {
  int number = 0;
  Kind kind = Kind::text;
  Rect box;
};
std::vector<PlacedControl> placed_controls(const Report& report);

// Whether text or field `control` of the open report, with its variables' current values, stands
// whole in its box: nothing of it cut but the fill its control lets give way, condensed no further
// than its floor. False for a control that is neither, or unknown.
bool shows_whole(Report& report, int control);

// Replaces face (Windows-1252), size, colour (0xBBGGRR) and style (weight 100 to 900, 0 for
// regular, plus 4096 italic, 8192 underline, 16384 strikeout) of a text or field. Bands, lines and
// the image accept it and keep drawing as before. Positions, fixed sizes, pictures, justification
// and backgrounds stay; natural sizes follow the new font. A font whose natural sizes would carry
// the control past the page image's 16-bit coordinates is refused and the control keeps its font.
[[nodiscard]] std::string set_font(Report& report, int control, std::string_view face, int size, int color,
                                   int style);

// The largest size from 1 to 1000 points at which every text and field of the open report can take
// that face and style (as set_font takes them); 0 when there is none.
int largest_font_size(Report& report, std::string_view face, int style);

// Pages begun from now on are 11000 wide and 8500 high; the controls keep their places.
void set_landscape(Report& report);

// Each page finished from now on is passed on by the full name of its page image.
void direct_pages(Report& report, std::function<void(const std::string& full_name)> on_page);

// Prints the detail band with the variables' current values: the group footer first when the
// group key differs from the one of the previous print, a new page when the band does not fit
// into what is left of the body. A page that no further detail band fits on is finished at once,
// so its image is written as soon as its last band is printed. A band that cannot be drawn drops
// the page it is on: no half-drawn page is ever written.
[[nodiscard]] std::string print_detail(Report& report);

// While pages are held, a finished page is written but not yet passed on: the caller passes it on
// once what it shows is recorded, or drops it. Meant for reports whose pages each hold one band, so
// that what is held is exactly the band printed last.
void hold_pages(Report& report, bool hold);
// Passes the held pages on, in page order.
void pass_on_held_pages(Report& report);
// Deletes the held pages' images; the next pages take their numbers.
void drop_held_pages(Report& report);

// Finishes the page in progress, if any: it is rendered and passed on.
[[nodiscard]] std::string end_page(Report& report);

// At close, `print` gets the full names of all page images, in page order.
void mark_for_printing(Report& report, std::function<void(const text::NumberedNames& pages)> print);

// Calls the print function when marked, then deletes the page images and the folder; a page not
// ended, and held pages, are dropped. The report may be opened again, with its settings kept and no mark.
[[nodiscard]] std::string close(Report& report);

// The private folder of an open report; empty when none exists. The program deletes it when it
// ends at a stop message without closing the report.
std::string temporary_folder(const Report& report);

}  // namespace kmp27::report
