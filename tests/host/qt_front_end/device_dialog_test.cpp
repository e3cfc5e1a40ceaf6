// The output-device dialog as the user fills it in: what OK leaves in the output settings, what
// Cancel leaves, what the dialog starts from, and the values it refuses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "frontend/output_settings.h"
#include "qt_front_end/device_dialog.h"
#include "qt_front_end/qt_front_end.h"
#include "support/cups_server.h"
#include "support/temp_folder.h"
#include "support/tools.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

using frontend::DeviceOptions;
using frontend::FontChoice;

// Runs the dialog with a scripted user and keeps the settings it fills in. One `settings` object
// serves all the dialogs of a test, so values from one case are still there in the next;
// googletest builds a new fixture for each test.
class DeviceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_offscreen_widgets(), "");
    // PROCESO is not a field of the dialog. It gets a value here so that tests can check that both
    // OK and Cancel leave it alone.
    settings.PROCESO = "KMP27";
  }

  // One dialog of `front_end`, with `act` as the user; true when the user chose.
  bool ask(frontend::FrontEnd& front_end, WindowUser::Action act) {
    // The scripted user must exist before device_dialog is called, because the action runs while
    // that call is still waiting for an answer. The check on shown() also fails a test in which a
    // further window, such as the question about replacing files, comes up unexpectedly.
    WindowUser user({{"deviceDialog", std::move(act)}});
    const bool chosen = front_end.device_dialog(settings);
    EXPECT_EQ(user.shown(), std::vector<std::string>{"deviceDialog"});
    return chosen;
  }
  // Builds a new front end for the call, so the dialog starts from `initial` and not from an
  // earlier choice. A test about what is remembered between dialogs has to keep one front end and
  // use the other overload.
  bool ask(const DeviceOptions& initial, WindowUser::Action act) {
    return ask(*make_qt_front_end(initial), std::move(act));
  }

  frontend::OutputSettings settings;
};

// Pressing OK need not close the dialog: when a value is refused it stays open, and the same
// action can correct the value and press again.
void press_ok(QWidget& dialog) {
  click(dialog, "ok");
}

// QAbstractButton is the common base of radio buttons and check boxes, so this reads the
// destinations as well as the landscape and font boxes.
bool checked(QWidget& dialog, const char* name) {
  return child<QAbstractButton>(dialog, name).isChecked();
}

