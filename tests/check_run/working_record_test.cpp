/*
 * Checks the fields in which a check run gathers one movement's data. Clearing has two levels:
 * clear empties the whole working record, while clear_movement_fields empties what belongs to one
 * movement and keeps what the run still needs. The tests fill fields first and then look at their
 * content, including blank padding and cuts at the field width. A last test covers the text file
 * each thread owns.
 */
#include "check_run/working_record.h"

#include <gtest/gtest.h>

#include <thread>

#include "../host/frontend/temp_folder.h"
#include "check_run/run_state.h"

namespace {

using namespace kmp27::check_run;

TEST(WorkingRecord, ClearedAtStartUp) {
  auto loc = std::make_unique<WorkingRecord>();
  loc->RAZONSOCIAL = "x";
  loc->VALOR = 3;
  loc->ENTERS = 2;
  // The last of the entries, numbered from 1, to show that clearing reaches the end of the array.
  loc->VR_CUENTA[24] = 7;
  clear(*loc);
  // This field has a varying length and clears to nothing, whereas the fixed-width ones below
  // clear to blanks over their full width, 16 and 255.
  EXPECT_EQ(loc->RAZONSOCIAL.view(), "");
  EXPECT_EQ(loc->N_CHEQUE.view(), std::string(16, ' '));
  EXPECT_EQ(loc->UPDATE.view(), std::string(255, ' '));
  EXPECT_EQ(loc->VALOR, 0);
  EXPECT_EQ(loc->ENTERS, 0);
  EXPECT_EQ(loc->VR_CUENTA[24], 0);
  // Not passed to clear: its fields are blank from construction.
  CheckFields check;
  EXPECT_EQ(std::string_view(check.RPT.ANOPAG.data(), 8), "        ");
  EXPECT_EQ(check.VLRNET.view(), std::string(18, ' '));
}

TEST(WorkingRecord, FieldsCutAtTheirWidths) {
  WorkingRecord loc;
  loc.TIPO[1] = "DEB";
  // 18 characters go in and the first 16 stay; a value too long is cut at the right without an
  // error.
  loc.CCOSTO[1] = "123456789012345678";
  loc.DCS_FCT[1] = std::string(40, 'd');
  loc.OBSERVACIONES[10] = std::string(150, 'o');
  EXPECT_EQ(loc.TIPO[1].view(), "DE");
  EXPECT_EQ(loc.CCOSTO[1].view(), "1234567890123456");
  EXPECT_EQ(loc.DCS_FCT[1].size(), 29u);
  EXPECT_EQ(loc.OBSERVACIONES[10].size(), 99u);
}

TEST(WorkingRecord, MovementFieldsClearedButRunFieldsKept) {
  WorkingRecord loc;
  CheckFields check;
  // Every entry is filled, so a blank found after the call proves that the call cleared it.
  for (std::size_t n = 1; n <= kAccountingLines; ++n) {
    loc.CUENTA[n] = "1105";
    loc.CCOSTO[n] = "CC";
    loc.VR_CUENTA[n] = 1.5;
    loc.TIPO[n] = "D";
    loc.DCS_FCT[n] = "Caja";
  }
  for (auto& line : loc.OBSERVACIONES) line = "obs";
  loc.BENEFICIARIO = "b";
  loc.BCO_DESCRIPCION = "banco";
  loc.RAZONSOCIAL = "*** X **********";
  loc.CUENTA_PRO = "c";
  loc.DSC_FPF = "Efectivo";
  loc.CBTE_CNT = "CE - 1";
  check.RPT.ANOPAG = "2026";
  check.VLRNET = "****** 1.00";
  check.LINMNT1 = "UN PESO";
  check.LINMNT2 = "x";
  // From here on come the fields that must survive the call; the checks after it expect these same
  // values.
  loc.N_CHEQUE = "1001";
  loc.VALOR = 1;
  loc.DOCUMENTO = "457";
  loc.LOGO = "/logo.bmp";
  loc.ENTERS = 3;
  loc.UPDATE = "UPDATE";
  loc.FILTRADO = "SELECT";

  // Takes both records because one movement's data is spread over them.
  clear_movement_fields(loc, check);

  for (std::size_t n = 1; n <= kAccountingLines; ++n) {
    EXPECT_TRUE(loc.CUENTA[n].blank() && loc.CCOSTO[n].blank() && loc.TIPO[n].blank() &&
                loc.DCS_FCT[n].blank());
    EXPECT_EQ(loc.VR_CUENTA[n], 0);
  }
  for (auto& line : loc.OBSERVACIONES) EXPECT_TRUE(line.blank());
  EXPECT_TRUE(loc.BENEFICIARIO.blank() && loc.BCO_DESCRIPCION.blank() && loc.RAZONSOCIAL.blank() &&
              loc.CUENTA_PRO.blank() && loc.DSC_FPF.blank() && loc.CBTE_CNT.blank());
  EXPECT_TRUE(check.RPT.ANOPAG.blank() && check.VLRNET.blank() && check.LINMNT1.blank() &&
              check.LINMNT2.blank());
  EXPECT_EQ(loc.N_CHEQUE, "1001");
  EXPECT_EQ(loc.VALOR, 1);
  // The document number is kept although the beneficiary and the bank are cleared.
  EXPECT_EQ(loc.DOCUMENTO, "457");
  EXPECT_EQ(loc.LOGO, "/logo.bmp");
  EXPECT_EQ(loc.ENTERS, 3);
  EXPECT_EQ(loc.UPDATE, "UPDATE");
  EXPECT_EQ(loc.FILTRADO, "SELECT");
}

TEST(RunState, TextFileIsPerThreadAndFreedWithTheThread) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "asc4.kvd";
  bool created = false;
  kmp27::files::TextFile& mine = thread_text_file(&created);
  // The opposite of the expected value, so a call that left the flag alone would fail the check.
  bool again = true;
  EXPECT_EQ(&thread_text_file(&again), &mine);
  EXPECT_FALSE(again);

  std::thread([&] {
    bool first = false;
    kmp27::files::TextFile& theirs = thread_text_file(&first);
    EXPECT_TRUE(first);
    EXPECT_NE(&theirs, &mine);
    theirs.name = file;
    ASSERT_EQ(kmp27::files::create(theirs), 0);
    ASSERT_EQ(kmp27::files::open(theirs, kmp27::files::OpenMode::Update), 0);
  }).join();

  // The thread left its file open; its end freed the object and with it the lock.
  mine.name = file;
  // Possible only after join has returned: by then the thread's own objects are destroyed, and the
  // lock on the same file went with them.
  EXPECT_EQ(kmp27::files::open(mine, kmp27::files::OpenMode::Update), 0);
  kmp27::files::close(mine);
}

}  // namespace
