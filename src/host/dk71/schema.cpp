/*
 * Describes the tables as constant data and writes from it the SQL that brings a database up to
 * that description. make_schema() opens the write transaction and takes the turn, then
 * bring_up_schema() asks schema_found() which version is recorded before it changes anything.
 * Tables come first, then the columns older tables lack, then the indexes and triggers that name
 * those columns, and the version last. Each step returns the first error it meets, so a failed
 * step is never followed by the recording of the version.
 */
#include "dk71/schema.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "dk71/database.h"

#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

using enum ColumnType;

// Names are written in upper case because bring_up_schema() looks them up among catalogue names it
// has upper-cased. A name in lower case would look missing on each run, and the ALTER TABLE would
// then fail on a column already there.
constexpr ColumnDef kMBC[] = {{"CNSMBC", Text},       {"BANCO", Text},         {"CTA_LLAVE2", Text},
                              {"CTA_BCO", Text},      {"N_CHEQUE", Text},      {"TERCERO", Text},
                              {"FECHA", Date},        {"VALOR", Real},         {"OTRO_BENEF", Text},
                              {"BENEFICIARIO", Text}, {"OBSERVACIONES", Text}, {"N_CBTE", Text},
                              {"FORMA_PAGO", Text},   {"CBTE_TIPO", Text},     {"CBTE_NUM", Text},
                              {"COMPANIA", Text},     {"ESTADO", Text}};
constexpr ColumnDef kMBCD[] = {{"CNSMBC", Text}, {"ITEM", Integer}, {"DOCUMENTO", Text}, {"CUENTA", Text},
                               {"VALOR", Real},  {"TIPO", Text},    {"CCOSTO", Text}};
constexpr ColumnDef kBCO[] = {{"CODIGO", Text}, {"NOMBRE", Text}};
constexpr ColumnDef kBCT[] = {
    {"BANCO", Text}, {"CTA_LLAVE2", Text}, {"CUENTA", Text}, {"CONSECUTIVO", Integer}};
constexpr ColumnDef kCPB[] = {{"CUENTA", Text}, {"DESCRIPCION", Text}};
constexpr ColumnDef kFPF[] = {{"CODIGO", Text}, {"TIPO", Text}};
constexpr ColumnDef kPRO[] = {
    {"CODIGO", Text}, {"NOMBRE", Text}, {"NIT", Text}, {"CUENTA_BCO", Text}, {"BANCO", Text}};
constexpr ColumnDef kGCSS[] = {{"PREFIJO", Text}, {"CONSECUTIVO", Integer}};
constexpr ColumnDef kPERMISOS[] = {{"USUARIO", Text}, {"APLICACION", Text}, {"PROCESO", Text}};
constexpr ColumnDef kVSV[] = {{"CLAVE", Text}, {"VALOR", Text}, {"DESCRIPCION", Text}, {"TIPO", Text}};
// Shared by the tables of which the schema describes nothing beyond their key.
constexpr ColumnDef kCodeOnly[] = {{"CODIGO", Text}};
// The check register: one row per check number of an account, with what the check said when it
// was printed (amount, payee, date), who changed its state last (the user acting, and the one the
// system authenticated, who may act for another) and when, and why.
constexpr ColumnDef kRCH[] = {
    {"BANCO", Text},    {"CTA_LLAVE2", Text}, {"CUENTA", Text},       {"NUMERO", Integer}, {"ESTADO", Text},
    {"CNSMBC", Text},   {"VALOR", Real},      {"BENEFICIARIO", Text}, {"FECHA", Date},     {"USUARIO", Text},
    {"MOMENTO", Text},  {"MOTIVO", Text},     {"REEMPLAZA", Integer}, {"CORRIDA", Text},   {"REVISADO", Text},
    {"HEREDADO", Text}, {"AUTENTICADO", Text}};

// The order of the names in a key is the order of its PRIMARY KEY clause, and so of the index
// behind it: a search by the leading columns can use that index, one by the later columns alone
// cannot.
constexpr std::string_view kMBCKey[] = {"CNSMBC"};
constexpr std::string_view kMBCDKey[] = {"CNSMBC", "ITEM"};
constexpr std::string_view kBCTKey[] = {"BANCO", "CTA_LLAVE2", "CUENTA"};
constexpr std::string_view kCPBKey[] = {"CUENTA"};
constexpr std::string_view kCodeKey[] = {"CODIGO"};
constexpr std::string_view kGCSSKey[] = {"PREFIJO"};
constexpr std::string_view kPERMISOSKey[] = {"USUARIO", "APLICACION", "PROCESO"};
constexpr std::string_view kVSVKey[] = {"CLAVE"};
constexpr std::string_view kRCHKey[] = {"BANCO", "CTA_LLAVE2", "CUENTA", "NUMERO"};

