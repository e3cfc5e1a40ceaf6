#include "demo_database.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dk71/backend.h"

namespace kmp27::app {
namespace {

using dk71::Value;
namespace fs = std::filesystem;

constexpr const char* kCompany = "01";

// The database work of one call, in one transaction: the first failure stops the rest and undoes
// everything.
class Batch {
 public:
  explicit Batch(const std::string& url) {
    connection_ = dk71::connect(url, {}, error_);
    if (connection_) error_ = connection_->begin_write();
  }

  void run(const std::string& sql, const std::vector<Value>& params = {}) {
    if (error_.ok()) error_ = dk71::execute(*connection_, sql, params);
  }

  // Writes a row in place of the one with the same key, the first `key_columns` columns.
  void replace(const std::string& table, const std::vector<std::string>& columns, std::size_t key_columns,
               const std::vector<Value>& values) {
    std::string where;
    std::string names;
    std::string marks;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k < key_columns) where += (k == 0 ? " WHERE " : " AND ") + columns[k] + " = ?";
      names += (k == 0 ? "" : ", ") + columns[k];
      marks += k == 0 ? "?" : ", ?";
    }
    run("DELETE FROM " + table + where, std::vector<Value>(values.begin(), values.begin() + key_columns));
    run("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", values);
  }

  std::vector<std::vector<Value>> rows(const std::string& sql, const std::vector<Value>& params = {}) {
    std::vector<std::vector<Value>> result;
    if (error_.ok()) error_ = dk71::query_rows(*connection_, sql, params, result);
    return result;
  }

  bool ok() const { return error_.ok(); }

  void fail(std::string message) {
    if (error_.ok()) error_.message = std::move(message);
  }

  dk71::DbError finish() {
    if (connection_) {
      if (error_.ok()) error_ = connection_->commit();
      if (!error_.ok()) connection_->rollback();
    }
    return {error_.message};
  }

 private:
  dk71::DbError error_;
  std::unique_ptr<dk71::Connection> connection_;
};

struct Bank {
  const char* code;
  const char* name;
};
constexpr Bank kBanks[] = {{"0001", "BANCO ANDINO DE COLOMBIA"},
                           {"0002", "BANCO DE LA SABANA S.A."},
                           {"0007", "CAJA POPULAR DEL CAFÉ"},
                           {"0013", "CORPORACIÓN FINANCIERA DEL MAGDALENA MEDIO"}};

struct Account {
  const char* bank;
  const char* key2;
  const char* number;
  std::int64_t next_check;
};
constexpr Account kAccounts[] = {{"0001", "CTE", "110-123456-78", 1001},
                                 {"0001", "AHO", "110-987654-32", 5001},
                                 {"0002", "CTE", "230-00045-6", 120},
                                 {"0007", "CTE", "007-555-0001", 45871}};

