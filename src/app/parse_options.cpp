/*
 * Turns the words of the command line into one command's options, or into a one-line refusal in
 * Spanish. The entry at the end picks a parser by the first word; that parser builds a table whose
 * readers write straight into its own locals, and one shared loop runs the arguments through the
 * table. Only then does the settings file fill what was not given, followed by the defaults and
 * the rules that tie options to each other. The first refusal found is the one returned, next to
 * options that may be only partly filled. Readers hold references, so a table must not be used
 * after the locals it was built on are gone.
 */
#include <functional>
#include <set>

#include "clock/day_clock.h"
#include "files/standard_output.h"
#include "movement_key.h"
#include "option_values.h"
#include "options.h"
#include "printer/calibration.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

// One option of a command: a flag's reader gets an empty value.
struct Option {
  // A view, not a copy: the tables below give it string literals, which is what lets walk() keep
  // these views in its set of options seen.
  std::string_view name;
  // False for a flag: walk() then refuses "--name=value" and leaves the next argument alone.
  bool takes_value;
  // Stores into a variable of the parser that built the table, so that variable must stay in place
  // until walk() has returned.
  ValueReader read;
  bool repeatable = false;  // each value adds to what the earlier ones gave
};

// The one shape of a refusal: subject "--copies" and reason "debe ser de 1 a 999" give "kmp27:
// --copies: debe ser de 1 a 999".
std::string error_line(std::string_view subject, std::string_view reason) {
  return "kmp27: " + std::string(subject) + ": " + std::string(reason);
}

// Asked only of the argument that follows an option in need of a value. A single dash does not
// count, so "--dx -5" and "--output -" take their values; "--" alone does not count either and
// would be taken as the value.
bool is_option(const std::string& arg) {
  return arg.size() > 2 && arg.starts_with("--");
}

// Asked of the first word and again of the arguments after a command; the tables have no entry for
// these two, so walk() would refuse them as unknown options.
bool is_help(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

// An environment variable set to the empty text counts as not set, so it does not hide the
// settings file's value.
bool is_set(const std::optional<std::string>& variable) {
  return variable && !variable->empty();
}

// Matches the whole name, dashes included; abbreviations are not accepted. The pointer leads into
// the table, so the table must not grow while it is in use.
const Option* option_named(const std::vector<Option>& table, std::string_view name) {
  for (const Option& candidate : table)
    if (candidate.name == name) return &candidate;
  return nullptr;
}

// The settings file's values for the options of the table that were not given, each read as the
// option reads it; the environment's KMP27_DB and PRINTER stand above the file's db and printer.
// Returns the error line, or nothing.
std::string apply_settings(const std::vector<Option>& table, const std::set<std::string_view>& given,
                           const Environment& environment) {
  // Keys without an option in this table are passed over, since one file serves commands with
  // different options: "company" means nothing to init-db and must not make it fail.
  const UserSettings& settings = environment.settings;
  // A broken file is reported only here, after the arguments themselves have passed, so a mistyped
  // option is named first.
  if (!settings.error.empty()) return settings.error;
  for (const auto& [key, setting] : settings.values) {
    const Option* option = option_named(table, "--" + key);
    // `given` holds the table's own names, dashes included, hence the comparison with option->name
    // and not with the key.
    if (option == nullptr || given.contains(option->name)) continue;
    // Skipped without being read, so a bad db or printer in the file does no harm while the
    // variable is set. The variable itself is applied later, by default_database() or by the
    // command's own use of PRINTER.
    if ((key == "db" && is_set(environment.database)) || (key == "printer" && is_set(environment.printer)))
      continue;
    // The same reader as for the option, so limits and conversions agree; only the refusal
    // differs, pointing at the file and line instead of the option.
    if (std::string reason = option->read(setting.value); !reason.empty())
      return "kmp27: " + settings.path + ":" + std::to_string(setting.line) + ": " + key + ": " + reason;
  }
  return {};
}

// Walks the arguments of one command: options through the table (as "--name value" or
// "--name=value"), the others to `positional`; "--" makes every later argument positional. Then
// the settings file fills the options not given, unless `environment` is null (a command that
// reads no settings). Returns the error line, or nothing.
std::string walk(const std::vector<std::string>& args, std::string_view command,
                 const std::vector<Option>& table, const ValueReader& positional,
                 const Environment* environment) {
  // Holds views of the table's names and not of the local `name`, which dies with each turn of the
  // loop.
  std::set<std::string_view> seen;
  bool only_positional = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" is swallowed; a second one reaches `positional` like any other text.
    if (!only_positional && arg == "--") {
      only_positional = true;
    } else if (only_positional || !arg.starts_with("-") || arg == "-") {
      // A lone "-" is positional, and so is anything after "--". The error is returned as it
      // comes, so positional readers must build the whole line with error_line(), unlike option
      // readers, which return just the reason.
      if (std::string error = positional(arg); !error.empty()) return error;
    } else {
      // Splits at the first "=", so the value may hold more of them: "--db=a=b" gives the name
      // "--db" and the value "a=b". Without any, find() gives npos and substr() keeps the whole
      // argument.
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      const Option* option = option_named(table, name);
      if (!option) return error_line(command, "opción desconocida " + name);
      // Checked before the value is looked at: a second "--copies" is refused as repeated whatever
      // follows it. With `repeatable` the insert still records the name, so the settings file will
      // not add to it.
      if (!seen.insert(option->name).second && !option->repeatable)
        return error_line(name, "dada más de una vez");
      std::string value;
      // Tested by position and not by an empty value: "--printer=" passes an empty text on to the
      // reader, which decides whether that is allowed.
      if (equals != std::string::npos) {
        if (!option->takes_value) return error_line(name, "no lleva valor");
        value = arg.substr(equals + 1);
      } else if (option->takes_value) {
        // "--user --pending" is refused as a missing value instead of taking "--pending" as the
        // user. A value that does start with two dashes has to be written as "--user=--x".
        if (i + 1 >= args.size() || is_option(args[i + 1])) return error_line(name, "falta el valor");
        // Moves the loop past the value, which would otherwise be read again as an argument of its
        // own.
        value = args[++i];
      }
      if (std::string reason = option->read(value); !reason.empty()) return error_line(name, reason);
    }
  }
  return environment != nullptr ? apply_settings(table, seen, *environment) : std::string();
}

