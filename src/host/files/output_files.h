// The files a run writes from its output base, as they are named on disk: what is there already is
// what the run would replace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kmp27::files {

// What a destination writes from its base: "Disco" the base itself, "Archivo" base + ".kvd",
// "MetaFile" the page images base + three or more digits + ".wmf" and the list base + ".wpl", the
// printer on the PDF device base + ".pdf".
enum class OutputKind { Disk, TextFile, PageImages, Pdf };

// `name` is the page-image name of `stem`: stem, three or more digits, ".wmf".
bool page_image_of(std::string_view name, std::string_view stem);

// The files of `base` ('\' as separator allowed) that a run of `kind` would replace, in name order.
std::vector<std::string> existing_outputs(std::string_view base, OutputKind kind);

}  // namespace kmp27::files
