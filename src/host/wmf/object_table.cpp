/*
 * Keeps created objects in numbered slots and hands freed numbers out again, lowest first:
 * delete_object empties a slot and puts its index on the free heap, from which add_object takes
 * before it lets the table grow.
 */
#include "object_table.h"

#include <algorithm>
#include <functional>

namespace kmp27::wmf {

std::optional<GdiObject> created_object(const RecordBody& body) {
  if (const auto* f = std::get_if<CreateFontIndirect>(&body)) return f->font;
  if (const auto* p = std::get_if<CreatePenIndirect>(&body)) return p->pen;
  if (const auto* b = std::get_if<CreateBrushIndirect>(&body)) return b->brush;
  if (const auto* o = std::get_if<CreateOtherObject>(&body)) return *o;
  return std::nullopt;
}

int add_object(ObjectTable& table, GdiObject object) {
  if (table.free.empty()) {
    table.entries.emplace_back(std::move(object));
    return static_cast<int>(table.entries.size() - 1);
  }
  std::pop_heap(table.free.begin(), table.free.end(), std::greater<>());
  const int index = table.free.back();
  table.free.pop_back();
  table.entries[index] = std::move(object);
  return index;
}

// The pointer holds only until the table next changes, as growing may move the entries.
const GdiObject* object_at(const ObjectTable& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.entries.size() || !table.entries[index])
    return nullptr;
  return &*table.entries[index];
}

bool delete_object(ObjectTable& table, int index) {
  // This check also keeps an index from entering the free heap twice.
  if (object_at(table, index) == nullptr) return false;
  table.entries[index].reset();
  table.free.push_back(index);
  std::push_heap(table.free.begin(), table.free.end(), std::greater<>());
  return true;
}

}  // namespace kmp27::wmf