// A printer that no option named: $PRINTER's, read as --printer reads it. Returns the error line,
// or nothing.
std::string printer_from_environment(std::optional<std::string>& printer, const Environment& environment) {
  // To be called after walk(), which has by then stored the option's printer, or the file's when
  // PRINTER is not set. That gives the order option, PRINTER, file.
  if (printer || !is_set(environment.printer)) return {};
  std::string reason = text_of(printer, 30)(*environment.printer);
  return reason.empty() ? std::string() : error_line("PRINTER", reason);
}

std::string default_database(const Environment& environment) {
  // The last resort is a relative name, so it falls in the directory the program runs in.
  return environment.database && !environment.database->empty() ? *environment.database : "kmp27.sqlite";
}

// Movement keys, in the order given, each checked as the key field holds it.
ValueReader keys_into(std::vector<std::string>& keys) {
  return [&keys](const std::string& arg) -> std::string {
    // The reader appends to the caller's vector. Keys are numbered from 1 for the refusal: with
    // two good keys already stored, the next bad one is "clave 3". Nothing is stored for a bad
    // key.
    std::string cp1252;
    if (std::string reason = movement_key(arg, cp1252); !reason.empty())
      return error_line("clave " + std::to_string(keys.size() + 1), reason);
    keys.push_back(cp1252);
    return {};
  };
}

// The view of the command's name is captured, not copied, so it must outlive the reader; the
// callers pass literals.
ValueReader no_positional(std::string_view command) {
  return [command](const std::string& arg) { return error_line(command, "argumento inesperado " + arg); };
}

// The database goes through an optional first, so that "not given" can be told apart and the
// default applied after walk(). --movements starts at 1, which leaves 0 to mean that the option
// was not given.
Parsed parse_init_db(const std::vector<std::string>& args, const Environment& environment) {
  InitDbOptions options;
  options.login = environment.login;
  std::optional<std::string> db;
  const std::vector<Option> table = {
      {"--db", true, path_of(db)},
      {"--demo", false, flag(options.demo)},
      {"--replace-demo", false, flag(options.replace_demo)},
      {"--movements", true, number_in(options.movements, 1, 100'000'000)},
  };
  std::string error = walk(args, "init-db", table, no_positional("init-db"), &environment);
  if (error.empty() && options.replace_demo && !options.demo) error = "kmp27: --replace-demo necesita --demo";
  options.db = db.value_or(default_database(environment));
  return {options, error};
}

// What the run's options give beyond single values: the font, the selection and the defaults that
// depend on other options.
struct RunExtras {
  // Optionals, because complete_run() has to know whether each option was given: a colour of 0 is
  // a real choice, and an empty user name is not the same as none.
  std::optional<std::string> db, font, user_name;
  std::optional<std::int32_t> font_size, font_color, font_style;
  std::optional<Ui> ui;
};

