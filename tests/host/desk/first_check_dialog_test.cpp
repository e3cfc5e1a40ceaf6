// The window that shows, before a batch prints, each account's first and last numbers and the forms
// it needs, offscreen: what it shows, and the first numbers it gives the run as the user corrected
// them; nothing when the user cancels.
#include "desk/first_check_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>

#include "../qt_front_end/window_user.h"

namespace kmp27::desk {
namespace {

using qt_front_end::test::child;
using qt_front_end::test::click;
using qt_front_end::test::WindowUser;

class FirstCheckDialog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qt_front_end::test::start_offscreen_widgets(), ""); }
};

const std::vector<AccountForms> kAccounts = {{"111-1", 700, 702, 3}, {"222-2", 80, 80, 1}};

TEST_F(FirstCheckDialog, ShowsEachAccountsNumbersAndGivesTheCorrectedFirstOnes) {
  std::vector<std::string> shown;
  WindowUser person({{"firstCheckDialog", [&](QWidget& dialog) {
                        shown.push_back(child<QLabel>(dialog, "forms_111-1").text().toStdString());
                        shown.push_back(child<QLabel>(dialog, "forms_222-2").text().toStdString());
                        QSpinBox& first = child<QSpinBox>(dialog, "first_111-1");
                        EXPECT_EQ(first.minimum(), 700) << "below the counter no number is free";
                        first.setValue(705);
                        shown.push_back(child<QLabel>(dialog, "forms_111-1").text().toStdString());
                        click(dialog, "ok");
                      }}});
  const auto chosen = ask_first_checks(nullptr, kAccounts);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, (std::map<std::string, std::int64_t>{{"111-1", 705}, {"222-2", 80}}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Cuenta 111-1: cheques 700 a 702, 3 formularios",
                                             "Cuenta 222-2: cheque 80, 1 formulario",
                                             "Cuenta 111-1: cheques 705 a 707, 3 formularios"}));
}

TEST_F(FirstCheckDialog, CancelledGivesNothing) {
  WindowUser person({{"firstCheckDialog", [](QWidget& dialog) { click(dialog, "cancel"); }}});
  EXPECT_FALSE(ask_first_checks(nullptr, kAccounts));
}

}  // namespace
}  // namespace kmp27::desk
