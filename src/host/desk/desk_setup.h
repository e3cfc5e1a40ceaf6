// Who works on which company and database, as the desk's windows show them.
#pragma once

#include <string>
#include <vector>

#include "files/protected_files.h"

namespace kmp27::desk {

struct DeskSetup {
  std::string company;   // MBC.COMPANIA, UTF-8
  std::string user;      // the user code as the register records changes, UTF-8
  std::string database;  // as a message may show it
  // The database's files, which no file the desk writes may be.
  std::vector<files::ProtectedFile> untouchable{};
};

}  // namespace kmp27::desk
