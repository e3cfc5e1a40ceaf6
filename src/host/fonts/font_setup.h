// The project's fonts. A fontconfig file (fonts/kmp27-fonts.conf) maps the layout's face names,
// Tahoma, Garamond and Arial, to installed faces whose regular and bold draw every Windows-1252
// character; the report engine's metrics and the page-image player both get their faces here, so
// they measure and draw with the same font files.
//
// A process calls use_project_fonts() first thing, then creates its QGuiApplication (the
// "offscreen" platform will do where there is no display), then asks for faces.
#pragma once

#include <QFont>
#include <QRawFont>
#include <string>
#include <string_view>

namespace kmp27::fonts {

// share/kmp27/kmp27-fonts.conf beside the folder of the running program (an installed layout),
// else the source tree's fonts/kmp27-fonts.conf; empty when neither exists.
std::string project_fonts_file();

// Points fontconfig at the project's file through FONTCONFIG_FILE, unless the user has set that
// variable (to something not empty). Fontconfig reads it once, when it first starts, so this must
// run before the first QGuiApplication and before any other use of fontconfig.
// Returns "" on success, else the reason.
std::string use_project_fonts();

// The font that stands for `face` (Windows-1252 bytes, as the layout and the page images carry
// it) at `points`, `weight` 100 to 900 (400 regular, 700 bold; 0, a metafile's "any weight", is
// 400) and slant. Fontconfig chooses the
// face with the configuration in force; the font then names that face by family and style, so Qt
// neither picks another file nor fakes a bold the project's file provides; a slant or bold that
// the chosen face lacks Qt synthesises. Unhinted, so advances scale exactly. Needs a
// QGuiApplication.
QFont layout_font(std::string_view face, double points, int weight, bool italic);

// The glyphs and advances of layout_font()'s face at `points` on a device of `dots_per_inch`
// (1000 for page-image units): what the engine measures with and the player draws with
// (QPainter::drawGlyphRun). Synthesised slant or bold is not part of it.
QRawFont layout_raw_font(std::string_view face, double points, int weight, bool italic, double dots_per_inch);

}  // namespace kmp27::fonts
