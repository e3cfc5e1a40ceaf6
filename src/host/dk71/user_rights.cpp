/*
 * Maps each right to its process code and Spanish name, puts user names in a form that can be
 * compared, and says who is acting. The user can come from the database session, asked for on the
 * thread's connection, or from a name set for the whole process.
 */
#include "dk71/user_rights.h"

#include <array>
#include <mutex>

#include "db/catalogue.h"
#include "db/connection.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

struct RightRow {
  Right right;
  std::string_view code;
  std::string_view name;
};

// row_of() uses the enumerator's number as the index, so the rows must stand in the order of
// Right's enumerators. A new right needs its row here and its entry in kAll.
constexpr std::array<RightRow, 7> kRights = {{
    {Right::Print, "KMP27", "imprimir cheques"},
    {Right::Void, "KMP27ANU", "anular cheques"},
    {Right::Spoil, "KMP27DAN", "registrar formularios dañados"},
    {Right::Reissue, "KMP27REE", "reemitir cheques"},
    {Right::Confirm, "KMP27CON", "confirmar cheques tomados"},
    {Right::Calibrate, "KMP27CAL", "calibrar impresoras"},
    {Right::Administer, "KMP27ADM", "actuar en nombre de otro usuario"},
}};

constexpr std::array<Right, 7> kAll = {Right::Print,   Right::Void,      Right::Spoil,     Right::Reissue,
                                       Right::Confirm, Right::Calibrate, Right::Administer};

const RightRow& row_of(Right right) {
  return kRights[static_cast<std::size_t>(right)];
}

// Guards the name below, which all threads share; authenticated_user() therefore returns a copy
// made under the lock.
std::mutex authenticated_mutex;
std::string authenticated;

}  // namespace

std::span<const Right> all_rights() {
  return kAll;
}

std::string_view process_code(Right right) {
  return row_of(right).code;
}

std::string_view right_name(Right right) {
  return row_of(right).name;
}

// Only trailing blanks and the letters a to z are changed, whatever the locale: "ana  " and "ANA"
// give the same key, while ñ and Ñ stay different.
std::string user_key(std::string_view user) {
  std::string key(text::trim_right(user));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

bool same_user(std::string_view a, std::string_view b) {
  return user_key(a) == user_key(b);
}

DbError session_user(std::optional<std::string>& user) {
  user.reset();
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection == nullptr) return shown_failure(error);
  const std::string_view sql = connection->catalogue().session_user;
  // A backend whose catalogue has no such query has no session user: the result is empty and no
  // error.
  if (sql.empty()) return {};
  std::vector<std::vector<Value>> rows;
  error = query_rows(*connection, sql, {}, rows);
  if (error.ok() && !rows.empty()) user = value_text(rows.front().at(0));
  return shown_failure(error);
}

void set_authenticated_user(std::string user) {
  const std::lock_guard lock(authenticated_mutex);
  authenticated = std::move(user);
}

std::string authenticated_user() {
  const std::lock_guard lock(authenticated_mutex);
  return authenticated;
}

}  // namespace kmp27::dk71
