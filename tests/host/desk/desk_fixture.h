// The desk's main window on the offscreen platform over a fresh database of either backend: the
// company the cases read, the window worked through its own widgets, and waits for what the
// window reads off its thread.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "../dk71/test_database.h"
#include "../qt_front_end/window_user.h"
#include "desk/desk_session.h"
#include "desk/main_window.h"
#include "desk/movement_table_model.h"

namespace kmp27::desk::test {

using kmp27::qt_front_end::test::child;

// A movement row with the columns the desk shows; the defaults make a pending one of account
// 0001/CTE/111-1 paid to P1.
struct Row {
  std::string key;
  std::string account = "111-1";
  dk71::Value date = std::string("2024-01-10");
  std::string third_party = "P1";
  double value = 100;
  std::string form = "TRANSF";
  std::string status{};
  std::string check{};
  std::string voucher{};
  std::string other_payee{};  // the movement's own payee when given
  std::string company = "01";
};

class DeskTest : public kmp27::test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    ASSERT_EQ(qt_front_end::test::start_offscreen_widgets(), "");
    db_->exec("INSERT INTO BCO (CODIGO, NOMBRE) VALUES ('0001', 'BANCO UNO'), ('0002', 'BANCO DOS')");
    db_->exec(
        "INSERT INTO BCT (BANCO, CTA_LLAVE2, CUENTA, CONSECUTIVO) VALUES ('0001', 'CTE', '111-1', 703), "
        "('0002', 'AHO', '222-2', 901)");
  }
  void TearDown() override {
    // The windows and their threads go before the database.
    window_.reset();
    session_.reset();
    DatabaseTest::TearDown();
  }

  void add(const std::vector<Row>& rows) {
    for (const Row& row : rows)
      db_->exec(
          "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE, TERCERO, FECHA, VALOR, OTRO_BENEF, "
          "BENEFICIARIO, N_CBTE, FORMA_PAGO, COMPANIA, ESTADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?)",
          {row.key, std::string(row.account == "111-1" ? "0001" : "0002"),
           std::string(row.account == "111-1" ? "CTE" : "AHO"), row.account, row.check, row.third_party,
           row.date, row.value, std::string(row.other_payee.empty() ? "" : "1"), row.other_payee, row.voucher,
           row.form, row.company, row.status});
  }
  void add_payee(const std::string& code, const std::string& name) {
    db_->exec("INSERT INTO PRO (CODIGO, NOMBRE) VALUES (?, ?)", {code, name});
  }
  void add_check(const std::string& account, std::int64_t number, const std::string& state,
                 const std::string& movement) {
    db_->exec(
        "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, MOMENTO) VALUES (?, ?, ?, ?, ?, "
        "?, "
        "'2024-06-01 10:00:00')",
        {std::string(account == "111-1" ? "0001" : "0002"), std::string(account == "111-1" ? "CTE" : "AHO"),
         account, number, state, movement});
  }

  // The window for company `company`, with `actions` in place of the program's and `untouchable` as
  // the database's files, once its accounts and first rows have come.
  MainWindow& open(const std::string& company = "01", DeskActions actions = {},
                   std::vector<files::ProtectedFile> untouchable = {}) {
    window_.reset();
    session_ = std::make_unique<DeskSession>(
        DeskSetup{
            .company = company, .user = "ANA", .database = "prueba", .untouchable = std::move(untouchable)},
        std::move(actions));
    window_ = std::make_unique<MainWindow>(*session_);
    window_->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo("account").isEnabled() && !model().reloading(); }, 10000));
    return *window_;
  }

  MovementTableModel& model() { return window_->model(); }
  QComboBox& combo(const char* name) { return child<QComboBox>(*window_, name); }

  bool settled() {
    return QTest::qWaitFor([&] { return !model().reloading(); }, 10000);
  }

  std::vector<std::string> keys() {
    std::vector<std::string> shown;
    for (int row = 0; row < model().rowCount(); ++row) shown.push_back(model().key(row));
    return shown;
  }

  // The row's cells as the table shows them, once its page has been read.
  std::vector<std::string> cells(int row) {
    model().data(model().index(row, MovementTableModel::Payee), Qt::DisplayRole);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().loaded(row) != nullptr; }, 10000)) << "row " << row;
    std::vector<std::string> texts;
    for (int column = 0; column < MovementTableModel::kColumns; ++column)
      texts.push_back(model().data(model().index(row, column), Qt::DisplayRole).toString().toStdString());
    return texts;
  }

  std::unique_ptr<DeskSession> session_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kmp27::desk::test
