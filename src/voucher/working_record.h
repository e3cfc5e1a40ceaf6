// The run's working record: the LOC: block that the voucher preparation fills for each movement
// and the report prints from, and the check fields bound to the report.
#pragma once

#include <cstdint>

#include "text/text_field.h"

namespace kmp27::voucher {

using text::Array1;
using text::CString;
using text::String;

inline constexpr std::size_t kAccountingLines = 24;
inline constexpr std::size_t kObservationLines = 10;

// The LOC: block, in declaration order.
struct WorkingRecord {
  CString<201> RAZONSOCIAL;
  String<16> N_CHEQUE;
  double VALOR = 0;
  CString<10040> FILTRADO;
  String<255> UPDATE;
  CString<21> DOCUMENTO;
  Array1<CString<100>, kObservationLines> OBSERVACIONES;
  std::int32_t ENTERS = 0;
  String<255> LOGO;
  String<80> BENEFICIARIO;
  String<100> CUENTA_PRO;
  CString<31> BCO_DESCRIPCION;
  Array1<String<16>, kAccountingLines> CUENTA;
  Array1<String<16>, kAccountingLines> CCOSTO;
  Array1<double, kAccountingLines> VR_CUENTA;
  Array1<CString<3>, kAccountingLines> TIPO;
  Array1<CString<30>, kAccountingLines> DCS_FCT;
  CString<30> DSC_FPF;
  CString<21> CBTE_CNT;
  // Beyond the block: the voucher's mark of the accounting lines its grid has no row for, blank
  // when every line is on the page.
  CString<41> ANEXO;
};

// The RPT: group: year, month and day of the check date, 8 bytes in that order.
struct PaymentDate {
  String<4> ANOPAG;
  String<2> MESPAG;
  String<2> DIAPAG;
};
static_assert(sizeof(PaymentDate) == 8, "the date parts form one 8-byte group");

struct CheckFields {
  PaymentDate RPT;
  String<18> VLRNET;
  String<65> LINMNT1;
  String<65> LINMNT2;
};

// Texts to blanks or empty, numbers to 0: the state at start-up.
void clear(WorkingRecord& loc);
void clear(CheckFields& check);

// The fields that describe one movement's page, cleared before the next movement fills them, so
// nothing printed comes from an earlier movement. N_CHEQUE, VALOR, DOCUMENTO, the statement
// buffers, LOGO and ENTERS keep their values.
void clear_movement_fields(WorkingRecord& loc, CheckFields& check);

}  // namespace kmp27::voucher
