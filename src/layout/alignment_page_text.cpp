/*
 * Holds the fixed Spanish wording for the printer alignment page: field labels looked up by
 * number, and the instruction lines.
 */
#include "layout/alignment_page_text.h"

#include <array>

namespace kmp27::layout {
namespace {

struct FieldName {
  int number;
  std::string_view name;
};
// The numbers have gaps, so they are searched for and not used as indexes.
constexpr std::array kFieldNames = {
    FieldName{3, "Valor en números"},
    FieldName{5, "Año de la fecha"},
    FieldName{6, "Mes de la fecha"},
    FieldName{7, "Día de la fecha"},
    FieldName{8, "Beneficiario (páguese a)"},
    FieldName{10, "Valor en letras, primera línea"},
    FieldName{11, "Valor en letras, segunda línea"},
    FieldName{27, "Forma de pago"},
};

// Some sentences run over two lines, so the order matters. The array's size is explicit and must
// change with the number of lines.
constexpr std::array<std::string_view, 6> kInstructions = {
    "Imprímala en papel blanco, póngala sobre un cheque en blanco y mírelas a contraluz.",
    "Cada recuadro rojo es donde se imprime un texto del cheque; las escuadras marcan las esquinas",
    "del área que ocupan esos textos, y la línea de trazos el borde inferior del cheque.",
    "Las reglas están fijas en el papel, a 1/4 de pulgada del borde: mida con ellas cuánto se corren",
    "las marcas y guarde la corrección (kmp27 calibrate, o Alinear impresora en el escritorio).",
    "La segunda hoja es un cheque de muestra con la calibración: póngalo sobre un formulario.",
};

}  // namespace

std::string_view alignment_field_name(int number) {
  for (const FieldName& field : kFieldNames)
    if (field.number == number) return field.name;
  // A number without a label gives an empty view: 8 finds the payee, 4 finds nothing.
  return {};
}

std::span<const std::string_view> alignment_instructions() {
  // The view refers to a constant with static lifetime, so callers may keep it.
  return kInstructions;
}

}  // namespace kmp27::layout
