#include "dk71/session.h"

namespace kmp27::dk71 {

void Session::end() {
  forget_reads_ahead();
  for (FileObject& file : files) file.result.reset();
  // The server drops the advisory lock with the session that holds it.
  if (connection != nullptr && lock_holder == connection.get()) lock_holder = nullptr;
  connection.reset();
  url.clear();
}

Session& session() {
  thread_local Session current;
  return current;
}

}  // namespace kmp27::dk71
