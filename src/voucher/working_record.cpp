#include "voucher/working_record.h"

namespace kmp27::voucher {

void clear(WorkingRecord& loc) {
  loc = WorkingRecord{};
}

void clear(CheckFields& check) {
  check = CheckFields{};
}

void clear_movement_fields(WorkingRecord& loc, CheckFields& check) {
  for (std::size_t n = 1; n <= kAccountingLines; ++n) {
    loc.CUENTA[n].clear();
    loc.CCOSTO[n].clear();
    loc.VR_CUENTA[n] = 0;
    loc.TIPO[n].clear();
    loc.DCS_FCT[n].clear();
  }
  for (auto& line : loc.OBSERVACIONES) line.clear();
  loc.BENEFICIARIO.clear();
  loc.BCO_DESCRIPCION.clear();
  loc.RAZONSOCIAL.clear();
  loc.CUENTA_PRO.clear();
  loc.DSC_FPF.clear();
  loc.CBTE_CNT.clear();
  loc.ANEXO.clear();
  clear(check);
}

}  // namespace kmp27::voucher
