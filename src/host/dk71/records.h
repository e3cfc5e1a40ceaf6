// Record buffers of the tables the check run reads, with the fields and widths it relies on.
// Column names are the field names; `columns()` lets the dictionary fill a buffer by column name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "text/text_field.h"

namespace kmp27::dk71 {

using text::CString;
using text::String;
using text::Text;

// A movement's key, MBC:CNSMBC and the selection's GLO:QGCIG, in Windows-1252 characters: a key
// longer than this would be cut onto another movement's.
inline constexpr std::size_t kMovementKeyWidth = 40;

// A date held as a day number (0: no date); stored in the database as an SQL date.
struct Date {
  std::int32_t day = 0;
};

struct ColumnRef {
  std::string_view name;
  std::variant<text::FieldRef, Text*, std::int32_t*, std::int64_t*, double*, Date*> target;
};

struct MBCRecord {
  CString<kMovementKeyWidth + 1> CNSMBC;
  CString<5> BANCO;
  CString<21> CTA_LLAVE2;
  CString<21> CTA_BCO;
  CString<17> N_CHEQUE;
  CString<21> TERCERO;
  Date FECHA;
  double VALOR = 0;
  CString<2> OTRO_BENEF;
  Text BENEFICIARIO;
  Text OBSERVACIONES;
  Text N_CBTE;
  Text FORMA_PAGO;
  Text CBTE_TIPO;
  Text CBTE_NUM;
  Text COMPANIA;
  Text ESTADO;

  auto columns() {
    return std::array{ColumnRef{"CNSMBC", CNSMBC.ref()},
                      ColumnRef{"BANCO", BANCO.ref()},
                      ColumnRef{"CTA_LLAVE2", CTA_LLAVE2.ref()},
                      ColumnRef{"CTA_BCO", CTA_BCO.ref()},
                      ColumnRef{"N_CHEQUE", N_CHEQUE.ref()},
                      ColumnRef{"TERCERO", TERCERO.ref()},
                      ColumnRef{"FECHA", &FECHA},
                      ColumnRef{"VALOR", &VALOR},
                      ColumnRef{"OTRO_BENEF", OTRO_BENEF.ref()},
                      ColumnRef{"BENEFICIARIO", &BENEFICIARIO},
                      ColumnRef{"OBSERVACIONES", &OBSERVACIONES},
                      ColumnRef{"N_CBTE", &N_CBTE},
                      ColumnRef{"FORMA_PAGO", &FORMA_PAGO},
                      ColumnRef{"CBTE_TIPO", &CBTE_TIPO},
                      ColumnRef{"CBTE_NUM", &CBTE_NUM},
                      ColumnRef{"COMPANIA", &COMPANIA},
                      ColumnRef{"ESTADO", &ESTADO}};
  }
};

struct MBCDRecord {
  CString<kMovementKeyWidth + 1> CNSMBC;
  std::int32_t ITEM = 0;
  Text DOCUMENTO;
  CString<31> CUENTA;
  double VALOR = 0;
  Text TIPO;
  Text CCOSTO;

  auto columns() {
    return std::array{ColumnRef{"CNSMBC", CNSMBC.ref()},  ColumnRef{"ITEM", &ITEM},
                      ColumnRef{"DOCUMENTO", &DOCUMENTO}, ColumnRef{"CUENTA", CUENTA.ref()},
                      ColumnRef{"VALOR", &VALOR},         ColumnRef{"TIPO", &TIPO},
                      ColumnRef{"CCOSTO", &CCOSTO}};
  }
};

struct BCORecord {
  CString<5> CODIGO;
  Text NOMBRE;

  auto columns() { return std::array{ColumnRef{"CODIGO", CODIGO.ref()}, ColumnRef{"NOMBRE", &NOMBRE}}; }
};

struct BCTRecord {
  CString<5> BANCO;
  CString<21> CTA_LLAVE2;
  CString<21> CUENTA;
  std::int32_t CONSECUTIVO = 0;

  auto columns() {
    return std::array{ColumnRef{"BANCO", BANCO.ref()}, ColumnRef{"CTA_LLAVE2", CTA_LLAVE2.ref()},
                      ColumnRef{"CUENTA", CUENTA.ref()}, ColumnRef{"CONSECUTIVO", &CONSECUTIVO}};
  }
};

struct CPBRecord {
  CString<31> CUENTA;
  Text DESCRIPCION;

  auto columns() {
    return std::array{ColumnRef{"CUENTA", CUENTA.ref()}, ColumnRef{"DESCRIPCION", &DESCRIPCION}};
  }
};

struct FPFRecord {
  CString<17> CODIGO;
  Text TIPO;

  auto columns() { return std::array{ColumnRef{"CODIGO", CODIGO.ref()}, ColumnRef{"TIPO", &TIPO}}; }
};

struct PRORecord {
  CString<21> CODIGO;
  Text NOMBRE;
  CString<21> NIT;
  Text CUENTA_BCO;
  Text BANCO;

  auto columns() {
    return std::array{ColumnRef{"CODIGO", CODIGO.ref()}, ColumnRef{"NOMBRE", &NOMBRE},
                      ColumnRef{"NIT", NIT.ref()}, ColumnRef{"CUENTA_BCO", &CUENTA_BCO},
                      ColumnRef{"BANCO", &BANCO}};
  }
};

// The series table of the consecutive generator.
struct GCSSRecord {
  Text PREFIJO;
  std::int64_t CONSECUTIVO = 0;

  auto columns() {
    return std::array{ColumnRef{"PREFIJO", &PREFIJO}, ColumnRef{"CONSECUTIVO", &CONSECUTIVO}};
  }
};

// Tables the run opens but does not read: only their key column.
struct KeyOnlyRecord {
  Text CODIGO;

  auto columns() { return std::array{ColumnRef{"CODIGO", &CODIGO}}; }
};

}  // namespace kmp27::dk71