// Each entry only points at the arrays above, which therefore have to be constants of static
// storage. The size is written out: a table more than 20 does not compile, but one fewer would
// leave an entry with an empty name, for which bring_up_schema() would write a CREATE TABLE
// without a name. Raise or lower the number together with the list.
constexpr std::array<TableDef, 20> kTables = {{
    {"BCO", kBCO, kCodeKey},      {"MBC", kMBC, kMBCKey},        {"MBCD", kMBCD, kMBCDKey},
    {"CIG", kCodeOnly, kCodeKey}, {"CIGD", kCodeOnly, kCodeKey}, {"IPF", kCodeOnly, kCodeKey},
    {"GCSS", kGCSS, kGCSSKey},    {"TDR", kCodeOnly, kCodeKey},  {"WDUM", kCodeOnly, kCodeKey},
    {"CUE", kCodeOnly, kCodeKey}, {"FPF", kFPF, kCodeKey},       {"CIGH", kCodeOnly, kCodeKey},
    {"CPB", kCPB, kCPBKey},       {"PRO", kPRO, kCodeKey},       {"EPR", kCodeOnly, kCodeKey},
    {"BCT", kBCT, kBCTKey},       {"BCU", kCodeOnly, kCodeKey},  {"PERMISOS", kPERMISOS, kPERMISOSKey},
    {"VSV", kVSV, kVSVKey},       {"RCH", kRCH, kRCHKey},
}};

}  // namespace

std::span<const TableDef> schema_tables() {
  return kTables;
}

std::span<const std::string_view> schema_table_names() {
  // Built once, on the first call, and not changed afterwards, so the returned span stays valid
  // until the program ends. connect_options() relies on that when it puts the span in the options
  // it returns.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const TableDef& table : kTables) all.push_back(table.name);
    return all;
  }();
  return names;
}

// The pointer is into kTables, so callers may keep it and must not free it.
const TableDef* find_table_def(std::string_view name) {
  const auto it =
      std::find_if(kTables.begin(), kTables.end(), [&](const TableDef& t) { return t.name == name; });
  return it == kTables.end() ? nullptr : &*it;
}

// Compares exactly, so the column has to come in upper case like the key arrays.
bool is_key_column(const TableDef& table, std::string_view column) {
  return std::find(table.primary_key.begin(), table.primary_key.end(), column) != table.primary_key.end();
}

// Every step can be repeated on a database that already has its result, since the statements
// written here ask IF NOT EXISTS and columns are compared before they are added. No transaction is
// opened here: a caller without one could be left with half the changes after an error.
DbError bring_up_schema(Connection& connection) {
  const Catalogue& catalogue = connection.catalogue();
  std::vector<std::string> missing;
  std::optional<std::string> recorded;
  if (DbError error = schema_found(connection, missing, recorded); !error.ok()) return error;
  // The refusal has to come before the first CREATE, so that a database this program does not
  // understand is left as it was. A recorded text such as "2x" yields no number and is refused
  // like a higher version; no recorded version at all lets the work go on.
  if (recorded) {
    const std::optional<int> version = schema_version_number(*recorded);
    if (!version || *version > kSchemaVersion)
      return {.message = *recorded, .code = std::string(kNewerSchemaCode)};
  }
  const auto run = [&](const std::string& sql) { return execute(connection, sql); };
  // For BCO the text becomes CREATE TABLE IF NOT EXISTS BCO (CODIGO type, NOMBRE type, PRIMARY KEY
  // (CODIGO)). Every column can end in a comma because the key clause always follows it. The type
  // words come from the connection's catalogue, which is what makes the same loop serve each
  // backend.
  for (const TableDef& table : schema_tables()) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (";
    for (const ColumnDef& column : table.columns)
      sql += std::string(column.name) + " " + std::string(catalogue.column_type(column.type)) + ", ";
    sql += "PRIMARY KEY (";
    for (std::size_t k = 0; k < table.primary_key.size(); ++k) {
      if (k > 0) sql += ", ";
      sql += table.primary_key[k];
    }
    sql += "))";
    if (DbError error = run(sql); !error.ok()) return error;
  }
  // IF NOT EXISTS leaves an existing table untouched, however few columns it has, so a second pass
  // compares the columns one by one. A table created just above has them all and gets no ALTER.
  for (const TableDef& table : schema_tables()) {
    std::vector<std::vector<Value>> rows;
    const Value name[] = {std::string(table.name)};
    if (DbError error = query_rows(connection, catalogue.column_names, name, rows); !error.ok()) return error;
    std::set<std::string> present;
    // PostgreSQL folds unquoted names to lower case, so "cnsmbc" from its catalogue has to match
    // CNSMBC in the description.
    for (const auto& row : rows) present.insert(text::upper_1252(value_text(row.at(0))));
    for (const ColumnDef& column : table.columns)
      if (!present.contains(std::string(column.name)))
        if (DbError error =
                run("ALTER TABLE " + std::string(table.name) + " ADD COLUMN " + std::string(column.name) +
                    " " + std::string(catalogue.column_type(column.type)));
            !error.ok())
          return error;
  }
  // These run after the columns are added because an index may name a column that an older table
  // has only just received; made earlier, it would fail on such a database.
  for (const char* sql : {
           "CREATE INDEX IF NOT EXISTS MBC_COMPANIA_ESTADO ON MBC (COMPANIA, ESTADO)",
           // The register is searched by movement (the number a new check replaces), and for the
           // checks still to be confirmed, which a run's deliveries take from those it took.
           "CREATE INDEX IF NOT EXISTS RCH_CNSMBC ON RCH (CNSMBC)",
           "CREATE INDEX IF NOT EXISTS RCH_REVISION ON RCH (REVISADO, ESTADO, CORRIDA)",
           // A movement's last check on its account, which the desk lists beside every movement.
           "CREATE INDEX IF NOT EXISTS RCH_MOVIMIENTO ON RCH (CNSMBC, BANCO, CTA_LLAVE2, CUENTA, NUMERO)",
           // The check that replaced a number, which every listing of the register shows beside it;
           // only replacing checks, as the listings' join asks, so that PostgreSQL looks each one up
           // rather than scanning the table.
           "CREATE INDEX IF NOT EXISTS RCH_REEMPLAZO ON RCH (BANCO, CTA_LLAVE2, CUENTA, REEMPLAZA) "
           "WHERE REEMPLAZA <> 0",
           // An account's checks by the day their state was recorded: its positive-pay file of a period.
           "CREATE INDEX IF NOT EXISTS RCH_MOMENTO ON RCH (BANCO, CTA_LLAVE2, CUENTA, MOMENTO)",
       })
    if (DbError error = run(sql); !error.ok()) return error;
  // What the desks show: a change of any of these reaches every desk at once.
  for (const std::string_view table : {"MBC", "RCH", "BCT"})
    for (const std::string& sql : catalogue.change_notice(table, kChangeChannel))
      if (DbError error = run(sql); !error.ok()) return error;
  for (const std::string& sql : catalogue.register_guard())
    if (DbError error = run(sql); !error.ok()) return error;
  // An equal version saves the write. A lower one, or none, is replaced here, after everything it
  // stands for has succeeded.
  if (recorded && schema_version_number(*recorded) == kSchemaVersion) return {};
  return set_setting(connection, kSchemaVersionKey, std::to_string(kSchemaVersion),
                     "Versión del esquema de la base de datos de KMP27", "Numerica");
}

