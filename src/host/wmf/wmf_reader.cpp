/*
 * Loads a metafile from memory or from a path and splits it into checked headers and records. read
 * takes the placeable header if its key is there, then the plain header, then walks the records by
 * their declared sizes until the EOF record. For each one read_record checks the size, copies the
 * parameters and has decode_body interpret them. An error gains its context on the way up: the
 * reason, then the byte offset, then the path in read_file. The first failure ends the read and
 * may leave the metafile partly filled.
 */
#include "wmf_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "record_decoder.h"

namespace kmp27::wmf {
namespace {

constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kHeaderBytes = 18;
constexpr std::size_t kRecordHeaderBytes = 6;

// A little-endian view that works at any alignment and on any host byte order. It checks no
// bounds, so each reader below first compares the size with what it will read.
struct Bytes {
  std::span<const std::uint8_t> b;
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
  std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | std::uint32_t{u16(at + 2)} << 16; }
};

// The text is six characters and a terminator, so it fits the eight bytes.
std::string hex4(std::uint16_t v) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04X", v);
  return s;
}

bool read_placeable(Bytes in, PlaceableHeader& p, std::string& error) {
  if (in.b.size() < kPlaceableBytes) {
    error = "encabezado colocable en la posición 0: el archivo termina después de " +
            std::to_string(in.b.size()) + " de sus 22 bytes";
    return false;
  }
  p.handle = in.u16(4);
  p.bounds = Rect{in.s16(6), in.s16(8), in.s16(10), in.s16(12)};
  p.units_per_inch = in.u16(14);
  p.reserved = in.u32(16);
  p.checksum = in.u16(20);
  std::uint16_t sum = 0;
  // The checksum is the XOR of the ten words before it, the key included; its own word at byte 20
  // stays out.
  for (std::size_t at = 0; at < 20; at += 2) sum ^= in.u16(at);
  if (sum != p.checksum) {
    error = "encabezado colocable en la posición 0: la suma de control " + hex4(p.checksum) +
            " no coincide con " + hex4(sum) + ", calculada de sus palabras";
    return false;
  }
  // Zero would leave the bounds without a usable scale.
  if (p.units_per_inch == 0) {
    error = "encabezado colocable en la posición 0: 0 unidades por pulgada";
    return false;
  }
  return true;
}

// `at` is 0, or 22 after a placeable header that was read in full, so it never exceeds the size
// and the subtraction cannot wrap.
bool read_header(Bytes in, std::size_t at, Header& h, std::string& error) {
  const std::string where = "encabezado en la posición " + std::to_string(at) + ": ";
  if (in.b.size() - at < kHeaderBytes) {
    error = where + "el archivo termina después de " + std::to_string(in.b.size() - at) + " de sus 18 bytes";
    return false;
  }
  h.type = in.u16(at);
  h.header_words = in.u16(at + 2);
  h.version = in.u16(at + 4);
  h.file_words = in.u32(at + 6);
  h.objects = in.u16(at + 10);
  h.max_record_words = in.u32(at + 12);
  h.members = in.u16(at + 16);
  if (h.type != 1 && h.type != 2) {
    error = where + "el tipo " + std::to_string(h.type) + " no es 1 (memoria) ni 2 (disco)";
    return false;
  }
  // The caller steps over exactly 18 bytes, so a header declaring another length would put the
  // first record in the wrong place.
  if (h.header_words != kHeaderBytes / 2) {
    error = where + "el tamaño del encabezado, " + std::to_string(h.header_words) + " palabras, no es 9";
    return false;
  }
  if (h.version != 0x0100 && h.version != 0x0300) {
    error = where + "la versión " + hex4(h.version) + " no es 0x0100 ni 0x0300";
    return false;
  }
  return true;
}

// Returns false so that callers can report and leave in one statement.
bool fail_record(std::size_t at, const std::string& reason, std::string& error) {
  error = "registro en la posición " + std::to_string(at) + ": " + reason;
  return false;
}

