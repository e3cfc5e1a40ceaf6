/*
 * Keeps one set of record buffers per thread; access by table and the named accessors reach the
 * same objects, so a change through one shows in the other.
 */
#include "dk71/record_buffers.h"

#include <array>

namespace kmp27::dk71 {

ThreadRecords& thread_records() {
  thread_local ThreadRecords records;
  return records;
}

std::vector<ColumnRef> record_columns(Table table) {
  return with_record(table, [](auto& record) {
    const auto columns = record.columns();
    return std::vector<ColumnRef>(columns.begin(), columns.end());
  });
}

// Assigns a fresh record in place, so numbers return to 0 and pointers from record_columns still
// lead to this buffer.
void clear(Table table) {
  with_record(table, [](auto& record) { record = std::decay_t<decltype(record)>{}; });
}

MBCRecord& MBC() {
  return thread_records().mbc;
}
MBCDRecord& MBCD() {
  return thread_records().mbcd;
}
BCORecord& BCO() {
  return thread_records().bco;
}
BCTRecord& BCT() {
  return thread_records().bct;
}
CPBRecord& CPB() {
  return thread_records().cpb;
}
FPFRecord& FPF() {
  return thread_records().fpf;
}
PRORecord& PRO() {
  return thread_records().pro;
}

// The enumerator's value is the index, so kNames must keep Table's order; at() throws for a value
// past the end.
std::string_view table_name(Table table) {
  static constexpr std::array<std::string_view, 17> kNames = {"BCO",  "MBC", "MBCD", "CIG", "CIGD", "IPF",
                                                              "GCSS", "TDR", "WDUM", "CUE", "FPF",  "CIGH",
                                                              "CPB",  "PRO", "EPR",  "BCT", "BCU"};
  return kNames.at(static_cast<std::size_t>(table));
}

}  // namespace kmp27::dk71
