// `kmp27 desk` on the command line: the run's suite options and nothing else, each refused with
// its one line, the defaults as a run takes them.
#include <gtest/gtest.h>

#include "options.h"

namespace kmp27::app {
namespace {

Environment environment_of(std::string login, std::optional<std::string> database = std::nullopt) {
  return {.database = std::move(database), .login = std::move(login), .display = true};
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  std::string error;
  std::string login = "ana";
};

const Refusal kRefusals[] = {
    {"argument", {"desk", "extra"}, "kmp27: desk: argumento inesperado extra"},
    {"run_option", {"desk", "--pending"}, "kmp27: desk: opción desconocida --pending"},
    {"user_too_long_for_preparado",
     {"desk", "--user", std::string(31, 'u')},
     "kmp27: --user: debe tener a lo sumo 30 caracteres"},
    {"user_outside_windows_1252",
     {"desk", "--user", "\u7528"},
     "kmp27: --user: tiene un carácter fuera de Windows-1252"},
    {"app_too_long", {"desk", "--app", "TESORERIAXXXX"}, "kmp27: --app: debe tener a lo sumo 12 caracteres"},
    {"company_too_long",
     {"desk", "--company", std::string(21, 'c')},
     "kmp27: --company: debe tener a lo sumo 20 caracteres"},
    {"no_value", {"desk", "--db"}, "kmp27: --db: falta el valor"},
    {"login_not_a_user_code",
     {"desk"},
     "kmp27: --user: el nombre de ingreso no sirve como código de usuario; dé --user",
     "\u7528\u6237"},
    {"login_too_long",
     {"desk"},
     "kmp27: --user: el nombre de ingreso no sirve como código de usuario; dé --user",
     std::string(31, 'u')},
};

TEST(DeskCommandLine, RefusesWithItsLine) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EQ(parse_command_line(refusal.args, environment_of(refusal.login)).error, refusal.error);
  }
}

TEST(DeskCommandLine, TakesTheDefaultsOfARun) {
  const Parsed parsed = parse_command_line({"desk"}, environment_of("jos\u00e9", "tesoreria.sqlite"));
  ASSERT_EQ(parsed.error, "");
  const DeskOptions& desk = std::get<DeskOptions>(parsed.command);
  EXPECT_EQ(desk.db, "tesoreria.sqlite");
  EXPECT_EQ(desk.user, "jos\xE9") << "in Windows-1252";
  EXPECT_EQ(desk.app, "TESORERIA");
  EXPECT_FALSE(desk.company);
  EXPECT_EQ(std::get<DeskOptions>(parse_command_line({"desk"}, environment_of("ana")).command).db,
            "kmp27.sqlite");
}

TEST(DeskCommandLine, TakesEachOption) {
  const Parsed parsed = parse_command_line(
      {"desk", "--db", "postgresql:///t", "--user", "PE\u00d1A", "--app", "CAJA", "--company", "02"},
      environment_of("ana"));
  ASSERT_EQ(parsed.error, "");
  const DeskOptions& desk = std::get<DeskOptions>(parsed.command);
  EXPECT_EQ(desk.db, "postgresql:///t");
  EXPECT_EQ(desk.user,
            "PE\xD1"
            "A");
  EXPECT_EQ(desk.app, "CAJA");
  EXPECT_EQ(desk.company, "02");
  EXPECT_TRUE(help_text("desk").starts_with(
      "uso: kmp27 desk [--db URL] [--user CÓDIGO] [--app CÓDIGO] [--company CÓDIGO]"));
  EXPECT_NE(help_text("").find("\n  desk "), std::string::npos);
}

}  // namespace
}  // namespace kmp27::app
