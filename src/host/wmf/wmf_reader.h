// Reads a Windows metafile (placeable or plain) into its headers and records. Every record is
// checked against the file's end and, for the kinds a player draws, decoded and checked against
// its own size, so a metafile that reads cleanly can be played without further bounds checks. What
// a file may ask for is bounded too, so that reading and playing it cost in proportion to its size:
// its length, and how deep its saved states (SAVEDC) nest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wmf/wmf_records.h"

namespace kmp27::wmf {

// A check page is some tens of kilobytes and a few hundred records; one with a page-sized
// photograph, a few megabytes. Each record read costs about two hundred bytes of memory whatever
// its size, hence a bound on their number as well as on the bytes: together they keep a page read
// and drawn within 200 MB.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxRecords = 400'000;
// Writers save a state around a drawing and restore it after: a few levels deep.
constexpr int kMaxSavedStates = 1000;

struct PlaceableHeader {
  std::uint16_t handle = 0;
  Rect bounds;
  int units_per_inch = 0;
  std::uint32_t reserved = 0;
  std::uint16_t checksum = 0;
};

struct Header {
  std::uint16_t type = 0;  // 1 memory, 2 disk
  std::uint16_t header_words = 0;
  std::uint16_t version = 0;
  std::uint32_t file_words = 0;  // as stored; not checked against the bytes present
  std::uint16_t objects = 0;     // peak size of the object table
  std::uint32_t max_record_words = 0;
  std::uint16_t members = 0;
};

struct Metafile {
  std::optional<PlaceableHeader> placeable;
  Header header;
  std::vector<Record> records;  // up to and including the EOF record
};

// On failure the error names the byte offset of the header or record at fault, e.g.
// "record at offset 1234: size 99999 words runs past the end of the file". A file longer than
// kMaxFileBytes is refused before it is read further, one of more than kMaxRecords records at the
// first record past them.
bool read(std::span<const std::uint8_t> bytes, Metafile& metafile, std::string& error);
bool read_file(const std::string& path, Metafile& metafile, std::string& error);

}  // namespace kmp27::wmf
