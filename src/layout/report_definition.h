// The check and voucher report as plain data (report/report_definition.h), and what each of its
// field indices shows: the variable, and for an array the entry. The check run binds every index
// to where that variable lives.
#pragma once

#include <cstddef>
#include <vector>

#include "report/report_definition.h"

namespace kmp27::layout {

// The variables the report prints, and the group key.
enum class Variable {
  MBC_CNSMBC,
  VLRNET,
  RPT_ANOPAG,
  RPT_MESPAG,
  RPT_DIAPAG,
  LINMNT1,
  LINMNT2,
  LOC_RAZONSOCIAL,
  LOC_DSC_FPF,
  PRO_NIT,
  LOC_BENEFICIARIO,
  LOC_BCO_DESCRIPCION,
  MBC_CTA_BCO,
  LOC_DOCUMENTO,
  MBC_N_CHEQUE,
  LOC_CUENTA_PRO,
  LOC_CBTE_CNT,
  LOC_CUENTA,
  LOC_VR_CUENTA,
  LOC_TIPO,
  LOC_DCS_FCT,
  LOC_CCOSTO,
  LOC_OBSERVACIONES,
  GLO_USUARIO,
  LOC_ANEXO,
};

struct Binding {
  Variable variable;
  std::size_t entry = 0;  // for an array, the entry counted from 1; 0 for a single variable
  friend bool operator==(const Binding&, const Binding&) = default;
};

// The payee's two lines: on the check, and beside "Beneficiario:" on the voucher.
inline constexpr int kCheckPayeeControl = 8;
inline constexpr int kVoucherPayeeControl = 42;

// Built on the first call; the same object afterwards.
const report::ReportDefinition& check_report();

// What each field index of check_report() shows, by index: the group key's first, then each
// variable in the order of the first control that shows it.
const std::vector<Binding>& check_report_fields();

}  // namespace kmp27::layout