// Runs only after walk() has succeeded, as it judges combinations of options that must all have
// been read. It returns at the first combination that does not hold, leaving the later fields as
// they were.
std::string complete_run(RunOptions& options, const RunExtras& extras, const Environment& environment) {
  options.db = extras.db.value_or(default_database(environment));
  // Refuses one without the other. From here on a font implies a size, which the dereference of
  // font_size below relies on.
  if (extras.font.has_value() != extras.font_size.has_value())
    return "kmp27: --font y --font-size van juntas";
  if (!extras.font && extras.font_color) return "kmp27: --font-color necesita --font y --font-size";
  if (!extras.font && extras.font_style) return "kmp27: --font-style necesita --font y --font-size";
  if (extras.font)
    options.device.font = frontend::FontChoice{.face = *extras.font,
                                               .size = *extras.font_size,
                                               .color = extras.font_color.value_or(0),
                                               .style = extras.font_style.value_or(400)};

  // Counts kinds of selection, not keys: three keys count as 1, three keys with --pending as 2,
  // and nothing at all as 0. Only 1 passes, so a run does not guess what to print.
  const int selections =
      (options.keys.empty() ? 0 : 1) + (options.keys_file ? 1 : 0) + (options.pending ? 1 : 0);
  if (selections != 1) return "kmp27: run: dé exactamente uno de CLAVE..., --keys-file ARCHIVO o --pending";

  // Must be taken before the login name is filled in below; afterwards `user` is no longer empty
  // and the two cases look alike.
  options.user_named = !options.user.empty();
  if (options.user.empty()) {
    // The login comes as UTF-8 and the user code is Windows-1252; a login with no exact form there
    // is refused rather than altered into another user's code.
    const std::optional<std::string> login = text::cp1252_exactly_from_utf8(environment.login);
    if (!login || login->empty())
      return "kmp27: --user: el nombre de ingreso no sirve como código de usuario; dé --user";
    options.user = *login;
  }
  // Tells an empty name that was given from one that was not: --user-name "" stays empty and does
  // not fall back to the user code.
  options.user_name_given = extras.user_name.has_value();
  if (extras.user_name) {
    options.user_name = *extras.user_name;
  } else {
    // --user has no width limit of its own in parse_run(), so the 30 characters of the name are
    // checked here, and only when the code has to serve as the name: a code of 31 passes if
    // --user-name is given. Windows-1252 has one byte per character, so size() counts characters.
    if (options.user.size() > 30)
      return "kmp27: --user-name: el código de usuario pasa de 30 caracteres; dé --user-name";
    options.user_name = options.user;
  }
  // Kept apart because `ui` gets a value either way, after which a choice by the user and a
  // default could not be told apart.
  options.ui_given = extras.ui.has_value();
  // Answers on the command line are for the console's questions: a person answers the Qt windows.
  const bool console_answers = options.preview || options.on_stop || options.cancel_device ||
                               options.confirm || options.confirm_earlier;
  // An explicit --ui wins in both directions. Otherwise a display alone gives Qt, while a display
  // with "--preview print" gives the console.
  options.ui = extras.ui.value_or(environment.display && !console_answers ? Ui::Qt : Ui::Console);
  return {};
}

