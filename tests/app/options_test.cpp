/*
 * Checks how parse_command_line turns an argument list and an Environment into either an error
 * text or a Command, using two tables of parameterized cases. A refused line must give exactly the
 * Spanish text in its row. An accepted line must leave the error empty, and its Command then goes
 * to the row's own check function. Command is a variant, so a check first takes out the options
 * type it expects and then compares fields, defaults included. The database setting, login name
 * and display arrive through the Environment argument, which lets a row choose them freely. A last
 * test looks at how the help texts begin.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <functional>

namespace kmp27::app {
namespace {

Environment plain_environment() {
  // Designated initializers must follow the order in which Environment declares its members, so a
  // reordering there has to be repeated here and in the rows that spell out their own environment.
  return {.database = std::nullopt, .login = "ana", .display = false};
}

// ----- command lines that must be refused, each with its one error line -----

struct BadCase {
  // Becomes the last part of the GoogleTest test name through the lambda at the end of the table.
  // It must therefore be unique within the table and hold only letters, digits and underscores.
  const char* name;
  // The words as the shell would split them, without the program name, so a command such as run
  // comes first. An empty list is the case where the user typed nothing after kmp27.
  std::vector<std::string> args;
  // The complete expected text, with its kmp27: prefix and without a line end. Rewording a message
  // in the parser means changing the rows that quote it.
  std::string error;
  // The default lets most rows stop after the error text. A row gives its own environment when the
  // fault comes from the login name instead of the arguments.
  Environment environment = plain_environment();
};

// The fixture adds nothing to TestWithParam: a row reaches the test through GetParam, and rows
// share no state.
class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

// Runs one row through the parser and looks at the error alone. The Command in the result is left
// unread, since a refused line promises nothing about it.
TEST_P(BadCommandLine, GivesExactlyItsErrorLine) {
  const BadCase& c = GetParam();
  const Parsed parsed = parse_command_line(c.args, c.environment);
  EXPECT_EQ(parsed.error, c.error);
  // Equality alone would accept a line break if the row expected one too. This check holds the
  // table itself to the rule that an error is a single line.
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// One character over the limit of 40 for a key. The accepted side of the boundary is in the other
// table, where a key of exactly 40 characters is taken.
const std::string k41(41, 'K');
// One character over the limit of 60 for --output. The other table accepts exactly 60.
const std::string k61(61, 'o');
// Three characters: K, NUL and 1. It is joined from pieces because a std::string built from a
// plain literal ends at the first NUL, which would leave just the valid key K.
const std::string kNulKey = std::string("K") + '\0' + "1";

// Limits are tested just outside their range: copies at 0 and 1000 for 1 to 999, font color at
// 16777216, one above 0xFFFFFF. Font style 33168 is weight 400 plus 32768, a bit outside the
// permitted 4096, 8192 and 16384. The confirm list 1-5000,6000-11001 holds 5000 + 5002 = 10002
// numbers, over the limit of 10000, though neither range exceeds it alone. A login of 31 letters
// passes as user code but fails as user name, which defaults to that code and may have 30. The
// value -3 is attached with =, which keeps its dash from looking like an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(
        BadCase{
            "no_command",
            {},
            "kmp27: no se dio ninguna orden (init-db, run, render, calibrate, align, void, spoil, reissue, "
            "confirm, register, positive-pay, voucher, desk); vea kmp27 --help"},
        BadCase{
            "unknown_command",
            {"print"},
            "kmp27: orden desconocida print (init-db, run, render, calibrate, align, void, spoil, reissue, "
            "confirm, register, positive-pay, voucher, desk); vea kmp27 --help"},
        BadCase{"unknown_option", {"run", "K", "--bogus"}, "kmp27: run: opción desconocida --bogus"},
        BadCase{"unknown_short_option", {"run", "-x", "K"}, "kmp27: run: opción desconocida -x"},
        BadCase{"option_of_another_command",
                {"init-db", "--copies", "2"},
                "kmp27: init-db: opción desconocida --copies"},
        BadCase{"missing_value_at_end", {"run", "K", "--copies"}, "kmp27: --copies: falta el valor"},
        BadCase{"missing_value_before_option",
                {"run", "--printer", "--pending"},
                "kmp27: --printer: falta el valor"},
        BadCase{"given_twice", {"run", "--pending", "--pending"}, "kmp27: --pending: dada más de una vez"},
        BadCase{"flag_with_value", {"run", "--pending=yes"}, "kmp27: --pending: no lleva valor"},
        BadCase{"copies_zero", {"run", "K", "--copies", "0"}, "kmp27: --copies: debe ser de 1 a 999"},
        BadCase{"copies_over", {"run", "K", "--copies=1000"}, "kmp27: --copies: debe ser de 1 a 999"},
        BadCase{"copies_not_whole", {"run", "K", "--copies", "1.5"}, "kmp27: --copies: debe ser de 1 a 999"},
        BadCase{"copies_text", {"run", "K", "--copies", "dos"}, "kmp27: --copies: debe ser de 1 a 999"},
        BadCase{"copies_empty", {"run", "K", "--copies", ""}, "kmp27: --copies: debe ser de 1 a 999"},
        BadCase{"output_61",
                {"run", "K", "--output", k61},
                "kmp27: --output: debe tener a lo sumo 60 caracteres"},
        BadCase{"output_outside_1252",
                {"run", "K", "--output", "che中"},
                "kmp27: --output: tiene un carácter fuera de Windows-1252"},
        BadCase{"output_empty", {"run", "K", "--output", ""}, "kmp27: --output: no debe estar vacío"},
        BadCase{"printer_31",
                {"run", "K", "--printer", std::string(31, 'p')},
                "kmp27: --printer: debe tener a lo sumo 30 caracteres"},
        BadCase{"destination_10",
                {"run", "K", "--destination", "Impresora1"},
                "kmp27: --destination: debe tener a lo sumo 9 caracteres"},
        BadCase{"font_21",
                {"run", "K", "--font", std::string(21, 'f'), "--font-size", "9"},
                "kmp27: --font: debe tener a lo sumo 20 caracteres"},
        BadCase{"user_name_31",
                {"run", "K", "--user-name", std::string(31, 'n')},
                "kmp27: --user-name: debe tener a lo sumo 30 caracteres"},
        BadCase{"company_21",
                {"run", "K", "--company", std::string(21, 'c')},
                "kmp27: --company: debe tener a lo sumo 20 caracteres"},
        BadCase{"app_13",
                {"run", "K", "--app", "TESORERIA-NUE"},
                "kmp27: --app: debe tener a lo sumo 12 caracteres"},
        BadCase{"user_outside_1252",
                {"run", "K", "--user", "Ωmega"},
                "kmp27: --user: tiene un carácter fuera de Windows-1252"},
        BadCase{
            "font_without_size", {"run", "K", "--font", "Arial"}, "kmp27: --font y --font-size van juntas"},
        BadCase{
            "size_without_font", {"run", "K", "--font-size", "10"}, "kmp27: --font y --font-size van juntas"},
        BadCase{"color_without_font",
                {"run", "K", "--font-color", "255"},
                "kmp27: --font-color necesita --font y --font-size"},
        BadCase{"style_without_font",
                {"run", "K", "--font-style", "700"},
                "kmp27: --font-style necesita --font y --font-size"},
        BadCase{"font_size_zero",
                {"run", "K", "--font", "Arial", "--font-size", "0"},
                "kmp27: --font-size: debe ser de 1 a 999"},
        BadCase{"font_color_over",
                {"run", "K", "--font", "Arial", "--font-size", "9", "--font-color", "16777216"},
                "kmp27: --font-color: debe ser de 0 a 16777215 (0xBBGGRR)"},
        BadCase{
            "font_style_light",
            {"run", "K", "--font", "A", "--font-size", "9", "--font-style", "50"},
            "kmp27: --font-style: debe ser un peso de 100 a 900, más 4096 para cursiva, 8192 para subrayado, "
            "16384 para tachado"},
        BadCase{
            "font_style_unknown_bit",
            {"run", "K", "--font", "A", "--font-size", "9", "--font-style", "33168"},
            "kmp27: --font-style: debe ser un peso de 100 a 900, más 4096 para cursiva, 8192 para subrayado, "
            "16384 para tachado"},
        BadCase{"key_41", {"run", k41}, "kmp27: clave 1: pasa de 40 caracteres"},
        BadCase{"second_key_outside_1252",
                {"run", "K1", "K→2"},
                "kmp27: clave 2: tiene un carácter fuera de Windows-1252"},
        BadCase{"key_empty", {"run", "K1", "  "}, "kmp27: clave 2: está vacía"},
        BadCase{"key_with_nul", {"run", kNulKey}, "kmp27: clave 1: tiene un carácter NUL"},
        BadCase{"no_selection",
                {"run", "--copies", "2"},
                "kmp27: run: dé exactamente uno de CLAVE..., --keys-file ARCHIVO o --pending"},
        BadCase{"keys_and_pending",
                {"run", "K", "--pending"},
                "kmp27: run: dé exactamente uno de CLAVE..., --keys-file ARCHIVO o --pending"},
        BadCase{"keys_file_and_pending",
                {"run", "--keys-file", "k.txt", "--pending"},
                "kmp27: run: dé exactamente uno de CLAVE..., --keys-file ARCHIVO o --pending"},
        BadCase{"ui_unknown", {"run", "K", "--ui", "gtk"}, "kmp27: --ui: debe ser qt o console"},
        BadCase{
            "preview_unknown", {"run", "K", "--preview", "yes"}, "kmp27: --preview: debe ser print o close"},
        BadCase{"on_stop_unknown",
                {"run", "K", "--on-stop", "abort"},
                "kmp27: --on-stop: debe ser continue o end"},
        BadCase{"lock_timeout_zero",
                {"run", "K", "--lock-timeout", "0"},
                "kmp27: --lock-timeout: debe ser un número positivo de segundos"},
        BadCase{"lock_timeout_negative",
                {"run", "K", "--lock-timeout=-3"},
                "kmp27: --lock-timeout: debe ser un número positivo de segundos"},
        BadCase{"lock_timeout_text",
                {"run", "K", "--lock-timeout", "30s"},
                "kmp27: --lock-timeout: debe ser un número positivo de segundos"},
        BadCase{"journal_empty", {"run", "K", "--journal", ""}, "kmp27: --journal: no debe estar vacío"},
        BadCase{"first_check_without_account",
                {"run", "K", "--first-check", "1005"},
                "kmp27: --first-check: debe ser CUENTA=N, N un número de cheque desde 1, varias separadas "
                "por comas"},
        BadCase{"first_check_zero",
                {"run", "K", "--first-check", "111-1=0"},
                "kmp27: --first-check: debe ser CUENTA=N, N un número de cheque desde 1, varias separadas "
                "por comas"},
        BadCase{"first_check_not_whole",
                {"run", "K", "--first-check", "111-1=10a,222-2=5"},
                "kmp27: --first-check: debe ser CUENTA=N, N un número de cheque desde 1, varias separadas "
                "por comas"},
        BadCase{"first_check_empty_item",
                {"run", "K", "--first-check", "111-1=5,"},
                "kmp27: --first-check: debe ser CUENTA=N, N un número de cheque desde 1, varias separadas "
                "por comas"},
        BadCase{"first_check_account_twice",
                {"run", "K", "--first-check", "111-1=5", "--first-check", "111-1=6"},
                "kmp27: --first-check: nombra la cuenta 111-1 dos veces"},
        BadCase{"login_unusable",
                {"run", "K"},
                "kmp27: --user: el nombre de ingreso no sirve como código de usuario; dé --user",
                {.database = std::nullopt, .login = "用户", .display = false}},
        BadCase{"login_too_long_for_name",
                {"run", "K"},
                "kmp27: --user-name: el código de usuario pasa de 30 caracteres; dé --user-name",
                {.database = std::nullopt, .login = std::string(31, 'u'), .display = false}},
        BadCase{"init_db_argument", {"init-db", "extra"}, "kmp27: init-db: argumento inesperado extra"},
        BadCase{"movements_zero",
                {"init-db", "--movements", "0"},
                "kmp27: --movements: debe ser de 1 a 100000000"},
        BadCase{"db_empty", {"init-db", "--db", ""}, "kmp27: --db: no debe estar vacío"},
        BadCase{"replace_demo_alone", {"init-db", "--replace-demo"}, "kmp27: --replace-demo necesita --demo"},
        BadCase{"render_no_page",
                {"render", "--png", "out"},
                "kmp27: render: no se dio ninguna imagen de página"},
        BadCase{"render_no_target",
                {"render", "p.wmf"},
                "kmp27: render: dé exactamente uno de --png CARPETA o --pdf ARCHIVO"},
        BadCase{"render_two_targets",
                {"render", "p.wmf", "--png", "o", "--pdf", "o.pdf"},
                "kmp27: render: dé exactamente uno de --png CARPETA o --pdf ARCHIVO"},
        BadCase{"positive_pay_february_30",
                {"positive-pay", "--account", "1", "--from", "2024-02-30", "--to", "2024-03-31"},
                "kmp27: --from: 2024-02-30 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
        BadCase{"positive_pay_february_29_of_a_common_year",
                {"positive-pay", "--account", "1", "--from", "2023-01-01", "--to", "2023-02-29"},
                "kmp27: --to: 2023-02-29 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
        BadCase{"positive_pay_april_31",
                {"positive-pay", "--account", "1", "--from=2024-04-31", "--to", "2024-05-31"},
                "kmp27: --from: 2024-04-31 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
        BadCase{"positive_pay_year_0",
                {"positive-pay", "--account", "1", "--from", "0000-01-01", "--to", "2024-05-31"},
                "kmp27: --from: 0000-01-01 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
        BadCase{"positive_pay_not_a_date",
                {"positive-pay", "--account", "1", "--from", "1/2/2024", "--to", "2024-05-31"},
                "kmp27: --from: 1/2/2024 no es un día del calendario (AAAA-MM-DD, año 1 a 9999)"},
        BadCase{"render_dpi",
                {"render", "p.wmf", "--png", "o", "--dpi", "5"},
                "kmp27: --dpi: debe ser de 10 a 1200"},
        BadCase{"confirm_no_account", {"confirm", "--printed", "701"}, "kmp27: confirm: falta --account"},
        BadCase{"confirm_no_answer",
                {"confirm", "--account", "111-1"},
                "kmp27: confirm: dé exactamente uno de --printed N,... o --spoiled N,..."},
        BadCase{"confirm_both_answers",
                {"confirm", "--account", "111-1", "--printed", "701", "--spoiled", "702"},
                "kmp27: confirm: dé exactamente uno de --printed N,... o --spoiled N,..."},
        BadCase{"confirm_not_a_list",
                {"confirm", "--account", "111-1", "--spoiled", "701-x"},
                "kmp27: confirm: --spoiled: '701-x' no es un número de cheque ni un rango de ellos (701 o "
                "701-705)"},
        BadCase{"confirm_account_in_the_list",
                {"confirm", "--account", "111-1", "--printed", "111-1:701"},
                "kmp27: confirm: --printed: la cuenta se da con --account, no en la lista"},
        BadCase{"confirm_too_many",
                {"confirm", "--account", "111-1", "--printed", "1-5000,6000-11001"},
                "kmp27: confirm: --printed: a lo sumo 10000 números a la vez"}),
    [](const auto& info) { return info.param.name; });

// ----- command lines that must be taken, with what they give -----

struct GoodCase {
  // Serves as the test name suffix, under the same rule as in BadCase: unique in its table, with
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
  // Receives the parsed Command and makes the row's own expectations. It returns void, which the
  // ASSERT macros need in order to leave a function early.
  std::function<void(const Command&)> check;
  // Rows about the database setting or the display replace this default; the others rely on its
  // login for the expected user.
  Environment environment = plain_environment();
};

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

// Parses one row and hands the Command to the row's check function. A failed expectation inside
// that function is reported under the row's name.
TEST_P(GoodCommandLine, GivesItsOptions) {
  const GoodCase& c = GetParam();
  const Parsed parsed = parse_command_line(c.args, c.environment);
  // This has to stop the test and not just record a failure. After an error the Command need not
  // hold the expected type, and the check would then report a misleading second problem.
  ASSERT_EQ(parsed.error, "");
  c.check(parsed.command);
}

// Returns a reference into the given Command, so the result is usable only while that Command
// lives. If the variant holds another options type, std::get throws std::bad_variant_access and
// the test fails instead of reading wrong data.
const RunOptions& run_of(const Command& command) {
  return std::get<RunOptions>(command);
}

// Many rows here sit on the accepted side of a limit whose refused side is in the first table: 999
// copies against 1000, a destination of 9 characters against 10, a printer of 30 against 31. When
// a limit changes, both tables have to move together.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodCommandLine,
    ::
        testing::
            Values(
                GoodCase{"run_first_checks_repeated_and_by_commas",
                         {"run", "K", "--first-check", "111-1=1005,222-2=80", "--first-check=33=7"},
                         [](const Command& command) {
                           // Unlike --pending, which is refused when given twice, --first-check
                           // may be repeated, and its values are merged into one map. In
                           // --first-check=33=7 the first equals sign ends the option name and the
                           // second separates account 33 from number 7. Naming the same account
                           // again, even in a separate option, is an error in the first table.
                           EXPECT_EQ(run_of(command).first_checks,
                                     (std::map<std::string, std::int64_t>{
                                         {"111-1", 1005}, {"222-2", 80}, {"33", 7}}));
                         }},
                GoodCase{"run_defaults",
                         {"run", "K1", "K2"},
                         [](const Command& command) {
                           // Two keys and no options at all, so whatever else is checked below is
                           // a default. The optional members must stay empty, which lets later
                           // code tell an option left out from one given with an empty value.
                           const RunOptions& run = run_of(command);
                           EXPECT_EQ(run.db, "kmp27.sqlite");
                           EXPECT_EQ(run.keys, (std::vector<std::string>{"K1", "K2"}));
                           EXPECT_FALSE(run.keys_file);
                           EXPECT_FALSE(run.pending);
                           // The login name becomes the user code when --user is missing. It must
                           // then fit Windows-1252 like a typed value, which is why a login of 用户
                           // is refused in the first table.
                           EXPECT_EQ(run.user, "ana");
                           EXPECT_EQ(run.app, "TESORERIA");
                           EXPECT_FALSE(run.company);
                           // Nothing was typed for the name either, so it takes the user code,
                           // here ana from the login.
                           EXPECT_EQ(run.user_name, "ana");
                           EXPECT_FALSE(run.reprint);
                           EXPECT_EQ(run.device.destination, "");
                           EXPECT_EQ(run.device.printer, "");
                           EXPECT_EQ(run.device.output, "cheques");
                           EXPECT_EQ(run.device.copies, 1);
                           EXPECT_FALSE(run.device.landscape);
                           EXPECT_FALSE(run.device.font);
                           EXPECT_FALSE(run.cancel_device);
                           // Without a display and without --ui the choice falls on the console.
                           // ui_given stays false because it records whether --ui was typed, not
                           // which interface was chosen.
                           EXPECT_EQ(run.ui, Ui::Console);
                           EXPECT_FALSE(run.ui_given);
                           EXPECT_FALSE(run.preview);
                           EXPECT_FALSE(run.on_stop);
                           EXPECT_FALSE(run.journal);
                           // The comparison converts both sides to a common duration type, so it
                           // holds whatever unit lock_timeout is stored in.
                           EXPECT_EQ(run.lock_timeout, std::chrono::seconds(30));
                         }},
                GoodCase{"database_from_environment",
                         {"run", "--pending"},
                         [](const Command& command) { EXPECT_EQ(run_of(command).db, "/srv/suite.sqlite"); },
                         {.database = "/srv/suite.sqlite", .login = "ana", .display = false}},
                GoodCase{"db_option_over_environment",
                         {"run", "--pending", "--db", "sqlite:otra.sqlite"},
                         [](const Command& command) { EXPECT_EQ(run_of(command).db, "sqlite:otra.sqlite"); },
                         {.database = "/srv/suite.sqlite", .login = "ana", .display = false}},
                GoodCase{"display_means_qt",
                         {"run", "--pending"},
                         [](const Command& command) {
                           // A display in the environment turns the default into Qt, still without
                           // marking the choice as given by the user.
                           EXPECT_EQ(run_of(command).ui, Ui::Qt);
                           EXPECT_FALSE(run_of(command).ui_given);
                         },
                         {.database = std::nullopt, .login = "ana", .display = true}},
                GoodCase{"console_answers_mean_console_on_a_display",
                         {"run", "--pending", "--preview", "print"},
                         [](const Command& command) {
                           // A display is present here as well, but --preview already answers a
                           // question on the command line, and that moves the default to the
                           // console. Since --ui was not typed, ui_given remains false.
                           EXPECT_EQ(run_of(command).ui, Ui::Console);
                           EXPECT_FALSE(run_of(command).ui_given);
                         },
                         {.database = std::nullopt, .login = "ana", .display = true}},
                GoodCase{"console_asked_for_on_a_display",
                         {"run", "--pending", "--ui", "console"},
                         [](const Command& command) {
                           // Same interface as in the previous row, reached by typing --ui
                           // console. The difference shows in ui_given, which is now true.
                           EXPECT_EQ(run_of(command).ui, Ui::Console);
                           EXPECT_TRUE(run_of(command).ui_given);
                         },
                         {.database = std::nullopt, .login = "ana", .display = true}},
                GoodCase{"every_option",
                         {"run",
                          "--keys-file",
                          "keys.txt",
                          "--user=DEMO",
                          "--app",
                          "CONTABILIDAD",
                          "--company",
                          "01",
                          "--user-name",
                          "Ana Peña",
                          "--reprint",
                          "--destination",
                          "Disco",
                          "--printer",
                          "PDF",
                          "--output",
                          "/tmp/cheques.pdf",
                          "--copies",
                          "999",
                          "--landscape",
                          "--font",
                          "Garamond",
                          "--font-size",
                          "12",
                          "--font-color",
                          "16777215",
                          "--font-style",
                          "29572",
                          "--cancel-device",
                          "--ui",
                          "qt",
                          "--preview",
                          "print",
                          "--on-stop",
                          "continue",
                          "--journal",
                          "run.jsonl",
                          "--lock-timeout",
                          "0.25"},
                         [](const Command& command) {
                           // Values are given both as --user=DEMO and as two separate words, so
                           // both spellings are covered in one line. The keys come from
                           // --keys-file, because a run takes exactly one of typed keys, a keys
                           // file or --pending.
                           const RunOptions& run = run_of(command);
                           // Comparing an optional with a plain value is false when the optional
                           // is empty, so this also proves that the option was stored.
                           EXPECT_EQ(run.keys_file, "keys.txt");
                           EXPECT_TRUE(run.keys.empty());
                           EXPECT_EQ(run.user, "DEMO");
                           EXPECT_EQ(run.app, "CONTABILIDAD");
                           EXPECT_EQ(run.company, "01");
                           // The ñ arrives as two UTF-8 bytes and must be stored as the single
                           // Windows-1252 byte F1. The literal is split because a hexadecimal
                           // escape takes as many hex digits as follow, and the a would otherwise
                           // be read as part of it.
                           EXPECT_EQ(run.user_name,
                                     "Ana Pe\xF1"
                                     "a");
                           EXPECT_TRUE(run.reprint);
                           EXPECT_EQ(run.device.destination, "Disco");
                           EXPECT_EQ(run.device.printer, "PDF");
                           EXPECT_EQ(run.device.output, "/tmp/cheques.pdf");
                           EXPECT_EQ(run.device.copies, 999);
                           EXPECT_TRUE(run.device.landscape);
                           // Stops the check before the lines below dereference an empty optional.
                           ASSERT_TRUE(run.device.font);
                           EXPECT_EQ(run.device.font->face, "Garamond");
                           EXPECT_EQ(run.device.font->size, 12);
                           EXPECT_EQ(run.device.font->color, 16777215);
                           // The highest style the rule allows: weight 900 plus 4096 for italic,
                           // 8192 for underline and 16384 for strikeout gives 29572.
                           EXPECT_EQ(run.device.font->style, 29572);
                           EXPECT_TRUE(run.cancel_device);
                           EXPECT_EQ(run.ui, Ui::Qt);
                           EXPECT_TRUE(run.ui_given);
                           // Although --preview and --on-stop are answers for the console, an
                           // explicit --ui qt in the same line wins over the console default they
                           // would bring.
                           EXPECT_EQ(run.preview, frontend::PreviewAnswer::Print);
                           EXPECT_EQ(run.on_stop, frontend::StopAnswer::Continue);
                           EXPECT_EQ(run.journal, "run.jsonl");
                           // Fractions of a second are kept: 0.25 must become 250 milliseconds,
                           // not be cut to 0 whole seconds.
                           EXPECT_EQ(run.lock_timeout, std::chrono::milliseconds(250));
                         }},
                GoodCase{"font_defaults",
                         {"run", "K", "--font", "Tahoma", "--font-size", "9"},
                         [](const Command& command) {
                           const RunOptions& run = run_of(command);
                           ASSERT_TRUE(run.device.font);
                           // Face and size must come together, while color and style may be left
                           // out. They then become 0, which is black in the 0xBBGGRR form, and 400
                           // with no italic, underline or strikeout added.
                           EXPECT_EQ(run.device.font->color, 0);
                           EXPECT_EQ(run.device.font->style, 400);
                         }},
                GoodCase{"widths_count_windows_1252_characters",
                         {"run", "K", "--output", "ñ" + std::string(59, 'x'), "--destination", "Impresora",
                          "--printer", std::string(30, 'p'), "--app", "TESORERÍA123"},
                         [](const Command& command) {
                           const RunOptions& run = run_of(command);
                           // The argument is ñ plus 59 letters, which makes 61 bytes in UTF-8 but
                           // 60 characters in Windows-1252. Measuring the length before the
                           // conversion would refuse it. TESORERÍA123 is the same kind of case at
                           // the limit of 12.
                           EXPECT_EQ(run.device.output.size(), 60u);
                           EXPECT_EQ(run.device.output.front(), '\xF1');
                           EXPECT_EQ(run.app,
                                     "TESORER\xCD"
                                     "A123");
                         }},
                GoodCase{"keys_in_1252_and_after_double_dash",
                         {"run", "PEÑA-1", std::string(40, 'k') + "  ", "--", "-5"},
                         [](const Command& command) {
                           // The second key arrives with 42 characters, and its two trailing
                           // spaces are dropped before the limit of 40 is applied. After the
                           // double dash, -5 counts as a key and not as an unknown option. The
                           // keys keep the order in which they were typed.
                           EXPECT_EQ(run_of(command).keys,
                                     (std::vector<std::string>{"PE\xD1"
                                                               "A-1",
                                                               std::string(40, 'k'), "-5"}));
                         }},
                GoodCase{"empty_user_name_and_destination_allowed",
                         {"run", "K", "--user-name", "", "--destination", ""},
                         [](const Command& command) {
                           // An empty name that was typed stays empty and isn't replaced by the
                           // user code. Other texts, such as --output and --journal, refuse an
                           // empty value.
                           EXPECT_EQ(run_of(command).user_name, "");
                           EXPECT_EQ(run_of(command).device.destination, "");
                         }},
                GoodCase{
                    "program_help",
                    {"--help"},
                    [](const Command& command) { EXPECT_EQ(std::get<HelpRequest>(command).command, ""); }},
                GoodCase{
                    "command_help_wins_over_errors",
                    {"run", "--copies", "0", "-h"},
                    [](const Command& command) { EXPECT_EQ(std::get<HelpRequest>(command).command, "run"); }},
                GoodCase{"init_db",
                         {"init-db", "--demo", "--movements", "5", "--db", "d.sqlite"},
                         [](const Command& command) {
                           // The reference points into the Command held by the running test, so
                           // nothing is copied and it is valid until this check returns.
                           const InitDbOptions& init = std::get<InitDbOptions>(command);
                           EXPECT_EQ(init.db, "d.sqlite");
                           EXPECT_TRUE(init.demo);
                           EXPECT_FALSE(init.replace_demo);
                           EXPECT_EQ(init.movements, 5);
                           // The login name is handed on to init-db too, although the row types no
                           // user option.
                           EXPECT_EQ(init.login, "ana");
                         }},
                GoodCase{"init_db_replace_demo",
                         {"init-db", "--replace-demo", "--demo"},
                         [](const Command& command) {
                           const InitDbOptions& init = std::get<InitDbOptions>(command);
                           // The two flags come in reverse order here. That --replace-demo needs
                           // --demo can therefore be decided only after the whole line has been
                           // read.
                           EXPECT_TRUE(init.demo);
                           EXPECT_TRUE(init.replace_demo);
                         }},
                GoodCase{
                    "init_db_defaults",
                    {"init-db"},
                    [](const Command& command) {
                      const InitDbOptions& init = std::get<InitDbOptions>(command);
                      EXPECT_EQ(init.db, "kmp27.sqlite");
                      EXPECT_FALSE(init.demo);
                      // Zero means that --movements was not given. It can't be mistaken for a
                      // typed value, because the option accepts 1 to 100000000 and refuses 0.
                      EXPECT_EQ(init.movements, 0);
                    }},
                GoodCase{"render",
                         {"render", "a.wmf", "b.wmf", "--png", "out", "--dpi", "300"},
                         [](const Command& command) {
                           const RenderOptions& render = std::get<RenderOptions>(command);
                           // Pages keep the order of the command line, and the options after them
                           // aren't taken for pages.
                           EXPECT_EQ(render.pages, (std::vector<std::string>{"a.wmf", "b.wmf"}));
                           EXPECT_EQ(render.png_dir, "out");
                           // A render has exactly one target, so giving --png must leave the PDF
                           // target empty.
                           EXPECT_FALSE(render.pdf_file);
                           EXPECT_EQ(render.dpi, 300);
                         }},
                GoodCase{
                    "render_default_dpi",
                    {"render", "a.wmf", "--pdf", "a.pdf"},
                    [](const Command& command) { EXPECT_EQ(std::get<RenderOptions>(command).dpi, 150); }},
                GoodCase{"positive_pay_leap_day_to_the_last_day",
                         {"positive-pay", "--account", "1", "--from", "2024-02-29", "--to", "9999-12-31"},
                         [](const Command& command) {
                           const PositivePayOptions& pay = std::get<PositivePayOptions>(command);
                           // 2024 is a leap year, so 29 February is accepted here, while the same
                           // day in 2023 is refused in the first table. The other end, 9999-12-31,
                           // is the last day of the permitted years 1 to 9999. Both dates stay
                           // text, exactly as typed.
                           EXPECT_EQ(pay.from, "2024-02-29");
                           EXPECT_EQ(pay.to, "9999-12-31");
                         }},
                GoodCase{"confirm_spoiled",
                         {"confirm", "--account", "111-1", "--spoiled", "703, 701-702,9"},
                         [](const Command& command) {
                           const ConfirmOptions& confirm = std::get<ConfirmOptions>(command);
                           EXPECT_EQ(confirm.account, "111-1");
                           // The range 701-702 is written out in place and the list is not sorted,
                           // so the numbers follow the typed order. The space after the first
                           // comma is tolerated.
                           EXPECT_EQ(confirm.numbers, (std::vector<std::int64_t>{703, 701, 702, 9}));
                           // Since exactly one of --printed and --spoiled may be given, a single
                           // flag is enough to say which list the numbers came from.
                           EXPECT_FALSE(confirm.printed_well);
                           EXPECT_EQ(confirm.access.user, "ana");
                         }}),
    [](const auto& info) { return info.param.name; });

// Compares just the beginning of each text, so the body of the help can change without touching
// this test. The empty name asks for the general help, matching the empty command that a bare
// --help leaves in HelpRequest.
TEST(HelpText, EachCommandHasItsOwn) {
  EXPECT_TRUE(help_text("").starts_with("uso: kmp27 ORDEN"));
  EXPECT_TRUE(help_text("init-db").starts_with("uso: kmp27 init-db"));
  EXPECT_TRUE(help_text("run").starts_with("uso: kmp27 run"));
  EXPECT_TRUE(help_text("render").starts_with("uso: kmp27 render"));
}

}  // namespace
}  // namespace kmp27::app
