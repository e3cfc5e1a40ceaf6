// Reads a Windows metafile (placeable or plain) into its headers and records. Every record is
// checked against the file's end and, for the kinds a player draws, decoded and checked against
// its own size, so a metafile that reads cleanly can be played without further bounds checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wmf/wmf_records.h"

namespace kmp27::wmf {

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

struct Record {
  std::size_t offset = 0;  // of the record in the file, placeable header included
  std::uint32_t size_words = 0;
  std::uint16_t function = 0;
  std::vector<std::uint16_t> params;  // the words after the function number
  RecordBody body;
};

struct Metafile {
  std::optional<PlaceableHeader> placeable;
  Header header;
  std::vector<Record> records;  // up to and including the EOF record
};

// On failure the error names the byte offset of the header or record at fault, e.g.
// "record at offset 1234: size 99999 words runs past the end of the file".
bool read(std::span<const std::uint8_t> bytes, Metafile& metafile, std::string& error);
bool read_file(const std::string& path, Metafile& metafile, std::string& error);

}  // namespace kmp27::wmf
