// What the host program needs beyond the file operations: reaching a database, creating its
// schema, and the host's own queries (permissions, settings, series), each with parameters bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connect.h"
#include "db/db_error.h"

namespace kmp27::dk71 {

// The version of the schema this program makes and reads, recorded in the database as the
// setting KMP27:Esquema (VSV.VALOR). A database with the tables and no version recorded is of
// version 1, the layout from before the version was recorded.
inline constexpr int kSchemaVersion = 3;
inline constexpr std::string_view kSchemaVersionKey = "KMP27:Esquema";
// The code of create_schema's refusal of a database of a newer version.
inline constexpr std::string_view kNewerSchemaCode = "KMP27-ESQUEMA";
// A recorded version as a number; nothing when it is none (not a whole number from 1).
std::optional<int> schema_version_number(std::string_view recorded);

// The PostgreSQL channel on which a transaction that changes movements (MBC), the check register
// (RCH) or an account's counter (BCT) tells every watcher at its commit, with an empty payload:
// the schema's triggers send it, whichever program made the change.
inline constexpr std::string_view kChangeChannel = "kmp27_registro";

// Brings the database of `url` up to this program's schema in one transaction (see
// bring_up_schema): a new database gets every table, an older one what it lacks, its data kept. A
// database of a newer version is refused (the one line of schema_refusal) and left as it was.
DbError create_schema(const std::string& url);

// The one line that refuses a database of another version than this program's (`recorded`, as the
// database holds it; "1" for none), naming both and what to do; empty for this program's version.
std::string schema_refusal(std::string_view url, std::string_view recorded);

// The host's own queries on the database set with set_database(), through this thread's
// connection, which the run then goes on using; texts are Windows-1252.
// Tables of the schema that the database lacks (columns are not checked). Fails when the database
// cannot be reached.
DbError missing_tables(std::vector<std::string>& missing);
// The same, and the schema version the database records (nothing when none is).
DbError schema_state(std::vector<std::string>& missing, std::optional<std::string>& version);
// A PERMISOS row for user, application and process (trailing blanks ignored; the user's letters
// a to z in either case, as dk71/user_rights.h matches users).
DbError has_permission(std::string_view user, std::string_view application, std::string_view process,
                       bool& granted);
// VSV:VALOR of a setting; nothing when there is no row or its VALOR is blank, so that a caller's
// default applies.
DbError read_setting(std::string_view key, std::optional<std::string>& value);
// Sets a setting's VSV row, adding it when there is none.
DbError write_setting(std::string_view key, std::string_view value, std::string_view description,
                      std::string_view type);
// The current value of a series, advanced by one in the same atomic step; nothing for an unknown
// prefix. Waits for other runs up to the lock timeout. Leaves the thread's error state set after a
// failure and clear otherwise.
DbError next_in_series(std::string_view prefix, std::optional<std::int64_t>& value);

// Whether another connection changed the database since this thread's connection last looked
// (Connection::changed_elsewhere on kChangeChannel), told without waiting for the server: true on
// a connection's first look. A connection the server ended is made again first, as the thread holds
// no transaction nor lock when it looks.
DbError database_changed(bool& changed);

// The distinct MBC.COMPANIA values, sorted by their bytes. Texts come without trailing blanks.
DbError movement_companies(std::vector<std::string>& companies);
// Keys of the company's movements whose ESTADO is not "1", sorted by key, as stored (UTF-8, without
// trailing blanks), so that the caller can tell a key the key field cannot hold whole.
DbError pending_movements(std::string_view company, std::vector<std::string>& keys);

}  // namespace kmp27::dk71
