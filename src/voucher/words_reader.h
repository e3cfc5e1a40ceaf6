// Reads a check's amount in words back to cents, so that the words printed are checked against the
// amount by something that did not write them. It takes the form the check prints: optional
// "MENOS", the whole part (CERO, or groups below a thousand with MIL, MILLÓN/MILLONES and
// BILLÓN/BILLONES, "Y" between tens and units, UN before a noun), PESO after exactly one, DE PESOS
// after whole millions, PESOS otherwise, "CON nn/100" for cents that are not zero, and "M/CTE";
// Windows-1252 upper case, words apart by blanks. Any other text reads as nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kmp27::voucher {

std::optional<std::int64_t> cents_from_words(std::string_view words);

}  // namespace kmp27::voucher
