// The entry as the suite calls it: the request from the suite's globals, and the outcome's
// response in GlobalResponse.
#include "check_run/kmp27.h"

#include "check_run/run.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "text/text_field.h"

// Gathers a run request from the suite's shared globals, carries the run out and leaves its
// response in another global. With no parameters and no return value, those globals must be set
// before the call. C linkage and default visibility keep the plain name KMP27 findable from
// outside the library.
extern "C" __attribute__((visibility("default"))) void KMP27(void) {
  namespace dk71 = kmp27::dk71;
  namespace frontend = kmp27::frontend;
  const dk71::Globals& glo = dk71::GLO();
  const frontend::OutputSettings& wqn = frontend::WQN();
  // The two USUARIO fields differ: WQN's is passed as the user, GLO's as the user's name.
  frontend::RunRequest request{.database = dk71::current_database(),
                               .company = std::string(glo.CIAUSR.view()),
                               .user = wqn.USUARIO,
                               .user_name = std::string(glo.USUARIO.view()),
                               .application = std::string(wqn.APLICACION.view()),
                               .reprint = kmp27::text::same_text(glo.STRING99, "1"),
                               .device = wqn,
                               .front_end = &frontend::current()};
  request.keys = dk71::QGCIG().keys;
  dk71::GlobalResponse() = kmp27::check_run::run(request).response;
}