TEST_F(DeviceDialogTest, OkStoresWhatWasTypedAndThePrinterAsImpresora) {
  // `fill` works on a dialog opened with default options; the other fields are what the settings
  // must hold after OK. An empty `fill` therefore tests the defaults: Impresora, base "cheques",
  // one copy, portrait.
  struct Case {
    const char* name;
    std::function<void(QWidget&)> fill;
    const char* destination;
    const char* printer;
    const char* base;
    int copies;
    bool landscape;
  };
  const Case cases[] = {
      {"disk through PDF, three copies, landscape",
       [](QWidget& d) {
         click(d, "destinationDisk");
         // Typing on the combo box selects the entry with that text, as it does for a user at the
         // keyboard.
         QTest::keyClicks(&child(d, "printerDevice"), "PDF");
         type_into(d, "outputBase", "salida/pagos");
         type_into(d, "copies", "3");
         click(d, "landscape");
       },
       "Disco", "PDF", "salida/pagos", 3, true},
      {"printer as it starts", [](QWidget&) {}, "Impresora", "", "cheques", 1, false},
      {"printer needs no base", [](QWidget& d) { type_into(d, "outputBase", ""); }, "Impresora", "", "", 1,
       false},
      {"page images", [](QWidget& d) { click(d, "destinationMetaFile"); }, "MetaFile", "", "cheques", 1,
       false},
      {"text file, 999 copies",
       [](QWidget& d) {
         click(d, "destinationFile");
         type_into(d, "copies", "999");
       },
       "Archivo", "", "cheques", 999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to 1 before every case so that the 0 expected below proves OK wrote it. No case chooses
    // a font, and a 0 left from the case before would otherwise pass unnoticed.
    settings.SLCFONT = 1;
    // An ASSERT, because if the dialog was not accepted the settings would still hold the values
    // of the previous case.
    ASSERT_TRUE(ask(DeviceOptions{}, [&](QWidget& d) {
      c.fill(d);
      press_ok(d);
    }));
    EXPECT_EQ(settings.DESTINO.trimmed(), c.destination);
    EXPECT_EQ(settings.GENPRINT.view(), c.printer);
    EXPECT_EQ(settings.TMPFILE.trimmed(), c.base);
    EXPECT_EQ(settings.NCOPIAS, c.copies);
    EXPECT_EQ(settings.LANDSCAPE, c.landscape ? 1 : 0);
    EXPECT_EQ(settings.SLCFONT, 0);
    EXPECT_EQ(settings.PROCESO.trimmed(), "KMP27");
  }
}

TEST_F(DeviceDialogTest, CancelLeavesTheSettingsAsTheyWere) {
  // Values that differ from both the dialog's defaults and what is typed below, so a write on
  // Cancel would show whichever of the two it came from.
  settings.DESTINO = "Archivo";
  settings.TMPFILE = "antes";
  settings.NCOPIAS = 4;
  EXPECT_FALSE(ask(DeviceOptions{}, [](QWidget& d) {
    click(d, "destinationDisk");
    type_into(d, "outputBase", "despues");
    click(d, "cancel");
  }));
  EXPECT_EQ(settings.DESTINO.trimmed(), "Archivo");
  EXPECT_EQ(settings.TMPFILE.trimmed(), "antes");
  EXPECT_EQ(settings.NCOPIAS, 4);
  EXPECT_EQ(settings.PROCESO.trimmed(), "KMP27");
}

TEST_F(DeviceDialogTest, StartsFromTheCommandLineOptions) {
  struct Case {
    DeviceOptions options;
    const char* destination_button;
    // The printer box is usable for Disco and for the printer destination; page images and the
    // text file do not go through a device, so there it is disabled.
    bool printer_enabled;
  };
  const Case cases[] = {
      {{.destination = "MetaFile"}, "destinationMetaFile", false},
      {{.destination = "archivo"}, "destinationFile", false},
      {{.destination = "Disco", .printer = "PDF"}, "destinationDisk", true},
      // "Disco" counts only as written; other capitals print on the printer, whose device is chosen.
      {{.destination = "disco"}, "destinationPrinter", true},
      {{.destination = "Otro"}, "destinationPrinter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.destination);
    EXPECT_FALSE(ask(c.options, [&](QWidget& d) {
      EXPECT_TRUE(checked(d, c.destination_button));
      EXPECT_EQ(child(d, "printerDevice").isEnabled(), c.printer_enabled);
      click(d, "cancel");
    }));
  }
  // The style adds a weight and a flag: 700 reads as "negrita" and 4096 as "cursiva" in the
  // summary. The colour keeps red in its lowest byte, so 255 is shown as #ff0000.
  const DeviceOptions full{
      .destination = "MetaFile",
      .printer = "",
      .output = "pagos/marzo",
      .copies = 7,
      .landscape = true,
      .font = FontChoice{.face = "Liberation Sans", .size = 12, .color = 255, .style = 700 + 4096}};
  EXPECT_FALSE(ask(full, [](QWidget& d) {
    EXPECT_EQ(child<QLineEdit>(d, "outputBase").text(), "pagos/marzo");
    EXPECT_EQ(child<QLineEdit>(d, "copies").text(), "7");
    EXPECT_TRUE(checked(d, "landscape"));
    EXPECT_TRUE(checked(d, "useFont"));
    EXPECT_EQ(child<QLabel>(d, "fontSummary").text(),
              "Liberation Sans 12 pt, negrita, cursiva, color #ff0000");
    click(d, "cancel");
  }));
}

TEST_F(DeviceDialogTest, ALaterDialogStartsFromTheChoiceBefore) {
  // Both dialogs come from this one front end, which is what carries the choice over. It starts
  // from Archivo, so finding MetaFile in the second dialog cannot be explained by the starting
  // options.
  const std::unique_ptr<frontend::FrontEnd> front_end = make_qt_front_end({.destination = "Archivo"});
  ASSERT_TRUE(ask(*front_end, [](QWidget& d) {
    click(d, "destinationMetaFile");
    type_into(d, "outputBase", "primera");
    type_into(d, "copies", "2");
    press_ok(d);
  }));
  EXPECT_FALSE(ask(*front_end, [](QWidget& d) {
    EXPECT_TRUE(checked(d, "destinationMetaFile"));
    EXPECT_EQ(child<QLineEdit>(d, "outputBase").text(), "primera");
    EXPECT_EQ(child<QLineEdit>(d, "copies").text(), "2");
    click(d, "cancel");
  }));
}

TEST_F(DeviceDialogTest, RefusesWhatTheSettingsCannotTakeAndSaysWhy) {
  struct Case {
    const char* name;
    DeviceOptions start;
    std::function<void(QWidget&)> fill;
    // The exact text expected in the dialog's error label after the first OK.
    const char* refusal;
  };
  // The limits are tried just outside their edges: 0 and 1000 copies against 1 to 999, and a base
  // of 61 characters against 60. The long font face has 26 characters for a field of 20. The two
  // ideographs have no code in Windows-1252, the character set the base has to fit.
  const Case cases[] = {
      {"disk without a base",
       {},
       [](QWidget& d) {
         click(d, "destinationDisk");
         type_into(d, "outputBase", "");
       },
       "Escriba la base de los archivos: el destino Disco escribe en ella."},
      {"page images with a blank base",
       {},
       [](QWidget& d) {
         // A base of blanks is refused with the same message as an empty one.
         click(d, "destinationMetaFile");
         type_into(d, "outputBase", "   ");
       },
       "Escriba la base de los archivos: el destino MetaFile escribe en ella."},
      {"no copies",
       {},
       [](QWidget& d) { type_into(d, "copies", "0"); },
       "Copias: escriba un número de 1 a 999."},
      {"a thousand copies",
       {},
       [](QWidget& d) { type_into(d, "copies", "1000"); },
       "Copias: escriba un número de 1 a 999."},
      {"copies in words",
       {},
       [](QWidget& d) { type_into(d, "copies", "dos"); },
       "Copias: escriba un número de 1 a 999."},
      {"base over 60 characters",
       {},
       [](QWidget& d) { type_into(d, "outputBase", QString(61, 'a')); },
       "La base de los archivos no cabe en el campo: caben 60 caracteres."},
      {"base outside Windows-1252",
       {},
       [](QWidget& d) { type_into(d, "outputBase", "pagos/漢字"); },
       "La base de los archivos tiene caracteres que no se pueden guardar."},
      {"face over 20 characters",
       {.font = FontChoice{.face = "Una Fuente De Nombre Largo", .size = 10, .color = 0, .style = 400}},
       [](QWidget&) {},
       "El nombre de la fuente no cabe en el campo: caben 20 caracteres."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ask(c.start, [&](QWidget& d) {
      c.fill(d);
      press_ok(d);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(child<QLabel>(d, "errorText").text(), c.refusal);
      // The same dialog is then corrected and accepted, which shows that a refusal does not end
      // it. The font box has to be unticked too: in the last case the face is still too long, and
      // OK would be refused again.
      type_into(d, "outputBase", "bien");
      type_into(d, "copies", "2");
      if (checked(d, "useFont")) click(d, "useFont");
      press_ok(d);
    }));
    EXPECT_EQ(settings.TMPFILE.trimmed(), "bien");
    EXPECT_EQ(settings.NCOPIAS, 2);
  }
}

// The program hands the dialog the files of its database and its keys file; a base is typed in the
// folder that holds them.
TEST_F(DeviceDialogTest, RefusesABaseWhoseFilesWouldOverwriteTheRunsOwnFiles) {
  const kmp27::testing::TempFolder folder;
  // The files really exist, because two of the cases reach them under other names, and that can be
  // found out only from the file system.
  std::ofstream(folder / "db.sqlite") << "SQLite format 3";
  std::ofstream(folder / "keys.txt") << "CE-0001\n";
  // A relative link target is resolved from the folder of the link, so pagos.pdf leads to
  // db.sqlite beside it. The hard link below is a second name for the keys file with no path to
  // follow, so comparing resolved names would not be enough to recognise it.
  std::filesystem::create_symlink("db.sqlite", folder / "pagos.pdf");
  std::filesystem::create_hard_link(folder / "keys.txt", folder / "hoja001.wmf");
  const std::filesystem::path before = std::filesystem::current_path();
  // The protected names and the bases typed below are relative, so the process has to stand in the
  // folder. The working directory is shared by the whole process and is put back at the end,
  // before the temporary folder goes away.
  std::filesystem::current_path(folder.path());
  // db.sqlite-wal is listed but not created: a protected file that does not exist yet must be
  // recognised by its name alone.
  set_protected_files({{"db.sqlite", "the database"},
                       {"db.sqlite-wal", "a file of the database"},
                       {"keys.txt", "the keys file"}});
  struct Case {
    const char* name;
    std::function<void(QWidget&)> fill;
    const char* refusal;
  };
  // The message names first the file that would be written and then the protected file it would
  // hit. What is written depends on the destination: Disco through PDF uses the base as typed, the
  // printer's PDF adds ".pdf" (pagos becomes pagos.pdf), and page images add a three-digit number
  // (hoja becomes hoja001.wmf).
  const Case cases[] = {
      {"disk into the database",
       [](QWidget& d) {
         click(d, "destinationDisk");
         QTest::keyClicks(&child(d, "printerDevice"), "PDF");
         type_into(d, "outputBase", "./db.sqlite");
       },
       "La base de los archivos no sirve: ./db.sqlite se escribiría sobre db.sqlite."},
      {"the PDF through a link", [](QWidget& d) { type_into(d, "outputBase", "pagos"); },
       "La base de los archivos no sirve: pagos.pdf se escribiría sobre db.sqlite."},
      {"a page image that is the keys file",
       [](QWidget& d) {
         click(d, "destinationMetaFile");
         type_into(d, "outputBase", "hoja");
       },
       "La base de los archivos no sirve: hoja001.wmf se escribiría sobre keys.txt."},
      {"the base onto the log not there yet", [](QWidget& d) { type_into(d, "outputBase", "db.sqlite-wal"); },
       "La base de los archivos no sirve: db.sqlite-wal se escribiría sobre db.sqlite-wal."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(ask(DeviceOptions{}, [&](QWidget& d) {
      c.fill(d);
      press_ok(d);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(child<QLabel>(d, "errorText").text(), c.refusal);
      // "db" resembles the protected names, but none of the files made from it is one of them, so
      // it is accepted. This guards against a check that compares just the beginning of a name.
      type_into(d, "outputBase", "db");
      press_ok(d);
    }));
    EXPECT_EQ(settings.TMPFILE.trimmed(), "db");
  }
  // The protected list outlives this test's front ends, so it is emptied for the tests that
  // follow. The cases use EXPECT, and a failed one still gets to this clean-up.
  set_protected_files({});
  std::filesystem::current_path(before);
}

// Reads the file character by character with its white space kept. A file that cannot be opened
// gives an empty string, which differs from the "lote 1" the caller expects.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A base whose files are there is written only after the user lets them be replaced; "No" keeps
// the dialog open and the files as they were.
TEST_F(DeviceDialogTest, AsksBeforeReplacingTheFilesOfABase) {
  const kmp27::testing::TempFolder folder;
  struct Case {
    const char* name;
    const char* destination;
    const char* base;
    // Each of these is created before the dialog opens, and all of them must still have their
    // contents after it closes.
    std::vector<const char*> there;  // the files of the base already written
    std::string question;
  };
  const std::string at = folder.path().string() + "/";
  // A single file is named in the question; several are counted and then listed in name order,
  // whatever order they were created in: hoja.wpl comes before hoja001.wmf because a dot sorts
  // before a digit.
  const Case cases[] = {
      {"disk",
       "destinationDisk",
       "lote1.pdf",
       {"lote1.pdf"},
       "Ya existe " + at + "lote1.pdf.\n¿Reemplazarlo?"},
      {"text file",
       "destinationFile",
       "lote1",
       {"lote1.kvd"},
       "Ya existe " + at + "lote1.kvd.\n¿Reemplazarlo?"},
      {"page images",
       "destinationMetaFile",
       "hoja",
       {"hoja001.wmf", "hoja002.wmf", "hoja.wpl"},
       "Ya existen 3 archivos:\n" + at + "hoja.wpl\n" + at + "hoja001.wmf\n" + at +
           "hoja002.wmf\n¿Reemplazarlos?"},
  };
  for (const Case& c : cases) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (replace ? " replaced" : " kept"));
      // Written again for both answers, so the second run does not depend on how the first one
      // left the files.
      for (const char* name : c.there) std::ofstream(folder / name) << "lote 1";
      std::vector<std::string> questions;
      // The user is set up here and not through ask(), since ask() accepts no window other than
      // the dialog and this test expects the question as well.
      WindowUser user({{"deviceDialog",
                        [&](QWidget& d) {
                          click(d, c.destination);
                          if (std::string(c.destination) == "destinationDisk")
                            QTest::keyClicks(&child(d, "printerDevice"), "PDF");
                          type_into(d, "outputBase", QString::fromStdString(at + c.base));
                          press_ok(d);
                          // After "Yes" the dialog has been accepted, so there is nothing more to
                          // do in it. After "No" it must still be open, and the action has to
                          // close it with Cancel or device_dialog would not return.
                          if (replace) return;
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_EQ(child<QLabel>(d, "errorText").text(),
                                    "Los archivos se conservan: escriba otra base.");
                          click(d, "cancel");
                        }},
                       {"replaceQuestion", answer_replace(questions, replace)}});
      // The result equals the answer: "Yes" lets OK go through, while "No" ends in Cancel.
      EXPECT_EQ(make_qt_front_end({})->device_dialog(settings), replace);
      EXPECT_EQ(questions, std::vector<std::string>{c.question});
      if (replace) {
        EXPECT_EQ(settings.TMPFILE.trimmed(), at + c.base);
      }
      for (const char* name : c.there)
        EXPECT_EQ(file_text(folder / name), "lote 1") << "the dialog writes nothing";
    }
  }
}

