// A reprint prints again only a check that still stands: never one the register holds as voided,
// spoiled or unused, nor one it holds for another movement, and never a check page for a movement
// whose check is gone and that waits for a first printing to get a new one.
#pragma once

#include "voucher/preparation.h"

namespace kmp27::voucher {

// Whether the reprint of the movement in the MBC buffer is refused, before its page; the user is
// told why ("CHEQUE ANULADO, NO SE REIMPRIME " + key, "MOVIMIENTO SIN CHEQUE, IMPRIMALO DE NUEVO "
// + key, ...; caption "Imprimir"). A register that cannot be read raises "ERROR AL LEER RCH ..."
// and refuses too: a check that may be gone is not printed on a guess.
bool refused_reprint(Preparation& state);

}  // namespace kmp27::voucher
