// What the suite does before it calls the check run: the database, the selection, the globals and
// the journal, from the run's options.
#pragma once

#include <string>
#include <vector>

#include "frontend/run_request.h"
#include "movement_key.h"
#include "options.h"
#include "text/cp1252.h"

namespace kmp27::app {

// Returns the error line, or nothing once the check run may be called: `request` holds the run's
// database, company, users and selection, and the device its dialog starts from (its front end is
// left as it was), and the journal (when asked for) is open. `left_out` holds a message
// (Windows-1252) for each movement of --pending left out because the key field cannot hold its key
// whole, to be shown before the check run.
std::string prepare_run(const RunOptions& options, frontend::RunRequest& request,
                        std::vector<std::string>& left_out);

// Two of its steps, which the treasury desk takes once at its start: the database of the options
// set as the process's, its schema and its lock side file checked; and the company given, or the
// only one the movements belong to. Each returns the error line, or nothing.
std::string open_run_database(const RunOptions& options);
std::string run_company(const RunOptions& options, std::string& company);

// The keys as stored (UTF-8) that the key field holds whole, in Windows-1252, appended to `keys`;
// for each of the others the message that tells the user it was left out. A key carried in part
// would select another movement, or a movement twice. `keys` is any list with push_back: the
// options' keys, or a run's selection kept compactly.
template <typename Keys>
void carry_keys(const std::vector<std::string>& stored, Keys& keys, std::vector<std::string>& left_out) {
  for (const std::string& key : stored) {
    std::string cp1252;
    if (carried_key(key, cp1252).empty())
      keys.push_back(cp1252);
    else
      left_out.push_back("LLAVE DE MOVIMIENTO NO VALIDA " + text::cp1252_shown(key));
  }
}

}  // namespace kmp27::app