// The remembered base whose files are there gives way to one named for this minute, in its folder
// and with its extension; one whose files are not there is kept.
TEST_F(DeviceDialogTest, ProposesAFreshBaseWhenTheRememberedOnesFilesAreThere) {
  const kmp27::testing::TempFolder folder;
  std::ofstream(folder / "lote1.pdf") << "lote 1";
  const std::string at = folder.path().string() + "/";
  // The text stops at the hour and the patterns below take the minutes as two digits, so the test
  // still passes when the minute changes while it runs.
  const QString minute = "cheques-" + QDateTime::currentDateTime().toString("yyyy-MM-dd-HH");
  struct Case {
    const char* name;
    DeviceOptions options;
    std::string proposed;  // a regular expression
  };
  // Whether a base counts as taken depends on the files its destination would write. With
  // lote1.pdf there, the base "lote1" is replaced for the printer, whose PDF would be lote1.pdf,
  // but kept for MetaFile, which writes page images. The new base has an extension just when the
  // remembered one had it.
  const Case cases[] = {
      {"its file there",
       {.destination = "Disco", .printer = "PDF", .output = at + "lote1.pdf"},
       at + minute.toStdString() + R"(\d\d\.pdf)"},
      {"the printer's PDF there",
       {.printer = "PDF", .output = at + "lote1"},
       at + minute.toStdString() + R"(\d\d)"},
      {"not there",
       {.destination = "Disco", .printer = "PDF", .output = at + "lote2.pdf"},
       at + "lote2\\.pdf"},
      {"page images not there", {.destination = "MetaFile", .output = at + "lote1"}, at + "lote1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ask(c.options, [&](QWidget& d) {
      const std::string base = child<QLineEdit>(d, "outputBase").text().toStdString();
      EXPECT_TRUE(std::regex_match(base, std::regex(c.proposed))) << base;
      click(d, "cancel");
    }));
  }
}

