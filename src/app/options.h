// The kmp27 command line as plain data, and its parser. Parsing reads no file and no database:
// what needs them (keys file, company, schema) is checked when the command runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "check_register/register_listing.h"
#include "frontend/console_front_end.h"
#include "frontend/device_options.h"
#include "frontend/front_end.h"

namespace kmp27::app {

// One value of the user's settings file, with the line it stands on for its refusal.
struct UserSetting {
  std::string value;  // UTF-8, as written less the blanks around it
  int line = 0;
};

// The user's settings file: the defaults of the options of the same names (db, company, user, app,
// printer), under the options and the environment.
struct UserSettings {
  std::string path;                           // the file, as its refusals name it
  std::map<std::string, UserSetting> values;  // by key
  std::string error;  // one line, "kmp27: FILE:LINE: ..."; empty when the file is good or absent
};

// What the defaults depend on, read from the process by the program and given by tests.
struct Environment {
  std::optional<std::string> database;   // KMP27_DB
  std::string login;                     // login name of the effective user id
  bool display = false;                  // DISPLAY or WAYLAND_DISPLAY set
  std::optional<std::string> printer{};  // PRINTER
  UserSettings settings{};
};

enum class Ui { Qt, Console };

struct HelpRequest {
  std::string command;  // empty: the program's help
};

// `kmp27 --version`.
struct VersionRequest {};

struct InitDbOptions {
  std::string db;
  bool demo = false;
  bool replace_demo = false;  // the demo company's movements may be replaced
  long movements = 0;         // 0: none added
  std::string login;          // gets the demo permissions
};

// Texts bound for the suite's fields are Windows-1252; paths and the URL stay as given.
struct RunOptions {
  std::string db;
  std::vector<std::string> keys;
  std::optional<std::string> keys_file;
  bool pending = false;
  std::string user;
  // The user was named (--user, the settings file): it must be the one the system authenticated,
  // unless that one may act for others; else the authenticated user acts.
  bool user_named = false;
  std::string app = "TESORERIA";
  std::optional<std::string> company;  // nothing: the only company of the movements
  std::string user_name;
  bool user_name_given = false;  // else the user code acting, once it is known
  bool reprint = false;
  frontend::DeviceOptions device;
  bool cancel_device = false;
  Ui ui = Ui::Console;
  bool ui_given = false;
  std::optional<frontend::PreviewAnswer> preview;
  std::optional<frontend::StopAnswer> on_stop;
  std::optional<frontend::CheckAnswerSpec> confirm;          // how this run's checks printed
  std::optional<frontend::CheckAnswerSpec> confirm_earlier;  // how earlier runs' checks printed
  std::optional<std::string> journal;
  std::chrono::milliseconds lock_timeout{30000};
  // --first-check: the first form's number in the printer by account number (BCT.CUENTA, UTF-8)
  std::map<std::string, std::int64_t> first_checks{};
};

struct RenderOptions {
  std::vector<std::string> pages;
  std::optional<std::string> png_dir;
  std::optional<std::string> pdf_file;
  int dpi = 150;
};

// A printer's calibration: stored (dx and dy given) or shown.
struct CalibrateOptions {
  std::string db;
  std::string printer;  // Windows-1252
  std::optional<int> dx;
  std::optional<int> dy;
  bool show = false;
};

struct AlignOptions {
  std::string db;
  std::string printer;                // Windows-1252
  std::optional<std::string> output;  // print into this file; nothing: on the printer itself
};

// What every command of the check register takes: the database, the run's permission options and
// a journal.
struct RegisterAccess {
  std::string db;
  std::string user;         // Windows-1252
  bool user_named = false;  // as RunOptions::user_named
  std::string app = "TESORERIA";
  std::optional<std::string> journal;
  std::chrono::milliseconds lock_timeout{30000};
};

// kmp27 void NUMBER --account A --reason TEXT
struct VoidOptions {
  RegisterAccess access;
  std::string account;  // the account number the voucher prints (UTF-8)
  std::int64_t number = 0;
  std::string reason;  // UTF-8
};

// kmp27 spoil FROM[-TO] --account A --reason TEXT
struct SpoilOptions {
  RegisterAccess access;
  std::string account;
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::string reason;
};

// kmp27 reissue KEY --reason TEXT
struct ReissueOptions {
  RegisterAccess access;
  std::string key;  // UTF-8, as stored
  std::string reason;
};

// kmp27 confirm --account A (--printed N,... | --spoiled N,...)
struct ConfirmOptions {
  RegisterAccess access;
  std::string account;
  std::vector<std::int64_t> numbers;  // in the order given
  bool printed_well = true;           // --printed; false: --spoiled
};

using check_register::RegisterFormat;

// kmp27 register --account A [--from N] [--to N] [--gaps] [--format table|csv|json]
struct RegisterOptions {
  RegisterAccess access;
  std::string account;
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  bool gaps = false;
  RegisterFormat format = RegisterFormat::Table;
};

// kmp27 positive-pay --account A --from DATE --to DATE [--output FILE]
struct PositivePayOptions {
  RegisterAccess access;
  std::string account;
  std::string from;  // YYYY-MM-DD
  std::string to;
  std::optional<std::string> output;  // nothing: standard output
};

// kmp27 voucher KEY... --output FILE: the complete vouchers of the movements, on plain paper.
struct VoucherOptions {
  RegisterAccess access;
  std::vector<std::string> keys;  // Windows-1252
  std::string output;
};

// kmp27 desk [--db URL] [--user CODE] [--app CODE] [--company CODE]: the run's suite options; the
// user code also stands above "Preparado", as a run's does when no --user-name is given.
struct DeskOptions {
  std::string db;
  std::string user;         // Windows-1252, at most 30 characters
  bool user_named = false;  // as RunOptions::user_named
  std::string app = "TESORERIA";
  std::optional<std::string> company;  // nothing: the only company of the movements
  std::string printer;                 // the settings file's, unless $PRINTER is set (Windows-1252)
  std::string settings_file;           // where the database the desk asks for is remembered
};

using Command =
    std::variant<HelpRequest, VersionRequest, InitDbOptions, RunOptions, RenderOptions, CalibrateOptions,
                 AlignOptions, VoidOptions, SpoilOptions, ReissueOptions, ConfirmOptions, RegisterOptions,
                 PositivePayOptions, VoucherOptions, DeskOptions>;

struct Parsed {
  Command command;
  std::string error;  // one line, "kmp27: ..."; empty when the command line is good
};

// `args` without the program name.
Parsed parse_command_line(const std::vector<std::string>& args, const Environment& environment);

// The text of `kmp27 --help` (empty command) or `kmp27 COMMAND --help`.
std::string help_text(const std::string& command);

}  // namespace kmp27::app