DbError make_schema(Connection& connection) {
  return in_write_transaction(connection, [&] {
    // The turn is taken inside the transaction and before bring_up_schema() reads the catalogue,
    // so that of two programs starting together the second sees the tables the first made. An
    // empty statement means the backend has nothing to run for this.
    const std::string_view turn = connection.catalogue().schema_turn;
    if (!turn.empty())
      if (DbError error = execute(connection, turn); !error.ok()) return error;
    return bring_up_schema(connection);
  });
}

DbError schema_found(Connection& connection, std::vector<std::string>& missing,
                     std::optional<std::string>& version) {
  version.reset();
  if (DbError error = missing_from(connection, missing); !error.ok()) return error;
  // Without VSV the SELECT below would fail, so an empty or very old database is reported as
  // having no version, with no error. The caller still gets the list of missing tables.
  if (std::find(missing.begin(), missing.end(), "VSV") != missing.end()) return {};
  std::vector<std::vector<Value>> rows;
  const Value key[] = {std::string(kSchemaVersionKey)};
  if (DbError error = query_rows(connection, "SELECT VALOR FROM VSV WHERE CLAVE = ?", key, rows); !error.ok())
    return error;
  // Trailing blanks are dropped because schema_version_number() accepts nothing after the digits:
  // "3 " would otherwise count as no number and the database would be refused.
  if (!rows.empty()) version = std::string(text::trim_right(value_text(rows.front().at(0))));
  return {};
}

DbError missing_from(Connection& connection, std::vector<std::string>& missing) {
  return missing_tables(connection, schema_table_names(), missing);
}

// The whole text must be a decimal number of at least 1 that fits an int. "12" gives 12, while
// "12a" stops before its end, "" and " 12" do not start with a digit, "0" is below 1 and a number
// too long for an int overflows: all of these give nothing.
std::optional<int> schema_version_number(std::string_view recorded) {
  int version = 0;
  const auto [end, failure] = std::from_chars(recorded.data(), recorded.data() + recorded.size(), version);
  if (failure != std::errc() || end != recorded.data() + recorded.size() || version < 1) return std::nullopt;
  return version;
}

DbError set_setting(Connection& connection, std::string_view key, std::string_view value,
                    std::string_view description, std::string_view type) {
  // The order follows the column list of the INSERT. ON CONFLICT needs CLAVE to be unique, which
  // its primary key ensures; when the key exists, value, description and type are all overwritten
  // with the new ones.
  const Value params[] = {std::string(key), std::string(value), std::string(description), std::string(type)};
  return execute(
      connection,
      "INSERT INTO VSV (CLAVE, VALOR, DESCRIPCION, TIPO) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (CLAVE) DO UPDATE SET VALOR = excluded.VALOR, DESCRIPCION = excluded.DESCRIPCION, "
      "TIPO = excluded.TIPO",
      params);
}

}  // namespace kmp27::dk71
