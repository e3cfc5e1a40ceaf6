/*
 * Holds the process's one set of output settings, built at the first call.
 */
#include "frontend/output_settings.h"

namespace kmp27::frontend {

OutputSettings& WQN() {
  static OutputSettings settings;
  return settings;
}

}  // namespace kmp27::frontend
