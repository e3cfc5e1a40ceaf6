/*
 * Derives a folder from the database URL's kind and, for SQLite, from its path.
 */
#include "database_url.h"

#include "db/connect.h"
#include "db/connection.h"

namespace kmp27::app {

std::filesystem::path logo_folder(const std::string& url) {
  if (dk71::database_kind(url) != dk71::DatabaseKind::SQLite) return std::filesystem::current_path();
  // Drops the seven characters of the prefix: "sqlite:data/k.db" run from /srv gives /srv/data, as
  // does the bare "data/k.db".
  const std::string path = url.starts_with("sqlite:") ? url.substr(7) : url;
  return std::filesystem::absolute(path).parent_path();
}

}  // namespace kmp27::app
