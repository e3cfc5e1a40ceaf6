// The manual page and the bash completion kept in step with the help: every command the program's
// help lists, and every option each command's help lists, are in both, and nothing more.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "options.h"
#include "support/temp_folder.h"

namespace {

using Options = std::set<std::string>;

// The `--name` words of a text as it writes them: plain in the help and the completion, with
// escaped hyphens (\-\-name) in the manual page.
Options options_in(const std::string& text) {
  static const std::regex option(R"((?:--|\\-\\-)([a-z][a-z]*(?:(?:-|\\-)[a-z]+)*))");
  Options found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert("--" + std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  return found;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The commands of `kmp27 --help`: the indented words under "Órdenes:".
std::vector<std::string> commands() {
  std::vector<std::string> names;
  bool listing = false;
  for (const std::string& line : lines_of(kmp27::app::help_text(""))) {
    if (line == "Órdenes:")
      listing = true;
    else if (listing && line.starts_with("  "))
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    else
      listing = false;
  }
  return names;
}

// What a command's help lists: the options of its usage line and of its lines that start with an
// option; options named only in passing in a description are not listed.
Options help_options(const std::string& command) {
  std::string listed;
  for (const std::string& line : lines_of(kmp27::app::help_text(command)))
    if (line.starts_with("uso: ") || std::regex_search(line, std::regex(R"(^ +--)"))) listed += line + "\n";
  return options_in(listed);
}

// The manual page's subsections under ÓRDENES, by the command they are named after ("init\-db" is
// init-db); a subsection that says it takes the access options gets those too.
std::map<std::string, Options> manual_options() {
  const std::string page = kmp27::testing::read_all(KMP27_SOURCE_DIR "/docs/kmp27.1");
  std::map<std::string, std::string> sections;
  std::string current;
  for (const std::string& line : lines_of(page)) {
    if (line.starts_with(".SH ")) current.clear();
    if (line.starts_with(".SS ")) current = std::regex_replace(line.substr(4), std::regex(R"(\\-)"), "-");
    if (!current.empty()) sections[current] += line + "\n";
  }
  const Options access = options_in(sections["Opciones de acceso"]);
  std::map<std::string, Options> options;
  for (const auto& [name, text] : sections) {
    options[name] = options_in(text);
    if (name != "Opciones de acceso" && text.find("opciones de acceso") != std::string::npos)
      options[name].insert(access.begin(), access.end());
  }
  return options;
}

// The completion's table: [command]="options", with $access standing for the access options.
std::map<std::string, Options> completion_options(std::string& command_words) {
  const std::string script = kmp27::testing::read_all(KMP27_SOURCE_DIR "/completions/kmp27");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(script, match, std::regex(R"re(local access="([^"]*)")re")));
  const std::string access = match[1];
  EXPECT_TRUE(std::regex_search(script, match, std::regex(R"re(local commands="([^"]*)")re")));
  command_words = match[1];
  std::map<std::string, Options> options;
  const std::regex entry(R"re(\[([a-z-]+)\]="([^"]*)")re");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), entry); it != std::sregex_iterator();
       ++it)
    options[(*it)[1]] = options_in(std::regex_replace((*it)[2].str(), std::regex(R"(\$access)"), access));
  return options;
}

TEST(CommandDocs, TheManualPageListsEveryCommandWithTheOptionsOfItsHelp) {
  const std::map<std::string, Options> manual = manual_options();
  ASSERT_EQ(commands().size(), 13u);
  for (const std::string& command : commands()) {
    ASSERT_TRUE(manual.contains(command)) << "no subsection " << command;
    EXPECT_EQ(manual.at(command), help_options(command)) << command;
  }
  std::set<std::string> sections;
  for (const auto& entry : manual) sections.insert(entry.first);
  const std::vector<std::string> names = commands();
  std::set<std::string> expected(names.begin(), names.end());
  expected.insert("Opciones de acceso");
  EXPECT_EQ(sections, expected);
}

TEST(CommandDocs, TheManualPageHasTheSectionsOfADebianCommandAndTheProgramsVersion) {
  const std::string page = kmp27::testing::read_all(KMP27_SOURCE_DIR "/docs/kmp27.1");
  std::vector<std::string> headings;
  for (const std::string& line : lines_of(page))
    if (line.starts_with(".SH ")) headings.push_back(line.substr(4));
  EXPECT_EQ(headings,
            (std::vector<std::string>{"NOMBRE", "SINOPSIS", "DESCRIPCIÓN", "ÓRDENES", "CÓDIGOS DE SALIDA",
                                      "ARCHIVOS", "ENTORNO", "VÉASE TAMBIÉN"}));
  EXPECT_TRUE(page.find("\n.TH KMP27 1 \"") != std::string::npos);
  EXPECT_NE(page.find("\"kmp27 " KMP27_VERSION "\""), std::string::npos)
      << "the .TH line names another version";
  // The exit codes of the help, each one.
  for (const char* code : {"0", "1", "2", "3", "4", "5"})
    EXPECT_NE(page.find(std::string(".TP\n.B ") + code + "\n"), std::string::npos) << code;
  EXPECT_TRUE(options_in(page.substr(0, page.find(".SH DESCRIPCI"))).contains("--version"));
}

TEST(CommandDocs, TheCompletionOffersEveryCommandWithTheOptionsOfItsHelp) {
  std::string words;
  const std::map<std::string, Options> completion = completion_options(words);
  std::string joined;
  for (const std::string& command : commands()) joined += (joined.empty() ? "" : " ") + command;
  EXPECT_EQ(words, joined);
  EXPECT_EQ(completion.size(), commands().size());
  for (const std::string& command : commands()) {
    ASSERT_TRUE(completion.contains(command)) << command;
    EXPECT_EQ(completion.at(command), help_options(command)) << command;
  }
}

}  // namespace
