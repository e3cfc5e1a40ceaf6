// Conversion between the records' Windows-1252 bytes and UTF-8, done only at the edges
// (database, screen, journal, command line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kmp27::text {

std::string utf8_from_1252(std::string_view cp1252);

// A character Windows-1252 lacks, or a byte that is not valid UTF-8, becomes '?'.
std::string cp1252_from_utf8(std::string_view utf8);

// The same, but nothing when some character would be lost.
std::optional<std::string> cp1252_exactly_from_utf8(std::string_view utf8);

// Appends the character's UTF-8 bytes (a character of the Basic Multilingual Plane).
void append_utf8(std::string& out, char32_t cp);

// Whether every byte belongs to a valid UTF-8 sequence.
bool is_utf8(std::string_view text);

// The text in Windows-1252 as a person can tell it apart from any other: each character that
// Windows-1252 lacks and each control character written as <U+1F600>, each byte that is not UTF-8
// as <0xFF>.
std::string cp1252_shown(std::string_view utf8);

// The UTF-8 text as a terminal may be given it: every character kept but the control characters
// (C0 with ESC and BEL, DEL, C1) and the bidirectional controls and line separators, written as
// <U+001B>, and each byte that is not UTF-8 as <0xFF>; so no text from a database or a command line
// can move the cursor, colour, ring, reorder or split a line.
std::string terminal_text(std::string_view utf8);

}  // namespace kmp27::text