// The calibration beside the printer for Disco: each printer's offsets as stored, edited and kept
// when the user accepts, left alone when the user cancels; one that cannot be read is said so.
TEST_F(DeviceDialogTest, ShowsAndKeepsEachPrintersCalibration) {
  // The transparent comparison std::less<> lets find() take the string_view the store is asked
  // with, without building a string.
  std::map<std::string, printer::Calibration, std::less<>> stored = {{"PDF", {100, -50}}, {"checks", {0, 7}}};
  std::vector<std::string> written;
  // The store is a pair of functions. Reading gives offsets, zeros for a printer not yet stored,
  // or nullopt with the reason in `error`; writing gives back a text, empty here for success. Both
  // capture local variables by reference, so the store must be cleared before this test returns.
  set_calibration_store(
      {[&](std::string_view name, std::string& error) -> std::optional<printer::Calibration> {
         if (name == "roto") {
           error = "database is locked";
           return std::nullopt;
         }
         const auto found = stored.find(name);
         return found == stored.end() ? printer::Calibration{} : found->second;
       },
       [&](std::string_view name, const printer::Calibration& calibration) {
         written.push_back(std::string(name));
         stored[std::string(name)] = calibration;
         return std::string();
       }});
  const auto offsets = [](QWidget& d) {
    return std::pair{child<QSpinBox>(d, "calibrationDx").value(),
                     child<QSpinBox>(d, "calibrationDy").value()};
  };
  const auto choose = [](QWidget& d, const char* name) {
    auto& printers = child<QComboBox>(d, "printerDevice");
    // findText gives -1 for an entry that is not offered, and selecting index -1 would silently
    // clear the box.
    ASSERT_GE(printers.findText(name), 0) << name;
    printers.setCurrentIndex(printers.findText(name));
  };
  // The printer it starts from is offered beside the built-in PDF device.
  const DeviceOptions start{.destination = "Disco", .printer = "checks", .output = "x"};
  // Changing the printer reloads the boxes: 0 and 7 for checks, then 100 and -50 for PDF. Only dx
  // is edited, to 120, so PDF must end as 120 and -50, and checks, which was shown but not edited,
  // must not be written at all.
  EXPECT_TRUE(ask(start, [&](QWidget& d) {
    EXPECT_EQ(offsets(d), std::pair(0, 7));
    choose(d, "PDF");
    EXPECT_EQ(offsets(d), std::pair(100, -50));
    child<QSpinBox>(d, "calibrationDx").setValue(120);
    press_ok(d);
  }));
  EXPECT_EQ(written, std::vector<std::string>{"PDF"});
  EXPECT_EQ(stored["PDF"], (printer::Calibration{120, -50}));

  EXPECT_FALSE(ask(DeviceOptions{.destination = "Disco", .printer = "PDF", .output = "x"}, [&](QWidget& d) {
    EXPECT_EQ(offsets(d), std::pair(120, -50)) << "a later dialog shows what was kept";
    child<QSpinBox>(d, "calibrationDy").setValue(9);
    click(d, "cancel");
  }));
  EXPECT_EQ(written.size(), 1u) << "nothing kept on Cancel";

  // Offsets that could not be read are shown disabled with the reason, yet OK still works. Nothing
  // is written for that printer, so whatever is stored for it is not replaced by numbers the user
  // did not see.
  EXPECT_TRUE(ask(DeviceOptions{.destination = "Disco", .printer = "roto", .output = "x"}, [&](QWidget& d) {
    EXPECT_FALSE(child<QSpinBox>(d, "calibrationDx").isEnabled());
    EXPECT_EQ(child<QLabel>(d, "errorText").text(),
              "No se pudo leer la calibraci\u00f3n: database is locked");
    press_ok(d);
  }));
  EXPECT_EQ(written.size(), 1u);
  // Drops the functions that refer to `stored` and `written` before those variables go out of
  // scope.
  set_calibration_store({});
}

