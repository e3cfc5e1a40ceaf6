/*
 * All threads share the globals and the queue; the response byte is each thread's own.
 */
#include "dk71/globals.h"

namespace kmp27::dk71 {

Globals& GLO() {
  static Globals globals;
  return globals;
}

SelectionQueue& QGCIG() {
  static SelectionQueue queue;
  return queue;
}

std::uint8_t& GlobalResponse() {
  thread_local std::uint8_t response = 0;
  return response;
}

}  // namespace kmp27::dk71