bool read_record(Bytes in, std::size_t at, Record& r, std::string& error) {
  const std::size_t left = in.b.size() - at;
  if (left < kRecordHeaderBytes)
    return fail_record(at, "quedan solo " + std::to_string(left) + " bytes y un registro necesita al menos 6",
                       error);
  r.offset = at;
  r.size_words = in.u32(at);
  r.function = in.u16(at + 4);
  // Sizes count words and include the 3-word record header. A size of 0 would never move the
  // reader forward, and anything below 3 would wrap the parameter count computed below.
  if (r.size_words < kRecordHeaderBytes / 2)
    return fail_record(
        at, "el tamaño de " + std::to_string(r.size_words) + " palabras es menor que el mínimo de 3", error);
  // Doubled in 64 bits: in 32 bits a size of 0x80000001 words would wrap to 2 bytes and pass.
  if (std::uint64_t{r.size_words} * 2 > left)
    return fail_record(
        at, "el tamaño de " + std::to_string(r.size_words) + " palabras pasa del final del archivo", error);
  // Allocated only after the size is known to fit the file. A record of 3 words has no parameters.
  r.params.resize(r.size_words - kRecordHeaderBytes / 2);
  for (std::size_t i = 0; i < r.params.size(); ++i) r.params[i] = in.u16(at + kRecordHeaderBytes + 2 * i);
  std::string reason;
  if (!decode_body(r, reason)) return fail_record(at, reason, error);
  // A decoded body replaces the raw words; a kind that was not decoded keeps them as its only
  // content.
  if (!std::holds_alternative<std::monostate>(r.body)) r.params = {};
  return true;
}

// SAVEDC and RESTOREDC as a player follows them: false when the saved states would nest too deep.
bool within_saved_states(const RecordBody& body, int& saved_states) {
  // Counts first and compares after: the 1000th nested state is accepted, the 1001st is not.
  if (std::holds_alternative<SaveDc>(body)) return ++saved_states <= kMaxSavedStates;
  if (const auto* restore = std::get_if<RestoreDc>(&body))
    saved_states = depth_after_restore(saved_states, restore->saved);
  return true;
}

}  // namespace

// Clears the metafile first, so results of an earlier read do not mix in. Bytes after the EOF
// record are not looked at.
bool read(std::span<const std::uint8_t> bytes, Metafile& metafile, std::string& error) {
  metafile = Metafile{};
  if (bytes.size() > kMaxFileBytes) {
    error = "más de " + std::to_string(kMaxFileBytes) + " bytes, lo más que puede tener una imagen de página";
    return false;
  }
  const Bytes in{bytes};
  std::size_t at = 0;
  // The key decides between the two forms, and the size test keeps a file shorter than four bytes
  // from being read past its end; such a file then fails in read_header.
  if (bytes.size() >= 4 && in.u32(0) == kPlaceableKey) {
    if (!read_placeable(in, metafile.placeable.emplace(), error)) return false;
    at = kPlaceableBytes;
  }
  if (!read_header(in, at, metafile.header, error)) return false;
  at += kHeaderBytes;
  // Room for as many records as the bytes could hold (six bytes the least), so the list never
  // moves while it grows: only the part used is ever touched.
  metafile.records.reserve(std::min(kMaxRecords, (bytes.size() - at) / kRecordHeaderBytes));
  int saved_states = 0;
  for (;;) {
    // Equality is enough, because read_record has checked that each record ends within the bytes.
    if (at == bytes.size()) {
      error = "posición " + std::to_string(at) + ": el archivo termina sin un registro EOF";
      return false;
    }
    if (metafile.records.size() == kMaxRecords)
      return fail_record(
          at,
          "más de " + std::to_string(kMaxRecords) + " registros, lo más que puede tener una imagen de página",
          error);
    // The record is filled in place, so a record that fails stays in the list as its last element.
    Record& r = metafile.records.emplace_back();
    if (!read_record(in, at, r, error)) return false;
    if (!within_saved_states(r.body, saved_states))
      return fail_record(at, "SAVEDC guardaría más de " + std::to_string(kMaxSavedStates) + " estados",
                         error);
    // Moves by at least 6 bytes, as smaller sizes were refused, so the loop must end.
    at += std::size_t{r.size_words} * 2;
    // Tested after the record is stored and checked, so the EOF record itself is part of the list.
    if (r.function == fn::kEof) return true;
  }
}

bool read_file(const std::string& path, Metafile& metafile, std::string& error) {
  // The deleter closes the file on every return below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // A file may say its size; devices and pipes do not, and are read up to one byte past the limit.
  std::vector<std::uint8_t> bytes;
  struct stat file {};
  // The size only serves to reserve memory. If fstat fails or the file is not a regular one, the
  // loop below still reads everything by growing the vector.
  if (::fstat(::fileno(f.get()), &file) == 0 && S_ISREG(file.st_mode))
    bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(file.st_size), kMaxFileBytes + 1));
  std::uint8_t chunk[65536];
  // Reading one byte past the limit lets read() tell a file of exactly 16777216 bytes, which it
  // accepts, from a longer one.
  while (bytes.size() <= kMaxFileBytes) {
    const std::size_t n =
        std::fread(chunk, 1, std::min(sizeof chunk, kMaxFileBytes + 1 - bytes.size()), f.get());
    // Zero means the end or a failure; ferror below separates the two, so a file cut short by an
    // error is not parsed as complete.
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (std::ferror(f.get())) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!read(bytes, metafile, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace kmp27::wmf
