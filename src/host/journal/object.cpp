/*
 * Builds a JSON object as text in body_, which stays without its closing brace so that more fields
 * can follow. The adders write the key with its separator, then the value, and return the object
 * for chaining.
 */
#include <string>

#include "journal/journal.h"
#include "journal/json_string.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::journal {

void Object::key(std::string_view name) {
  // Size 1 is the lone opening brace, so the first key gets no comma. A repeated key is written
  // again, not replaced.
  if (body_.size() > 1) body_ += ',';
  append_json_string(body_, name);
  body_ += ':';
}

Object& Object::text(std::string_view key_name, std::string_view cp1252) {
  return utf8(key_name, text::utf8_from_1252(text::trim_right(cp1252)));
}

Object& Object::utf8(std::string_view key_name, std::string_view value) {
  key(key_name);
  append_json_string(body_, text::trim_right(value));
  return *this;
}

Object& Object::boolean(std::string_view key_name, bool value) {
  key(key_name);
  body_ += value ? "true" : "false";
  return *this;
}

Object& Object::number(std::string_view key_name, std::int64_t value) {
  key(key_name);
  body_ += std::to_string(value);
  return *this;
}

Object& Object::null(std::string_view key_name) {
  key(key_name);
  body_ += "null";
  return *this;
}

Object& Object::object(std::string_view key_name, const Object& value) {
  key(key_name);
  // finished() returns a closed copy, so the nested object itself stays open and can still take
  // fields.
  body_ += value.finished();
  return *this;
}

const std::string& Object::json() const {
  return body_;
}

std::string Object::finished() const {
  return body_ + '}';
}

}  // namespace kmp27::journal
