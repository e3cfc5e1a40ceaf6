// What a run is asked to do, all of it: the caller states it, and the run reads nothing else of
// the program's.
#pragma once

#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "text/text_list.h"

namespace kmp27::frontend {

struct RunRequest {
  std::string database{};         // as the process's database is set (dk71::set_database)
  std::string company{};          // the company whose movements it prints (GLO:CIAUSR), Windows-1252
  std::string user{};             // the user's code, for the permission and the register (WQN:USUARIO)
  std::string user_name{};        // the user as the report shows (GLO:USUARIO), Windows-1252
  std::string application{};      // the application the permission is asked for (WQN:APLICACION)
  text::TextList keys{};          // the selection: movement keys, Windows-1252, in order
  bool reprint = false;           // a second printing of checks already printed (GLO:STRING99)
  OutputSettings device{};        // the output device the dialog starts from
  FrontEnd* front_end = nullptr;  // the windows the run shows; never null
};

}  // namespace kmp27::frontend
