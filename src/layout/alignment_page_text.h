// The words of the alignment page as plain data: how its legend names each field of the check
// report, and the sentences that tell the clerk how to use the page.
#pragma once

#include <span>
#include <string_view>

namespace kmp27::layout {

// What the field `number` of the check shows (UTF-8); empty for a control named otherwise.
std::string_view alignment_field_name(int number);

// The legend's sentences, one a line (UTF-8).
std::span<const std::string_view> alignment_instructions();

}  // namespace kmp27::layout