// Values that map to one field are read straight into `options`; those that need a second look go
// to `extras` and are settled by complete_run().
Parsed parse_run(const std::vector<std::string>& args, const Environment& environment) {
  RunOptions options;
  RunExtras extras;
  using frontend::PreviewAnswer;
  using frontend::StopAnswer;
  // The readers keep references to `options` and `extras`, so neither may be moved or replaced
  // before walk() is done.
  const std::vector<Option> table = {
      {"--db", true, path_of(extras.db)},
      {"--keys-file", true, path_of(options.keys_file)},
      {"--pending", false, flag(options.pending)},
      {"--user", true, text_of(options.user, std::string::npos)},
      {"--app", true, text_of(options.app, 12)},
      {"--company", true, text_of(options.company, 20)},
      {"--user-name", true, text_of(extras.user_name, 30, true)},
      {"--reprint", false, flag(options.reprint)},
      {"--destination", true, text_of(options.device.destination, 9, true)},
      {"--printer", true, text_of(options.device.printer, 30, true)},
      {"--output", true, text_of(options.device.output, 60)},
      {"--copies", true, number_in(options.device.copies, 1, 999)},
      {"--landscape", false, flag(options.device.landscape)},
      {"--font", true, text_of(extras.font, 20)},
      {"--font-size", true, number_in(extras.font_size, 1, 999)},
      {"--font-color", true,
       number_in(extras.font_color, 0, 0xFFFFFF, "debe ser de 0 a 16777215 (0xBBGGRR)")},
      {"--font-style", true, font_style_of(extras.font_style)},
      {"--cancel-device", false, flag(options.cancel_device)},
      {"--ui", true, choice(extras.ui, {{"qt", Ui::Qt}, {"console", Ui::Console}})},
      {"--preview", true,
       choice(options.preview, {{"print", PreviewAnswer::Print}, {"close", PreviewAnswer::Close}})},
      {"--on-stop", true,
       choice(options.on_stop, {{"continue", StopAnswer::Continue}, {"end", StopAnswer::End}})},
      {"--confirm", true, check_answer_of(options.confirm)},
      {"--confirm-earlier", true, check_answer_of(options.confirm_earlier)},
      {"--journal", true, path_of(options.journal)},
      {"--lock-timeout", true, seconds_of(options.lock_timeout)},
      {"--first-check", true, first_checks_of(options.first_checks), true},
  };
  // The positional arguments are the movement keys, which may stand before, between or after the
  // options.
  std::string error = walk(args, "run", table, keys_into(options.keys), &environment);
  if (error.empty()) error = complete_run(options, extras, environment);
  return {options, error};
}

// The one command without an environment: the null passed to walk() keeps it from reading the
// settings file, so a bad file cannot stop it.
Parsed parse_render(const std::vector<std::string>& args) {
  RenderOptions options;
  const std::vector<Option> table = {
      {"--png", true, path_of(options.png_dir)},
      {"--pdf", true, path_of(options.pdf_file)},
      {"--dpi", true, number_in(options.dpi, 10, 1200)},
  };
  // Page names are kept as given and in order; walk() takes the empty return as success.
  const ValueReader page = [&options](const std::string& arg) {
    options.pages.push_back(arg);
    return std::string();
  };
  std::string error = walk(args, "render", table, page, nullptr);
  if (error.empty() && options.pages.empty()) error = "kmp27: render: no se dio ninguna imagen de página";
  // Equal means both or neither, and each of these is refused.
  if (error.empty() && options.png_dir.has_value() == options.pdf_file.has_value())
    error = "kmp27: render: dé exactamente uno de --png CARPETA o --pdf ARCHIVO";
  // One stream cannot hold a file per page.
  if (error.empty() && options.png_dir && files::is_standard_output(*options.png_dir))
    error = "kmp27: render: --png necesita una carpeta: la salida estándar (-) no lo es; --pdf - sí la toma";
  return {options, error};
}

// Either stores an offset pair or shows the stored one. The printer must be known in both cases,
// from the option, PRINTER or the settings file.
Parsed parse_calibrate(const std::vector<std::string>& args, const Environment& environment) {
  CalibrateOptions options;
  std::optional<std::string> db, printer;
  const std::vector<Option> table = {
      {"--db", true, path_of(db)},
      {"--printer", true, text_of(printer, 30)},
      {"--dx", true, number_in(options.dx, -printer::kMaxOffset, printer::kMaxOffset)},
      {"--dy", true, number_in(options.dy, -printer::kMaxOffset, printer::kMaxOffset)},
      {"--show", false, flag(options.show)},
  };
  std::string error = walk(args, "calibrate", table, no_positional("calibrate"), &environment);
  if (error.empty()) error = printer_from_environment(printer, environment);
  if (error.empty() && !printer) error = "kmp27: calibrate: dé --printer NOMBRE";
  // Compares "show" with "any offset given": equal when both are present or both absent, and
  // either is refused. The offsets are optionals, so "--dx 0" counts as given.
  if (error.empty() && options.show == (options.dx || options.dy))
    error = "kmp27: calibrate: dé --dx N --dy N o --show";
  // Reached with at least one offset when --show is absent, so only a lone --dx or --dy is left to
  // refuse.
  if (error.empty() && !options.show && options.dx.has_value() != options.dy.has_value())
    error = "kmp27: calibrate: --dx y --dy van juntas";
  options.db = db.value_or(default_database(environment));
  // The empty text appears only together with an error, since a missing printer was refused above.
  options.printer = printer.value_or("");
  return {options, error};
}

