// Faces are chosen by fontconfig itself rather than by Qt's font matching: Qt looks a family up
// in its own list first and would draw "Tahoma" bold as the regular file made bold by smearing,
// while the project's file sends a bold Tahoma to another face. Asking fontconfig and then naming
// the face it chose exactly gives the engine, the player and every other fontconfig user
// (LibreOffice reading the page images) the same file.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "fonts/font_setup.h"
#include "text/cp1252.h"

namespace kmp27::fonts {

namespace {

struct ChosenFace {
  QString family;
  QString style;
};

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QString string_of(const FcPattern* font, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, object, 0, &value) != FcResultMatch) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

ChosenFace ask_fontconfig(const std::string& family, int weight, bool italic) {
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern font(FcFontMatch(nullptr, pattern.get(), &result));
  if (!font) return {QString::fromStdString(family), {}};
  return {string_of(font.get(), FC_FAMILY), string_of(font.get(), FC_STYLE)};
}

// A page uses a handful of faces many times over: each is asked of fontconfig once.
ChosenFace chosen_face(std::string_view face, int weight, bool italic) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, bool>, ChosenFace> chosen;
  std::tuple key(text::utf8_from_1252(face), weight, italic);
  const std::lock_guard lock(mutex);
  auto found = chosen.find(key);
  if (found == chosen.end()) {
    found = chosen.emplace(key, ask_fontconfig(std::get<0>(key), weight, italic)).first;
  }
  return found->second;
}

}  // namespace

QFont layout_font(std::string_view face, double points, int weight, bool italic) {
  if (weight <= 0) weight = QFont::Normal;
  weight = std::min(weight, 1000);
  const ChosenFace chosen = chosen_face(face, weight, italic);
  QFont font(chosen.family);
  // The style name picks the very file fontconfig chose; the weight and slant asked for still
  // make Qt synthesise what that file lacks.
  font.setStyleName(chosen.style);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(italic);
  font.setPointSizeF(points);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QRawFont layout_raw_font(std::string_view face, double points, int weight, bool italic,
                         double dots_per_inch) {
  QRawFont raw = QRawFont::fromFont(layout_font(face, points, weight, italic));
  if (raw.isValid()) raw.setPixelSize(points * dots_per_inch / 72);
  return raw;
}

}  // namespace kmp27::fonts