// Qt's own font and colour dialogs, and the style encoded as the settings keep it.
TEST_F(DeviceDialogTest, FontFromTheFontAndColourDialogs) {
  WindowUser::Action choose_font = [](QWidget& dialog) {
    auto& fonts = static_cast<QFontDialog&>(dialog);
    // Family, point size, bold weight and italic. Underline is not among the constructor's
    // arguments, so it is ticked in the dialog's own check box, found by its English label.
    fonts.setCurrentFont(QFont("Liberation Sans", 14, QFont::Bold, true));
    for (QCheckBox* effect : fonts.findChildren<QCheckBox*>())
      if (effect->text().contains("Underline")) click(*effect);
    click(*dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  };
  WindowUser::Action choose_color = [](QWidget& dialog) {
    static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0x12, 0x34, 0x56));
    click(*dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  };
  // Each action is matched to its window by name, and the casts above rely on that. The font and
  // colour dialogs open while the click in the device dialog is still being handled, so by the
  // time press_ok runs both have been answered.
  WindowUser user({{"deviceDialog",
                    [](QWidget& d) {
                      click(d, "useFont");
                      click(d, "chooseFont");
                      click(d, "chooseColor");
                      press_ok(d);
                    }},
                   {"QFontDialog", choose_font},
                   {"QColorDialog", choose_color}});
  ASSERT_TRUE(make_qt_front_end({})->device_dialog(settings));
  EXPECT_EQ(user.shown(), (std::vector<std::string>{"deviceDialog", "QFontDialog", "QColorDialog"}));
  EXPECT_EQ(settings.SLCFONT, 1);
  EXPECT_EQ(settings.TYPEFACE.trimmed(), "Liberation Sans");
  EXPECT_EQ(settings.FONTSIZE, 14);
  // The style is a sum: weight 700 for bold, 4096 for italic and 8192 for underline.
  EXPECT_EQ(settings.FONTSTYLE, 700 + 4096 + 8192);
  // Red is in the lowest byte and blue in the highest: red 0x12, green 0x34 and blue 0x56 give
  // 0x563412.
  EXPECT_EQ(settings.FONTCOLOR, 0x563412);
}