// The printer is required even when --output sends the page to a file.
Parsed parse_align(const std::vector<std::string>& args, const Environment& environment) {
  AlignOptions options;
  std::optional<std::string> db, printer;
  const std::vector<Option> table = {
      {"--db", true, path_of(db)},
      {"--printer", true, text_of(printer, 30)},
      {"--output", true, path_of(options.output)},
  };
  std::string error = walk(args, "align", table, no_positional("align"), &environment);
  if (error.empty()) error = printer_from_environment(printer, environment);
  if (error.empty() && !printer) error = "kmp27: align: dé --printer NOMBRE";
  options.db = db.value_or(default_database(environment));
  options.printer = printer.value_or("");
  return {options, error};
}

// The options every command of the check register takes; `db` is completed by complete_access().
std::vector<Option> access_options(RegisterAccess& access, std::optional<std::string>& db) {
  // The readers refer to the caller's `access` and `db`, not to anything local here, so the table
  // may be returned but must not outlive those two.
  return {
      {"--db", true, path_of(db)},
      {"--user", true, text_of(access.user, std::string::npos)},
      {"--app", true, text_of(access.app, 12)},
      {"--journal", true, path_of(access.journal)},
      {"--lock-timeout", true, seconds_of(access.lock_timeout)},
  };
}

std::string complete_access(RegisterAccess& access, const std::optional<std::string>& db,
                            const Environment& environment) {
  // To be called once walk() has filled `db` and `user`; before that the defaults would be taken
  // for values already given.
  access.db = db.value_or(default_database(environment));
  // Taken before the login name replaces an empty user, as in complete_run(). Unlike there, no
  // length is checked, because the code does not double as a printed name here.
  access.user_named = !access.user.empty();
  if (access.user.empty()) {
    const std::optional<std::string> login = text::cp1252_exactly_from_utf8(environment.login);
    if (!login || login->empty())
      return "kmp27: --user: el nombre de ingreso no sirve como código de usuario; dé --user";
    access.user = *login;
  }
  return {};
}

// Keeps the text without conversion. As empty text is refused, a target that has a value holds at
// least one byte, and the commands need only test has_value().
ValueReader utf8_of(std::optional<std::string>& target) {
  return [&target](const std::string& value) -> std::string {
    if (value.empty()) return "no debe estar vacío";
    target = value;
    return {};
  };
}

// A check number: a whole number from 1 up.
std::optional<std::int64_t> check_number(std::string_view text) {
  // Nothing is returned for text that is no whole number and for 0 or less, so callers have a
  // single failure to handle.
  long n = 0;
  if (!whole_number(std::string(text), n) || n < 1) return std::nullopt;
  return n;
}

ValueReader check_number_of(std::optional<std::int64_t>& target) {
  return [&target](const std::string& value) -> std::string {
    const std::optional<std::int64_t> n = check_number(value);
    if (!n) return "debe ser un número de cheque (1 o más)";
    target = n;
    return {};
  };
}

// Keeps the text and not a date: parse_positive_pay() compares the two ends as texts.
ValueReader date_of(std::string& target) {
  return [&target](const std::string& value) -> std::string {
    if (!dates::calendar_date(value))
      return value + " no es un día del calendario (AAAA-MM-DD, año 1 a 9999)";
    target = value;
    return {};
  };
}

// One positional argument, given once.
ValueReader single(std::string_view command, std::string_view what, std::optional<std::string>& target) {
  return [command, what, &target](const std::string& arg) -> std::string {
    // A second argument is refused instead of replacing the first, so "void 701 702" does not
    // quietly act on 702 alone.
    if (target) return error_line(command, "va solo " + std::string(what) + "; sobra el argumento " + arg);
    target = arg;
    return {};
  };
}

// Every register command: its options and the one positional argument, if any, then the access.
template <typename Options>
Parsed parse_register_command(const std::vector<std::string>& args, const Environment& environment,
                              std::string_view command, std::vector<Option> table, Options& options,
                              std::optional<std::string>* positional, std::string_view what,
                              const std::function<std::string()>& complete) {
  // Local to this call: complete_access() copies the result into `options.access` before the
  // return.
  std::optional<std::string> db;
  // Appends the shared options to the command's own. option_named() takes the first match, so a
  // command's table must not reuse one of the shared names.
  for (Option& option : access_options(options.access, db)) table.push_back(std::move(option));
  // A null `positional` marks a command without arguments of its own; `what` is then unused.
  const ValueReader reader =
      positional != nullptr ? single(command, what, *positional) : no_positional(command);
  std::string error = walk(args, command, table, reader, &environment);
  // Makes sure that `complete` may dereference the positional value without testing it.
  if (error.empty() && positional != nullptr && !*positional)
    error = error_line(command, "falta " + std::string(what));
  // Comes before the command's own rules, so a login unfit as a user code is reported ahead of a
  // missing --account.
  if (error.empty()) error = complete_access(options.access, db, environment);
  // `complete` writes into the same `options` through the caller's capture, so it has to run
  // before they are copied into the result.
  if (error.empty()) error = complete();
  return {options, error};
}

