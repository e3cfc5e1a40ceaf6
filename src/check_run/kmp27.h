// The check-printing module's entry, as the suite calls it: the outcome is in GlobalResponse.
#pragma once

extern "C" void KMP27(void);