TEST_F(DeviceDialogTest, TheFileChooserFillsInTheBase) {
  // A short absolute path, well within the 60 characters the base may have. Nothing is created
  // there, as the dialog just stores the name.
  const QString chosen = QDir::root().filePath("pagos-marzo");
  WindowUser user({{"deviceDialog",
                    [](QWidget& d) {
                      click(d, "chooseOutputBase");
                      press_ok(d);
                    }},
                   {"QFileDialog", [&](QWidget& files) {
                      // The dialog fills its name field in as it reads the folder, on a thread
                      // of its own: the name is typed once the folder is read.
                      auto& dialog = static_cast<QFileDialog&>(files);
                      const auto* model = dialog.findChild<QFileSystemModel*>();
                      ASSERT_NE(model, nullptr);
                      // Keeps the event loop running until the folder shows at least one entry, or
                      // fails when the wait runs out. A name typed earlier could be overwritten by
                      // the dialog as it fills in its own field.
                      QTRY_VERIFY(model->rowCount(model->index(dialog.directory().absolutePath())) > 0);
                      type_into(files, "fileNameEdit", chosen);
                      QTest::keyClick(&child(files, "fileNameEdit"), Qt::Key_Return);
                    }}});
  ASSERT_TRUE(make_qt_front_end({.destination = "MetaFile"})->device_dialog(settings));
  EXPECT_EQ(user.shown(), (std::vector<std::string>{"deviceDialog", "QFileDialog"}));
  EXPECT_EQ(settings.TMPFILE.trimmed(), chosen.toStdString());
}