// Gives an empty text when the option was given, so calls can be chained and the first one missing
// is reported.
std::string required(std::string_view command, std::string_view option, bool given) {
  return given ? std::string() : error_line(command, "falta " + std::string(option));
}

// The options are collected as optionals and copied into the plain fields only after all the
// checks, in the function run at the end of parse_register_command().
Parsed parse_void(const std::vector<std::string>& args, const Environment& environment) {
  VoidOptions options;
  std::optional<std::string> account, reason, number;
  return parse_register_command(
      args, environment, "void", {{"--account", true, utf8_of(account)}, {"--reason", true, utf8_of(reason)}},
      options, &number, "un número de cheque", [&]() -> std::string {
        // Always present at this point, as a missing number was refused before. Text such as "-5"
        // does not get here: walk() takes it for an unknown option.
        const std::optional<std::int64_t> n = check_number(*number);
        if (!n) return error_line("void", *number + " no es un número de cheque");
        options.number = *n;
        if (std::string e = required("void", "--account", account.has_value()); !e.empty()) return e;
        if (std::string e = required("void", "--reason", reason.has_value()); !e.empty()) return e;
        options.account = *account;
        options.reason = *reason;
        return {};
      });
}

Parsed parse_spoil(const std::vector<std::string>& args, const Environment& environment) {
  SpoilOptions options;
  std::optional<std::string> account, reason, range;
  return parse_register_command(
      args, environment, "spoil",
      {{"--account", true, utf8_of(account)}, {"--reason", true, utf8_of(reason)}}, options, &range,
      "un número o un rango DESDE-HASTA", [&]() -> std::string {
        // "701-705" splits at position 3 into 701 and 705. Without a dash, substr(0, npos) keeps
        // the whole text and `to` repeats `from`, so "701" is the range 701 to 701.
        const std::size_t dash = range->find('-');
        const std::optional<std::int64_t> from = check_number(range->substr(0, dash));
        const std::optional<std::int64_t> to =
            dash == std::string::npos ? from : check_number(range->substr(dash + 1));
        // Both ends belong to the range, so equal ends pass; "705-701" is refused rather than
        // turned round.
        if (!from || !to || *to < *from)
          return error_line("spoil", *range + " no es un número de cheque ni un rango DESDE-HASTA de ellos");
        options.from = *from;
        options.to = *to;
        if (std::string e = required("spoil", "--account", account.has_value()); !e.empty()) return e;
        if (std::string e = required("spoil", "--reason", reason.has_value()); !e.empty()) return e;
        options.account = *account;
        options.reason = *reason;
        return {};
      });
}

// The key is kept as typed: it goes neither through movement_key() nor into Windows-1252, as the
// keys of run and voucher do.
Parsed parse_reissue(const std::vector<std::string>& args, const Environment& environment) {
  ReissueOptions options;
  std::optional<std::string> reason, key;
  return parse_register_command(args, environment, "reissue", {{"--reason", true, utf8_of(reason)}}, options,
                                &key, "una clave de movimiento", [&]() -> std::string {
                                  if (std::string e = required("reissue", "--reason", reason.has_value());
                                      !e.empty())
                                    return e;
                                  options.key = *key;
                                  options.reason = *reason;
                                  return {};
                                });
}

// The numbers of a list ("701,703-705"), at most kMostConfirmed of them; the reason when it is no
// such list.
constexpr std::int64_t kMostConfirmed = 10000;
// Works in two passes, first checking and counting, then expanding. A refusal therefore leaves
// `numbers` untouched, and a huge range is turned down before any memory is spent on it.
std::string numbers_of_list(const std::string& text, std::vector<std::int64_t>& numbers) {
  std::vector<frontend::CheckAnswerSpec::Range> ranges;
  if (std::string reason = frontend::parse_number_list(text, ranges); !reason.empty()) return reason;
  std::int64_t count = 0;
  for (const auto& range : ranges) {
    // The list format also allows an account per range, which would clash with the single
    // --account of this command.
    if (!range.account.empty()) return "la cuenta se da con --account, no en la lista";
    // Both ends count, hence the 1: "701,703-705" adds 1 and then 3, which makes 4.
    count += range.to - range.from + 1;
    if (count > kMostConfirmed) return "a lo sumo " + std::to_string(kMostConfirmed) + " números a la vez";
  }
  for (const auto& range : ranges)
    for (std::int64_t number = range.from; number <= range.to; ++number) numbers.push_back(number);
  return {};
}

