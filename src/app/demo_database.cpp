/*
 * Fills a database with the demo company through one demo::Batch. The batch keeps its first error
 * and skips the statements after it, so the steps follow each other without a check each, and
 * finish() commits or undoes them together. Old movements go first, then the master rows are
 * replaced by key, and movements, rights and settings follow. The logo file is written outside the
 * transaction, so undoing the batch leaves it in place.
 */
#include "demo_database.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_batch.h"
#include "demo_logo_bitmap.h"
#include "demo_rows.h"
#include "demo_seed_data.h"
#include "dk71/user_rights.h"
#include "files/atomic_output.h"

namespace kmp27::app {

using dk71::Value;
namespace fs = std::filesystem;

dk71::DbError write_demo(const std::string& url, const std::string& login, const std::string& logo_dir,
                         bool replace_movements) {
  demo::Batch batch(url);
  const std::vector<Value> company = {std::string(demo::kCompany)};
  const auto existing = batch.rows("SELECT COUNT(*) FROM MBC WHERE COMPANIA = ?", company);
  // COUNT returns a row, so an empty result means the batch has already failed; the zero then
  // passes over the refusal below and finish() reports that first error.
  const std::int64_t movements =
      existing.empty() ? 0 : dk71::value_integer(existing.front().at(0)).value_or(0);
  if (movements > 0 && !replace_movements) {
    // Becomes the batch's error, which makes finish() roll back and return it. This comes before
    // the logo and the deletes, so a refused call changes nothing.
    batch.fail("la compañía " + std::string(demo::kCompany) + " ya tiene " + std::to_string(movements) +
               (movements == 1 ? " movimiento" : " movimientos") +
               "; --replace-demo los reemplaza con los de la demostración");
    return batch.finish();
  }

  std::error_code ec;
  // Made absolute because the path is stored in VSV and must still lead to the file from another
  // working directory: "demo/../x" seen from /srv gives /srv/x/logo.bmp.
  const fs::path logo =
      fs::absolute(fs::path(logo_dir.empty() ? "." : logo_dir) / "logo.bmp", ec).lexically_normal();
  if (batch.ok()) {
    const std::string refusal = files::write_whole(logo.string(), [](files::AtomicOutput& out) {
      out.write(demo::logo_bmp());
      return std::string();
    });
    if (ec || !refusal.empty()) batch.fail("no se puede escribir el logo " + logo.string());
  }

  // The lines are found through their movements' rows, so they must go first; with MBC emptied,
  // the subquery would match nothing and the lines would stay behind.
  batch.run("DELETE FROM MBCD WHERE CNSMBC IN (SELECT CNSMBC FROM MBC WHERE COMPANIA = ?)", company);
  batch.run("DELETE FROM MBC WHERE COMPANIA = ?", company);

  for (const demo::Bank& b : demo::kBanks) batch.replace("BCO", {"CODIGO", "NOMBRE"}, 1, {b.code, b.name});
  // Bank, second key and number together form the key, so equal numbers in two banks stay apart.
  // Replacing a row also sets its CONSECUTIVO back to the demo's next check.
  for (const demo::Account& a : demo::kAccounts)
    batch.replace("BCT", {"BANCO", "CTA_LLAVE2", "CUENTA", "CONSECUTIVO"}, 3,
                  {a.bank, a.key2, a.number, a.next_check});
  for (const demo::ChartAccount& c : demo::kChart)
    batch.replace("CPB", {"CUENTA", "DESCRIPCION"}, 1, {c.code, c.description});
  for (const demo::Supplier& s : demo::kSuppliers)
    batch.replace("PRO", {"CODIGO", "NOMBRE", "NIT", "CUENTA_BCO", "BANCO"}, 1,
                  {s.code, s.name, s.nit, s.account, s.bank});
  for (const demo::PaymentForm& f : demo::kPaymentForms)
    batch.replace("FPF", {"CODIGO", "TIPO"}, 1, {f.code, f.kind});

  const std::string insert_movement = demo::insert_movement_sql();
  const std::string insert_line = demo::insert_line_sql();
  std::size_t first_account = 0;
  for (const demo::Movement& m : demo::kMovements) {
    batch.run(insert_movement,
              demo::movement_row(m.key, demo::kAccounts[m.account], m.check_number, m.third_party, m.date,
                                 m.value, m.other_payee_flag, m.other_payee, m.observations, m.voucher_number,
                                 m.payment_form));
    // The starting account moves on by one with each movement, so that successive movements charge
    // different accounts of the chart.
    std::vector<std::vector<Value>> lines = demo::lines_of(m.key, m.lines, m.value, first_account++);
    // Stored out of item order, as lines edited later are: the query's ORDER BY must sort them.
    std::reverse(lines.begin(), lines.end());
    if (lines.size() > 2) std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    for (const auto& line : lines) batch.run(insert_line, line);
  }

  // Every right, to the login name, to DEMO and, on a server, to the role it authenticated, which is
  // the user its commands check.
  std::vector<std::string> users = {login, "DEMO"};
  // Empty on a database without users of its own. A role that is the login name under same_user is
  // not added twice.
  if (std::optional<std::string> role = batch.session_user(); role && !dk71::same_user(*role, login))
    users.push_back(*role);
  // All three columns are the key here, so each right is deleted and inserted again, and a
  // repeated run leaves one row for each.
  for (const std::string& user : users)
    for (const dk71::Right right : dk71::all_rights())
      batch.replace("PERMISOS", {"USUARIO", "APLICACION", "PROCESO"}, 3,
                    {user, std::string("TESORERIA"), std::string(dk71::process_code(right))});
  batch.replace("GCSS", {"PREFIJO", "CONSECUTIVO"}, 1, {std::string("PCIG"), std::int64_t{1}});
  batch.replace("VSV", {"CLAVE", "VALOR", "DESCRIPCION", "TIPO"}, 1,
                {std::string("RPT:Logo"), logo.string(), std::string("Logo de la Empresa para Reportes"),
                 std::string("Alfanumerica")});
  return batch.finish();
}

}  // namespace kmp27::app
