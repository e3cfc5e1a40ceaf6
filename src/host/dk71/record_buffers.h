// This thread's record buffers, one per table, reached generically by table.
#pragma once

#include <array>
#include <vector>

#include "dk71/dictionary.h"
#include "dk71/records.h"

namespace kmp27::dk71 {

struct ThreadRecords {
  BCORecord bco;
  MBCRecord mbc;
  MBCDRecord mbcd;
  GCSSRecord gcss;
  FPFRecord fpf;
  CPBRecord cpb;
  PRORecord pro;
  BCTRecord bct;
  std::array<KeyOnlyRecord, 9> key_only;  // CIG, CIGD, IPF, TDR, WDUM, CUE, CIGH, EPR, BCU
};

ThreadRecords& thread_records();

// Calls `f` with this thread's record buffer of the table.
template <typename F>
decltype(auto) with_record(Table table, F&& f) {
  ThreadRecords& r = thread_records();
  switch (table) {
    case Table::BCO:
      return f(r.bco);
    case Table::MBC:
      return f(r.mbc);
    case Table::MBCD:
      return f(r.mbcd);
    case Table::GCSS:
      return f(r.gcss);
    case Table::FPF:
      return f(r.fpf);
    case Table::CPB:
      return f(r.cpb);
    case Table::PRO:
      return f(r.pro);
    case Table::BCT:
      return f(r.bct);
    case Table::CIG:
      return f(r.key_only[0]);
    case Table::CIGD:
      return f(r.key_only[1]);
    case Table::IPF:
      return f(r.key_only[2]);
    case Table::TDR:
      return f(r.key_only[3]);
    case Table::WDUM:
      return f(r.key_only[4]);
    case Table::CUE:
      return f(r.key_only[5]);
    case Table::CIGH:
      return f(r.key_only[6]);
    case Table::EPR:
      return f(r.key_only[7]);
    case Table::BCU:
      break;
  }
  return f(r.key_only[8]);
}

// The columns of this thread's buffer of the table, pointing into it.
std::vector<ColumnRef> record_columns(Table table);

}  // namespace kmp27::dk71