TEST_F(DeviceDialogTest, ACallFromAnotherThreadIsAnsweredOnTheWindowThread) {
  const std::unique_ptr<frontend::FrontEnd> front_end = make_qt_front_end({});
  bool on_window_thread = false;
  WindowUser user({{"deviceDialog", [&](QWidget& d) {
                      // The application object lives on the window thread, so comparing against
                      // its thread shows where the dialog was made, whichever thread made the
                      // call.
                      on_window_thread = d.thread() == QApplication::instance()->thread();
                      click(d, "destinationMetaFile");
                      press_ok(d);
                    }}});
  bool chosen = false;
  // The second thread waits inside device_dialog while the action runs on the window thread. Both
  // flags are read after this call, when the answer is already in.
  on_second_thread([&] { chosen = front_end->device_dialog(settings); });
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(on_window_thread);
  EXPECT_EQ(settings.DESTINO.trimmed(), "MetaFile");
}

// The printer destination offers the server's queues, starts from the default one, and its
// calibration boxes edit the queue that will print; a queue the server lacks is told under the
// box, one without letter paper is refused, both before any number is taken.
TEST_F(DeviceDialogTest, ThePrinterOffersTheQueuesAndCalibratesTheOneThatPrints) {
  KMP27_NEED_TOOLS("cups cups-client", "cupsd", "lpadmin");
  // An empty home folder and no PRINTER variable, because CUPS clients take a user's default
  // printer from both, and either one could win over the server default set below.
  const kmp27::testing::TempFolder home;
  ::setenv("HOME", home.path().c_str(), 1);
  ::unsetenv("PRINTER");
  kmp27::testing::CupsServer cups;
  ASSERT_EQ(cups.start(), "");
  ASSERT_TRUE(cups.add_queue("oficina") && cups.add_queue("caja") && cups.add_queue_without_letter("a4solo"));
  ASSERT_TRUE(cups.set_default("oficina"));
  // Offsets for PDF are stored as well, so the test can show that editing them for the queue caja
  // leaves those of the PDF device alone.
  std::map<std::string, printer::Calibration, std::less<>> stored = {{"PDF", {0, 0}}, {"caja", {10, 20}}};
  set_calibration_store({[&](std::string_view name, std::string&) -> std::optional<printer::Calibration> {
                           const auto found = stored.find(name);
                           return found == stored.end() ? printer::Calibration{} : found->second;
                         },
                         [&](std::string_view name, const printer::Calibration& calibration) {
                           stored[std::string(name)] = calibration;
                           return std::string();
                         }});
  // Reads the printer box from top to bottom, so comparing the result checks the order of the
  // entries as well as their names.
  const auto items = [](QWidget& d) {
    std::vector<std::string> listed;
    auto& printers = child<QComboBox>(d, "printerDevice");
    for (int i = 0; i < printers.count(); ++i) listed.push_back(printers.itemText(i).toStdString());
    return listed;
  };
  EXPECT_TRUE(ask(DeviceOptions{.destination = "Impresora", .output = "x"}, [&](QWidget& d) {
    // The built-in device comes first and the queues follow in name order, although they were
    // added as oficina, caja, a4solo.
    EXPECT_EQ(items(d), (std::vector<std::string>{"PDF", "a4solo", "caja", "oficina"}));
    EXPECT_TRUE(child(d, "printerDevice").isEnabled());
    EXPECT_EQ(child<QComboBox>(d, "printerDevice").currentText(), "oficina") << "the default queue";
    EXPECT_EQ(child<QLabel>(d, "printerNote").text(), "");
    auto& printers = child<QComboBox>(d, "printerDevice");
    // Choosing caja must load its own offsets, 10 and 20. Only dx is changed, so the store must
    // end with 500 and 20.
    printers.setCurrentIndex(printers.findText("caja"));
    EXPECT_EQ(child<QSpinBox>(d, "calibrationDx").value(), 10);
    child<QSpinBox>(d, "calibrationDx").setValue(500);
    press_ok(d);
  }));
  EXPECT_EQ(settings.DESTINO.trimmed(), "Impresora");
  EXPECT_EQ(settings.GENPRINT.view(), "caja");
  EXPECT_EQ(stored["caja"], (printer::Calibration{500, 20}));
  EXPECT_EQ(stored["PDF"], (printer::Calibration{0, 0})) << "the PDF device is not the one that prints";

  // A printer the server lacks is kept as the current entry and explained in the note below the
  // box; it is not quietly exchanged for the default queue.
  EXPECT_FALSE(
      ask(DeviceOptions{.destination = "Impresora", .printer = "NoHay", .output = "x"}, [&](QWidget& d) {
        EXPECT_EQ(child<QComboBox>(d, "printerDevice").currentText(), "NoHay");
        EXPECT_EQ(child<QLabel>(d, "printerNote").text(),
                  "La impresora NoHay no est\u00e1 en el servidor de impresi\u00f3n: no se podr\u00e1 "
                  "imprimir en ella.");
        click(d, "cancel");
      }));
  // The missing letter paper is told twice: in the note as soon as the dialog opens, and as the
  // refusal when OK is pressed. Switching to oficina in the same dialog lets the next OK through,
  // which the stored printer confirms.
  EXPECT_TRUE(
      ask(DeviceOptions{.destination = "Impresora", .printer = "a4solo", .output = "x"}, [&](QWidget& d) {
        const QString refusal = "LA IMPRESORA a4solo NO TIENE PAPEL CARTA (8.5 X 11 PULGADAS)";
        EXPECT_EQ(child<QLabel>(d, "printerNote").text(), refusal);
        press_ok(d);
        EXPECT_TRUE(d.isVisible()) << "refused";
        EXPECT_EQ(child<QLabel>(d, "errorText").text(), refusal);
        auto& printers = child<QComboBox>(d, "printerDevice");
        printers.setCurrentIndex(printers.findText("oficina"));
        press_ok(d);
      }));
  EXPECT_EQ(settings.GENPRINT.view(), "oficina");
  set_calibration_store({});
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
