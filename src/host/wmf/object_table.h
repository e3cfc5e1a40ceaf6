// The metafile's object table as every player keeps it: a created object takes the lowest free
// index, SELECTOBJECT and DELETEOBJECT name that index. Each operation costs the logarithm of the
// table's size at most, so a file of many objects plays in time proportional to its length.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "wmf/wmf_records.h"

namespace kmp27::wmf {

using GdiObject = std::variant<LogFont, LogPen, LogBrush, CreateOtherObject>;

struct ObjectTable {
  std::vector<std::optional<GdiObject>> entries;
  std::vector<int> free;  // the indices below entries.size() that hold no object, as a min-heap
};

// The object a CREATE record makes, or nothing for a record that creates none.
std::optional<GdiObject> created_object(const RecordBody& body);

// Returns the index the object took.
int add_object(ObjectTable& table, GdiObject object);
// Nothing when the index is free or outside the table.
const GdiObject* object_at(const ObjectTable& table, int index);
// False when the index held no object.
bool delete_object(ObjectTable& table, int index);

}  // namespace kmp27::wmf
