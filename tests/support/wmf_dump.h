// A metafile as text, one line per record, for golden and page-content tests: each text record
// with the font and colour it is drawn in, its position, its text in UTF-8 and its advances.
#pragma once

#include <string>

#include "wmf/wmf_reader.h"

namespace kmp27::wmf {

// Lines look like
//   EXTTEXTOUT 1000,2111 font "Tahoma" -111 700 color #000000 "Descripción" dx 61 56 61
//   CREATEPENINDIRECT object 0 style 5 width 0 color #000000
// after a first line for the placeable header, when there is one, and one for the standard header.
std::string dump(const Metafile& metafile);

}  // namespace kmp27::wmf