struct ChartAccount {
  const char* code;
  const char* description;
};
constexpr ChartAccount kChart[] = {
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
constexpr const char* kBankLedger = "11100501";
constexpr const char* kUnchartedAccount = "99999999";

struct Supplier {
  const char* code;
  const char* name;
  const char* nit;
  const char* account;
  const char* bank;
};
constexpr Supplier kSuppliers[] = {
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
constexpr PaymentForm kPaymentForms[] = {{"TRANSF", "T"},        {"EFECTIVO", "O"},   {"INVERSION", "I"},
                                         {"TARJETA", "M"},       {"TRANSF-MIN", "t"}, {"OTRA", "X"},
                                         {"TRANSF-BLANCO", " T"}};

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
constexpr Movement kMovements[] = {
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

const std::vector<std::string> kMovementColumns = {
    "CNSMBC",     "BANCO",     "CTA_LLAVE2", "CTA_BCO",      "N_CHEQUE",      "TERCERO",
    "FECHA",      "VALOR",     "OTRO_BENEF", "BENEFICIARIO", "OBSERVACIONES", "N_CBTE",
    "FORMA_PAGO", "CBTE_TIPO", "CBTE_NUM",   "COMPANIA",     "ESTADO"};
const std::vector<std::string> kLineColumns = {"CNSMBC", "ITEM", "DOCUMENTO", "CUENTA",
                                               "VALOR",  "TIPO", "CCOSTO"};

std::string insert_sql(const std::string& table, const std::vector<std::string>& columns) {
  std::string names;
  std::string marks;
  for (const std::string& c : columns) {
    names += (names.empty() ? "" : ", ") + c;
    marks += marks.empty() ? "?" : ", ?";
  }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
}

Value date_value(const std::string& date) {
  return date.empty() ? Value{} : Value{date};
}

std::vector<Value> movement_row(const std::string& key, const Account& account,
                                const std::string& check_number, const std::string& third_party,
                                const std::string& date, double value, const std::string& other_payee_flag,
                                const std::string& other_payee, const std::string& observations,
                                const std::string& voucher_number, const std::string& payment_form) {
  return {key,
          account.bank,
          account.key2,
          account.number,
          check_number,
          third_party,
          date_value(date),
          value,
          other_payee_flag,
          other_payee,
          observations,
          voucher_number,
          payment_form,
          std::string("CE"),
          key.substr(key.size() - 4),
          std::string(kCompany),
          std::string()};
}

// Accounting lines whose debits add up to the movement's value, the last line crediting the bank.
std::vector<std::vector<Value>> lines_of(const std::string& key, int count, double value,
                                         std::size_t first_account) {
  std::vector<std::vector<Value>> lines;
  const double share = count > 1 ? value / (count - 1) : value;
  for (int item = 1; item <= count; ++item) {
    const bool bank_line = item == count && count > 1;
    const std::size_t n = (first_account + static_cast<std::size_t>(item)) % (std::size(kChart) + 1);
    const std::string account = bank_line                ? kBankLedger
                                : n == std::size(kChart) ? kUnchartedAccount
                                                         : kChart[n].code;
    const char* cost_centres[] = {"ADM-01", "VTA-02", "", "PRODUCCIÓN-PLANTA-1"};
    lines.push_back({key, std::int64_t{item}, std::string(), account, bank_line ? value : share,
                     std::string(bank_line ? "CR" : "DB"), std::string(cost_centres[item % 4])});
  }
  return lines;
}

// A 24-bit bottom-up BMP: a navy disc in a gold ring beside three navy bars, on cream.
std::string logo_bmp() {
  constexpr int kWidth = 200;
  constexpr int kHeight = 100;
  constexpr int kRow = kWidth * 3;  // already a multiple of 4
  constexpr std::uint32_t kPixels = kRow * kHeight;
  std::string bmp;
  const auto u16 = [&](std::uint32_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  bmp += "BM";
  u32(54 + kPixels);
  u32(0);
  u32(54);
  u32(40);
  u32(kWidth);
  u32(kHeight);
  u16(1);
  u16(24);
  u32(0);
  u32(kPixels);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - 50;
      const int dy = y - 50;
      const int r2 = dx * dx + dy * dy;
      const bool bar = x >= 105 && x < 190 && (y % 25) >= 17 && (y % 25) < 25 && y < 80;
      std::array<unsigned char, 3> rgb = {245, 235, 208};
      if (r2 <= 30 * 30 || bar)
        rgb = {20, 40, 110};
      else if (r2 <= 40 * 40)
        rgb = {212, 160, 23};
      bmp += static_cast<char>(rgb[2]);
      bmp += static_cast<char>(rgb[1]);
      bmp += static_cast<char>(rgb[0]);
    }
  }
  return bmp;
}

}  // namespace

dk71::DbError write_demo(const std::string& url, const std::string& login, const std::string& logo_dir,
                         bool replace_movements) {
  Batch batch(url);
  const std::vector<Value> company = {std::string(kCompany)};
  const auto existing = batch.rows("SELECT COUNT(*) FROM MBC WHERE COMPANIA = ?", company);
  const std::int64_t movements =
      existing.empty() ? 0 : dk71::value_integer(existing.front().at(0)).value_or(0);
  if (movements > 0 && !replace_movements) {
    batch.fail("company " + std::string(kCompany) + " already has " + std::to_string(movements) +
               (movements == 1 ? " movement" : " movements") +
               "; --replace-demo replaces them with the demo's");
    return batch.finish();
  }

  std::error_code ec;
  const fs::path logo =
      fs::absolute(fs::path(logo_dir.empty() ? "." : logo_dir) / "logo.bmp", ec).lexically_normal();
  if (batch.ok()) {
    std::ofstream out(logo, std::ios::binary | std::ios::trunc);
    out << logo_bmp();
    if (ec || !out.flush()) batch.fail("no se puede escribir el logo " + logo.string());
  }

  batch.run("DELETE FROM MBCD WHERE CNSMBC IN (SELECT CNSMBC FROM MBC WHERE COMPANIA = ?)", company);
  batch.run("DELETE FROM MBC WHERE COMPANIA = ?", company);

  for (const Bank& b : kBanks) batch.replace("BCO", {"CODIGO", "NOMBRE"}, 1, {b.code, b.name});
  for (const Account& a : kAccounts)
    batch.replace("BCT", {"BANCO", "CTA_LLAVE2", "CUENTA", "CONSECUTIVO"}, 3,
                  {a.bank, a.key2, a.number, a.next_check});
  for (const ChartAccount& c : kChart)
    batch.replace("CPB", {"CUENTA", "DESCRIPCION"}, 1, {c.code, c.description});
  for (const Supplier& s : kSuppliers)
    batch.replace("PRO", {"CODIGO", "NOMBRE", "NIT", "CUENTA_BCO", "BANCO"}, 1,
                  {s.code, s.name, s.nit, s.account, s.bank});
  for (const PaymentForm& f : kPaymentForms) batch.replace("FPF", {"CODIGO", "TIPO"}, 1, {f.code, f.kind});

  const std::string insert_movement = insert_sql("MBC", kMovementColumns);
  const std::string insert_line = insert_sql("MBCD", kLineColumns);
  std::size_t first_account = 0;
  for (const Movement& m : kMovements) {
    batch.run(insert_movement, movement_row(m.key, kAccounts[m.account], m.check_number, m.third_party,
                                            m.date, m.value, m.other_payee_flag, m.other_payee,
                                            m.observations, m.voucher_number, m.payment_form));
    std::vector<std::vector<Value>> lines = lines_of(m.key, m.lines, m.value, first_account++);
    // Stored out of item order, as lines edited later are: the query's ORDER BY must sort them.
    std::reverse(lines.begin(), lines.end());
    if (lines.size() > 2) std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    for (const auto& line : lines) batch.run(insert_line, line);
  }

  for (const std::string& user : {login, std::string("DEMO")})
    batch.replace("PERMISOS", {"USUARIO", "APLICACION", "PROCESO"}, 3,
                  {user, std::string("TESORERIA"), std::string("KMP27")});
  batch.replace("GCSS", {"PREFIJO", "CONSECUTIVO"}, 1, {std::string("PCIG"), std::int64_t{1}});
  batch.replace("VSV", {"CLAVE", "VALOR", "DESCRIPCION", "TIPO"}, 1,
                {std::string("RPT:Logo"), logo.string(), std::string("Logo de la Empresa para Reportes"),
                 std::string("Alfanumerica")});
  return batch.finish();
}

dk71::DbError add_movements(const std::string& url, long count) {
  if (count < 0) return {"el número de movimientos no puede ser negativo"};
  Batch batch(url);
  const auto last = batch.rows(
      "SELECT MAX(CAST(SUBSTR(CNSMBC, 4) AS INTEGER)) FROM MBC WHERE CNSMBC >= 'GEN' AND CNSMBC < 'GEO'");
  const long first =
      last.empty() ? 1 : static_cast<long>(dk71::value_integer(last.front().at(0)).value_or(0)) + 1;

  std::mt19937 random(static_cast<std::mt19937::result_type>(27 + first));
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::poisson_distribution<int> extra_lines(7.0);
  std::uniform_int_distribution<std::int64_t> cents(1'000'000, 5'000'000'000);
  constexpr const char* kForms[] = {"TRANSF", "EFECTIVO", "INVERSION", "TARJETA", "TRANSF-MIN"};
  constexpr const char* kPayees[] = {"800123456", "79456123", "900555111", "830777888", "52111222"};

  const std::string insert_movement = insert_sql("MBC", kMovementColumns);
  const std::string insert_line = insert_sql("MBCD", kLineColumns);
  for (long n = first; n < first + count; ++n) {
    char key[24];
    std::snprintf(key, sizeof key, "GEN%07ld", n);
    char date[16];
    std::snprintf(date, sizeof date, "2024-%02zu-%02zu", pick(12) + 1, pick(28) + 1);
    const double value = static_cast<double>(cents(random)) / 100.0;
    const std::size_t numbered = pick(20);  // one in ten already carries a check or voucher number
    const std::string check_number = numbered == 0 ? std::to_string(900000 + n) : "";
    const std::string voucher_number = numbered == 1 ? std::to_string(700000 + n) : "";
    batch.run(insert_movement, movement_row(key, kAccounts[pick(std::size(kAccounts))], check_number,
                                            kPayees[pick(std::size(kPayees))], date, value, "", "",
                                            std::string("Pago generado ") + key + "\r\nLote de prueba",
                                            voucher_number, kForms[pick(std::size(kForms))]));
    const int lines = std::min(30, 1 + extra_lines(random));
    for (const auto& line : lines_of(key, lines, value, pick(std::size(kChart))))
      batch.run(insert_line, line);
  }
  return batch.finish();
}

}  // namespace kmp27::app
