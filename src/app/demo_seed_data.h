// The demo company as plain data: its banks and accounts, chart of accounts, suppliers, payment
// forms and the movements of every case the check run handles.
#pragma once

#include <cstdint>

namespace kmp27::app::demo {

// Holds constant tables that refer to one another by code or by index, with nothing here to check
// the links. A movement names its account by position in kAccounts, its third party by supplier
// code and its payment form by form code; accounts and suppliers name a bank by code. Some codes
// have no match, and that is the case they stand for: supplier bank 9999, third party 999999999
// and payment form CHEQUE-VIEJO must stay out of the tables they point to.
inline constexpr const char* kCompany = "01";

struct Bank {
  const char* code;
  const char* name;
};
inline constexpr Bank kBanks[] = {{"0001", "BANCO ANDINO DE COLOMBIA"},
                                  {"0002", "BANCO DE LA SABANA S.A."},
                                  {"0007", "CAJA POPULAR DEL CAFÉ"},
                                  {"0013", "CORPORACIÓN FINANCIERA DEL MAGDALENA MEDIO"}};

struct Account {
  const char* bank;
  const char* key2;
  const char* number;
  std::int64_t next_check;
};
// Movements point here by position, so a new account belongs at the end: one inserted earlier
// would shift the movements after it to another account without any error.
inline constexpr Account kAccounts[] = {{"0001", "CTE", "110-123456-78", 1001},
                                        {"0001", "AHO", "110-987654-32", 5001},
                                        {"0002", "CTE", "230-00045-6", 120},
                                        {"0007", "CTE", "007-555-0001", 45871}};

struct ChartAccount {
  const char* code;
  const char* description;
};
// The number of entries sets the cycle of lines_of(): 14 here and one slot for the account outside
// make it repeat every 15 lines. The 20-digit code begins with the 8 digits of kBankLedger, so a
// comparison by prefix would confuse the two.
inline constexpr ChartAccount kChart[] = {
    {"22050101", "PROVEEDORES NACIONALES"},
    {"23352501", "HONORARIOS POR PAGAR"},
    {"23654001", "RETENCIÓN EN LA FUENTE — COMPRAS"},
    {"23680101", "RETENCIÓN DE ICA"},
    {"24080101", "IVA DESCONTABLE"},
    {"14200501", "ANTICIPOS A PROVEEDORES NACIONALES"},
    {"51100501", "ASESORÍA JURÍDICA"},
    {"51350501", "SERVICIOS PÚBLICOS — ENERGÍA"},
    {"51452501", "MANTENIMIENTO DE EQUIPO DE CÓMPUTO"},
    {"51950501", "GASTOS DE REPRESENTACIÓN Y RELACIONES PÚBLICAS"},
    {"52050601", "SUELDOS Y SALARIOS"},
    {"53050501", "GASTOS BANCARIOS Y COMISIONES"},
    {"11100501000000000001", "SUBCUENTA DE CAJA MENOR — AÑO 2024"},
    {"11100501", "BANCO ANDINO CTA. CORRIENTE"},
};
// This code is also in kChart, so the credit line has a description there; kUnchartedAccount must
// match no entry.
inline constexpr const char* kBankLedger = "11100501";
inline constexpr const char* kUnchartedAccount = "99999999";

struct Supplier {
  const char* code;
  const char* name;
  const char* nit;
  const char* account;
  const char* bank;
};
// The code is the nit without its dots and check digit: 800.123.456-7 gives 800123456.
inline constexpr Supplier kSuppliers[] = {
    {"800123456", "PEÑALOSA & CÍA. S.A.S.", "800.123.456-7", "0012-3456-78", "0002"},
    {"79456123", "JOSÉ NÚÑEZ ARAÑA", "79.456.123", "", "0001"},
    {"900555111", "DISTRIBUIDORA EL ÁGUILA LTDA.", "900.555.111-2", "4455-6677", "9999"},
    {"830777888", "SERVICIOS TÉCNICOS DEL PACÍFICO S.A.", "830.777.888-1", "778-99001-2", "0013"},
    {"52111222", "MARÍA FERNANDA GÜIZA OCAÑA", "52.111.222", "0007-1234", "0007"},
    {"860000001", "CONSTRUCCIONES Y MONTAJES DEL NORTE DE SANTANDER Y ARAUCA S.A.S.", "860.000.001-5", "",
     ""},
};

struct PaymentForm {
  const char* code;
  const char* kind;
};
// Case and blanks in kind matter: trimming " T" or raising "t" would turn both cases into a plain
// T.
inline constexpr PaymentForm kPaymentForms[] = {
    {"TRANSF", "T"},     {"EFECTIVO", "O"}, {"INVERSION", "I"},     {"TARJETA", "M"},
    {"TRANSF-MIN", "t"}, {"OTRA", "X"},     {"TRANSF-BLANCO", " T"}};

// The key needs at least four characters, because movement_row() cuts its number from the end.
// Taken as the count of lines_of(), a lines value of 24 gives 23 debits and one credit.
struct Movement {
  const char* key;
  int account;  // index in kAccounts
  const char* check_number;
  const char* third_party;
  const char* date;  // empty: no date
  double value;
  const char* other_payee_flag;
  const char* other_payee;
  const char* observations;
  const char* voucher_number;
  const char* payment_form;
  int lines;
};
// The check number 000457 of CE-0010 lies below its account's next_check of 1001, so numbers
// counted up from there do not meet it.
inline constexpr Movement kMovements[] = {
    {"CE-0001", 0, "", "800123456", "2024-03-15", 1250000.00, "", "",
     "Pago factura FE-1021\r\nHonorarios de marzo", "", "TRANSF", 3},
    {"CE-0002", 0, "", "79456123", "2024-03-18", 12.5, "", "", "", "", "EFECTIVO", 0},
    {"CE-0003", 2, "", "830777888", "2024-04-01", 987654321.99, "", "",
     "Línea 1: compra de equipos\r\nLínea 2: según contrato 45-2024\r\nLínea 3\r\nLínea 4\r\nLínea 5\r\n"
     "Línea 6\r\nLínea 7\r\nLínea 8\r\nLínea 9\r\nLínea 10\r\nLínea 11 (no se imprime)\r\nLínea 12",
     "", "INVERSION", 24},
    {"CE-0004", 3, "", "52111222", "2024-04-30", 45678.9, "", "", "Treinta líneas contables", "", "TARJETA",
     30},
    {"CE-0005", 0, "", "800123456", "2024-05-02", 0.5, "1", "ANA LUCÍA PÉREZ (APODERADA)",
     "Pago a otro beneficiario\r\nautorizado por carta", "", "TRANSF-MIN", 3},
    {"CE-0006", 0, "", "999999999", "2024-05-03", 350000, "", "", "Tercero inexistente", "", "TRANSF", 2},
    {"CE-0007", 1, "", "79456123", "2024-05-04", 78000, "", "", "Forma de pago desconocida", "",
     "CHEQUE-VIEJO", 2},
    {"CE-0008", 1, "", "900555111", "2024-05-05", 1500, "", "", "Forma de pago de tipo X", "", "OTRA", 2},
    {"CE-0009", 2, "", "830777888", "2024-05-06", 2500, "", "", "Tipo con blanco inicial", "",
     "TRANSF-BLANCO", 2},
    {"CE-0010", 0, "000457", "900555111", "2024-05-07", 2000000, "", "", "Ya tiene cheque", "", "TRANSF", 3},
    {"CE-0011", 3, "", "860000001", "2024-05-08", 100, "", "", "Ya tiene comprobante", "000123", "EFECTIVO",
     3},
    {"CE-0012", 1, "", "79456123", "", 21000, "", "", "Sin fecha", "", "TRANSF", 3},
};

}  // namespace kmp27::app::demo
