// The report's fields bound to the run's live variables: references the engine reads each time it
// prints the detail band, never copies.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "check_run/working_record.h"
#include "dk71/globals.h"
#include "dk71/records.h"
#include "layout/report_definition.h"

namespace kmp27::layout {

// A read-only view of a fixed text field: STRING (exactly `width` bytes) or CSTRING (zero terminated).
struct TextRef {
  const char* data;
  std::size_t width;
  bool terminated;

  template <std::size_t N, bool Terminated>
  explicit TextRef(const text::Field<N, Terminated>& field)
      : data(field.data()), width(N), terminated(Terminated) {}

  std::string_view view() const;
};

using Reference = std::variant<TextRef, const double*>;

// Where the bound variables live for the whole time the report is open.
struct BindingSources {
  const check_run::WorkingRecord& loc;
  const check_run::CheckFields& check;
  const dk71::MBCRecord& mbc;
  const dk71::PRORecord& pro;
  const dk71::Globals& glo;
};

// Throws std::out_of_range for an array entry outside the array.
Reference resolve(const Binding& binding, const BindingSources& sources);

// The group key first, then each field's variable in the order of the controls.
std::vector<Reference> report_references(const ReportDefinition& report, const BindingSources& sources);

}  // namespace kmp27::layout
