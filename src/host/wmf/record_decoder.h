// Internal to the reader: decodes the body of one record from its parameter words.
#pragma once

#include <string>

#include "wmf/wmf_records.h"

namespace kmp27::wmf {

// Sets record.body; a record whose words are too few for what it declares fails, the error
// starting with the record's name ("EXTTEXTOUT text of 20 bytes needs ...").
bool decode_body(Record& record, std::string& error);

}  // namespace kmp27::wmf
