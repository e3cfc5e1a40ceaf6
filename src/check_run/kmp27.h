// The check-printing module's entry, as the suite calls it: it runs on the suite's globals (the
// database set, GLO:, WQN: and GLO:QGCIG), and leaves the response in GlobalResponse and the
// output device chosen in WQN:. The program calls check_run::run (check_run/run.h) instead.
#pragma once

extern "C" void KMP27(void);
