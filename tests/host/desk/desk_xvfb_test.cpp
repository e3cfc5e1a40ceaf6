// `kmp27 desk` on the demo database on a real X server, worked with the keyboard as a clerk does:
// three pending checks of one account printed to the PDF device, one marked as jammed in the
// question after the print; the register then shows two printed and one spoiled, the jammed
// movement is pending again, and the PDF reads back with pdftotext. What the windows show is read
// from the clipboard, where the desk copies the rows selected (Ctrl+C).
#include <pwd.h>
#include <unistd.h>

#include "desk_on_x.h"

namespace kmp27::desk::test {
namespace {

TEST_F(DeskOnX, ThreeChecksPrintedOneJammedTheRegisterAndTheTableShowIt) {
  const std::string desk = desk_on_account("110-1");
  ASSERT_FALSE(desk.empty()) << log();
  // The account's pending movements, read once the table holds them: CE-0001, CE-0002, CE-0005, ...
  const QStringList pending = copied(desk, [](const QStringList& lines) {
    return lines.size() == 6 && lines[1].startsWith("CE-0001") && lines[3].startsWith("CE-0005");
  });
  ASSERT_EQ(pending.size(), 6) << pending.join('\n').toStdString() << log();

  keys(desk, {"Home", "shift+Down", "shift+Down", "ctrl+p"});
  ASSERT_FALSE(answer_first_forms().empty()) << log();
  const std::string dialog = wait_for_window("^Dispositivo de Salida$", 20s);
  ASSERT_FALSE(dialog.empty()) << log();
  const std::string pdf = folder / "cheques.pdf";
  keys(dialog, {"ctrl+a"});
  xdotool({"type", "--delay", "5", pdf});
  keys(dialog, {"alt+d", "Return"});
  const std::string preview = wait_for_window("^Vista Previa$", 30s);
  ASSERT_FALSE(preview.empty()) << log();
  keys(preview, {"ctrl+p"});
  const std::string question = wait_for_window("^Confirmar Impresi\u00f3n$", 30s);
  ASSERT_FALSE(question.empty()) << log();
  // The second check, CE-0002's, jammed: the first box has the focus, Tab goes to the second, Space
  // marks it, Enter answers.
  keys(question, {"Tab", "space", "Return"});

  ASSERT_TRUE(kmp27::testing::wait_for_window("^Cheques$", 10s) == desk);
  keys(desk, {"ctrl+r"});
  const std::string book = wait_for_window("^Registro de Cheques$", 20s);
  ASSERT_FALSE(book.empty()) << log();
  const QStringList lines = copied(book, [](const QStringList& lines) { return lines.size() > 3; });
  const QStringList printed =
      starting(lines, "1001\t") + starting(lines, "1002\t") + starting(lines, "1003\t");
  ASSERT_EQ(printed.size(), 3) << lines.join('\n').toStdString();
  EXPECT_TRUE(printed[0].startsWith("1001\timpreso\t2024-03-15\t$1,250,000.00\tPE\u00d1ALOSA"))
      << printed[0].toStdString();
  EXPECT_TRUE(printed[1].startsWith("1002\tda\u00f1ado\t2024-03-18\t$12.50\tJOS\u00c9"))
      << printed[1].toStdString();
  EXPECT_TRUE(printed[2].startsWith("1003\timpreso\t2024-05-02\t$0.50\tANA")) << printed[2].toStdString();
  keys(book, {"Escape"});
  keys(desk, {"alt+v"});

  // The table read again after the print: CE-0002 pending again, its check spoiled; the other two gone.
  const QStringList after = copied(desk, [](const QStringList& lines) { return lines.size() == 4; });
  ASSERT_EQ(after.size(), 4) << after.join('\n').toStdString();
  EXPECT_TRUE(after[1].startsWith("CE-0002\t2024-03-18")) << after[1].toStdString();
  EXPECT_TRUE(after[1].endsWith("\tpendiente\tda\u00f1ado")) << after[1].toStdString();
  EXPECT_TRUE(starting(after, "CE-0001").isEmpty());
  EXPECT_TRUE(starting(after, "CE-0005").isEmpty());

  keys(desk, {"ctrl+q"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(0)) << log();
  pid_ = -1;

  std::string info, text;
  ASSERT_EQ(kmp27::testing::run_tool({"pdfinfo", pdf}, &info), 0);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  ASSERT_EQ(kmp27::testing::run_tool({"pdftotext", "-layout", pdf, "-"}, &text), 0);
  for (const char* words :
       {"PE\u00d1ALOSA & C\u00cdA. S.A.S.", "JOS\u00c9 N\u00da\u00d1EZ ARA\u00d1A",
        "ANA LUC\u00cdA P\u00c9REZ (APODERADA)", "COMPROBANTE DE EGRESO", "1001", "1002", "1003"})
    EXPECT_NE(text.find(words), std::string::npos) << words;
}

// The first form in the printer is 1004: the clerk corrects the first number with the keys, and
// the check prints as 1004, 1001 to 1003 left unused as missing forms by the clerk. Escape in the
// same window before prints nothing and takes nothing.
TEST_F(DeskOnX, TheFirstFormCorrectedWithTheKeysPrintsThatNumberAndEscapePrintsNothing) {
  const std::string desk = desk_on_account("110-1");
  ASSERT_FALSE(desk.empty()) << log();
  const QStringList pending = copied(
      desk, [](const QStringList& lines) { return lines.size() == 6 && lines[1].startsWith("CE-0001"); });
  ASSERT_EQ(pending.size(), 6) << pending.join('\n').toStdString() << log();
  const auto register_lines = [&] {
    std::string csv;
    EXPECT_EQ(kmp27::testing::run_tool({kProgram, "register", "--account", "110-123456-78", "--format", "csv",
                                        "--db", folder / "demo.sqlite"},
                                       &csv),
              0);
    return QString::fromStdString(csv).split('\n', Qt::SkipEmptyParts).mid(1);
  };
  const QStringList before = register_lines();

  keys(desk, {"End", "Home", "ctrl+p"});
  ASSERT_FALSE(answer_first_forms({"Escape"}).empty()) << log();
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(visible_window("^Dispositivo de Salida$"), "") << "Escape prints nothing";
  EXPECT_EQ(register_lines(), before) << "and takes nothing";

  keys(desk, {"alt+v", "End", "Home", "ctrl+p"});
  const std::string first = wait_for_window("^Primer cheque$", 20s);
  ASSERT_FALSE(first.empty()) << log();
  xdotool({"type", "--delay", "50", "1004"});
  keys(first, {"Return"});
  const std::string dialog = wait_for_window("^Dispositivo de Salida$", 20s);
  ASSERT_FALSE(dialog.empty()) << log();
  const std::string pdf = folder / "corregido.pdf";
  keys(dialog, {"ctrl+a"});
  xdotool({"type", "--delay", "5", pdf});
  keys(dialog, {"alt+d", "Return"});
  const std::string preview = wait_for_window("^Vista Previa$", 30s);
  ASSERT_FALSE(preview.empty()) << log() << titles();
  keys(preview, {"ctrl+p"});
  const std::string question = wait_for_window("^Confirmar Impresi\u00f3n$", 30s);
  ASSERT_FALSE(question.empty()) << log();
  keys(question, {"Return"});
  ASSERT_TRUE(kmp27::testing::wait_for_window("^Cheques$", 10s) == desk);
  keys(desk, {"ctrl+q"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(0)) << log();
  pid_ = -1;

  const QStringList lines = register_lines();
  ASSERT_GE(lines.size(), 4) << lines.join('\n').toStdString();
  for (int at = 0; at < 3; ++at) {
    const QString& line = lines[at];
    EXPECT_TRUE(line.startsWith(QStringLiteral("110-123456-78,%1,%1,sin usar,SU,false,,,,,%2,")
                                    .arg(1001 + at)
                                    .arg(getpwuid(geteuid())->pw_name)))
        << line.toStdString() << ": unused, by the clerk";
    EXPECT_TRUE(line.contains(",formularios faltantes,")) << line.toStdString();
  }
  EXPECT_TRUE(lines[3].startsWith("110-123456-78,1004,1004,impreso,IM,false,CE-0001,"))
      << lines[3].toStdString();
  EXPECT_EQ(check_numbers(pdf), std::vector<std::string>{"1004"});
}

// The permission is checked before any window of the desk opens; the refusal is a message and exit 2.
TEST_F(DeskOnX, ARefusedPermissionIsToldBeforeAnyWindowAndExitsWith2) {
  start_desk({"--user", "NADIE"});
  const std::string refusal = wait_for_window("^Permisos$", 20s);
  ASSERT_FALSE(refusal.empty()) << log();
  EXPECT_TRUE(visible_window("^Cheques$").empty());
  keys(refusal, {"Return"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(2)) << log();
  pid_ = -1;
  EXPECT_NE(log().find("kmp27: desk: permiso negado: el usuario NADIE no puede correr el proceso KMP27 de la "
                       "aplicación TESORERIA"),
            std::string::npos)
      << log();
}

// A clerk who may void but not print is let in: voiding is done at the desk too.
TEST_F(DeskOnX, AClerkWhoMayOnlyVoidOpensTheDesk) {
  KMP27_NEED_TOOLS("sqlite3", "sqlite3");
  ASSERT_EQ(kmp27::testing::run_tool({"sqlite3", folder / "demo.sqlite",
                                      "INSERT INTO PERMISOS VALUES ('ANULA', 'TESORERIA', 'KMP27ANU')"}),
            0);
  start_desk({"--user", "ANULA"});
  const std::string desk = wait_for_window("^Cheques$", 20s);
  ASSERT_FALSE(desk.empty()) << log();
  EXPECT_TRUE(visible_window("^Permisos$").empty());
  keys(desk, {"ctrl+q"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(0)) << log();
  pid_ = -1;
}

}  // namespace
}  // namespace kmp27::desk::test