// Takes no positional argument; the numbers come in the value of --printed or --spoiled, which
// also decides the answer recorded for them.
Parsed parse_confirm(const std::vector<std::string>& args, const Environment& environment) {
  ConfirmOptions options;
  std::optional<std::string> account, printed, spoiled;
  return parse_register_command(
      args, environment, "confirm",
      {{"--account", true, utf8_of(account)},
       {"--printed", true, utf8_of(printed)},
       {"--spoiled", true, utf8_of(spoiled)}},
      options, nullptr, {}, [&]() -> std::string {
        if (std::string e = required("confirm", "--account", account.has_value()); !e.empty()) return e;
        // Equal means both or neither. Past this line exactly one holds a list, which the choice
        // below depends on.
        if (printed.has_value() == spoiled.has_value())
          return error_line("confirm", "dé exactamente uno de --printed N,... o --spoiled N,...");
        options.account = *account;
        options.printed_well = printed.has_value();
        const std::string& list = printed ? *printed : *spoiled;
        // The reason comes without a subject, so the option that was used is put in front: "kmp27:
        // confirm: --printed: ...".
        if (std::string reason = numbers_of_list(list, options.numbers); !reason.empty())
          return error_line("confirm", std::string(printed ? "--printed" : "--spoiled") + ": " + reason);
        return {};
      });
}

Parsed parse_register(const std::vector<std::string>& args, const Environment& environment) {
  RegisterOptions options;
  std::optional<std::string> account;
  return parse_register_command(args, environment, "register",
                                {{"--account", true, utf8_of(account)},
                                 {"--from", true, check_number_of(options.from)},
                                 {"--to", true, check_number_of(options.to)},
                                 {"--gaps", false, flag(options.gaps)},
                                 {"--format", true,
                                  choice(options.format, {{"table", RegisterFormat::Table},
                                                          {"csv", RegisterFormat::Csv},
                                                          {"json", RegisterFormat::Json}})}},
                                options, nullptr, {}, [&]() -> std::string {
                                  if (std::string e = required("register", "--account", account.has_value());
                                      !e.empty())
                                    return e;
                                  // Compared only when both ends are given, as either may be left
                                  // open. The same number at both ends is a listing of one.
                                  if (options.from && options.to && *options.to < *options.from)
                                    return error_line("register", "--to es menor que --from");
                                  options.account = *account;
                                  return {};
                                });
}

Parsed parse_positive_pay(const std::vector<std::string>& args, const Environment& environment) {
  PositivePayOptions options;
  std::optional<std::string> account;
  // The dates go into plain strings, so these two flags record that the options were given at all.
  bool from = false, to = false;
  // The lambdas in the table call these readers by reference; they live until
  // parse_register_command() returns, which is as long as the table is used.
  const ValueReader from_date = date_of(options.from), to_date = date_of(options.to);
  return parse_register_command(
      args, environment, "positive-pay",
      {{"--account", true, utf8_of(account)},
       {"--from", true,
        [&](const std::string& v) {
          from = true;
          return from_date(v);
        }},
       {"--to", true,
        [&](const std::string& v) {
          to = true;
          return to_date(v);
        }},
       {"--output", true, path_of(options.output)}},
      options, nullptr, {}, [&]() -> std::string {
        // Reports the first one missing, in this order, so with none given the refusal names
        // --account.
        for (const auto& [option, given] :
             {std::pair{"--account", account.has_value()}, {"--from", from}, {"--to", to}})
          if (std::string e = required("positive-pay", option, given); !e.empty()) return e;
        // Compares texts: with year, month and day in fixed widths, their order is that of the
        // days. "2024-01-31" sorts before "2024-02-01" at the seventh character, so that pair is
        // refused as --to and --from. The same day twice passes.
        if (options.to < options.from) return error_line("positive-pay", "--to es anterior a --from");
        options.account = *account;
        return {};
      });
}

// Puts the steps of parse_register_command() together itself, because that one takes at most one
// positional argument and this command takes any number of keys.
Parsed parse_voucher(const std::vector<std::string>& args, const Environment& environment) {
  VoucherOptions options;
  std::optional<std::string> db, output;
  std::vector<Option> table = access_options(options.access, db);
  table.push_back({"--output", true, path_of(output)});
  std::string error = walk(args, "voucher", table, keys_into(options.keys), &environment);
  if (error.empty() && options.keys.empty())
    error = error_line("voucher", "no se dio ninguna clave de movimiento");
  if (error.empty()) error = required("voucher", "--output", output.has_value());
  if (error.empty()) error = complete_access(options.access, db, environment);
  // Empty only when an error is returned as well, since --output is required.
  options.output = output.value_or("");
  return {options, error};
}

Parsed parse_desk(const std::vector<std::string>& args, const Environment& environment) {
  DeskOptions options;
  std::optional<std::string> db;
  const std::vector<Option> table = {
      {"--db", true, path_of(db)},
      {"--user", true, text_of(options.user, 30)},
      {"--app", true, text_of(options.app, 12)},
      {"--company", true, text_of(options.company, 20)},
  };
  // This table has no --printer, so the file's printer is passed over in walk() and is read
  // separately below.
  std::string error = walk(args, "desk", table, no_positional("desk"), &environment);
  options.db = db.value_or(default_database(environment));
  options.settings_file = environment.settings.path;
  // The desk's prints take the file's printer as a run takes it for --printer.
  const auto printer = environment.settings.values.find("printer");
  // With PRINTER set, the file's value is neither read nor checked and `printer` stays empty.
  if (error.empty() && printer != environment.settings.values.end() && !is_set(environment.printer))
    if (std::string reason = text_of(options.printer, 30, true)(printer->second.value); !reason.empty())
      error = "kmp27: " + environment.settings.path + ":" + std::to_string(printer->second.line) +
              ": printer: " + reason;
  // Must come before the login name is filled in, or every user would look named.
  options.user_named = !options.user.empty();
  if (error.empty() && options.user.empty()) {
    const std::optional<std::string> login = text::cp1252_exactly_from_utf8(environment.login);
    // The width matches that of --user above: the code also serves as a printed name and there is
    // no --user-name here to replace a longer one.
    if (!login || login->empty() || login->size() > 30)
      error = "kmp27: --user: el nombre de ingreso no sirve como código de usuario; dé --user";
    else
      options.user = *login;
  }
  return {options, error};
}

}  // namespace

// Help and version are settled before any parser runs, so they work with a broken settings file
// too.
Parsed parse_command_line(const std::vector<std::string>& args, const Environment& environment) {
  constexpr const char* kCommands =
      "(init-db, run, render, calibrate, align, void, spoil, reissue, confirm, register, positive-pay, "
      "voucher, "
      "desk)";
  // Even a refusal carries a command, because Parsed needs one; `error` is what tells the two
  // apart.
  if (args.empty())
    return {HelpRequest{}, "kmp27: no se dio ninguna orden " + std::string(kCommands) + "; vea kmp27 --help"};
  const std::string& command = args.front();
  if (is_help(command)) return {HelpRequest{}, {}};
  if (command == "--version") return {VersionRequest{}, {}};
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  using Parser = Parsed (*)(const std::vector<std::string>&, const Environment&);
  // Commands that share one signature. render takes no environment and does not fit, so it is
  // dispatched by name below together with init-db and run.
  const std::pair<std::string_view, Parser> parsers[] = {
      {"calibrate", parse_calibrate}, {"align", parse_align},
      {"void", parse_void},           {"spoil", parse_spoil},
      {"reissue", parse_reissue},     {"confirm", parse_confirm},
      {"register", parse_register},   {"positive-pay", parse_positive_pay},
      {"voucher", parse_voucher},     {"desk", parse_desk}};
  Parser command_parser = nullptr;
  for (const auto& [name, parser] : parsers)
    if (command == name) command_parser = parser;
  // Has to agree with the dispatch at the end: a name accepted here but not handled there would
  // fall through to render. A new command also belongs in kCommands, which both refusals print.
  const bool known =
      command == "init-db" || command == "run" || command == "render" || command_parser != nullptr;
  if (!known)
    return {HelpRequest{},
            "kmp27: orden desconocida " + command + " " + std::string(kCommands) + "; vea kmp27 --help"};
  // Looks ahead of the parser, so a request for help wins over errors elsewhere in the line, even
  // where a value is expected: "void 701 --reason -h" shows the help of void. After "--" the same
  // text is an ordinary argument.
  for (const std::string& arg : rest) {
    if (arg == "--") break;
    if (is_help(arg)) return {HelpRequest{command}, {}};
  }
  if (command == "init-db") return parse_init_db(rest, environment);
  if (command == "run") return parse_run(rest, environment);
  if (command_parser != nullptr) return command_parser(rest, environment);
  return parse_render(rest);
}

}  // namespace kmp27::app
