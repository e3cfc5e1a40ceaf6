/*
 * Hands out references to function-local objects, so that a caller gets an initialised one
 * whatever the order of static initialisation elsewhere.
 */
#include "dk71/globals.h"

namespace kmp27::dk71 {

Globals& GLO() {
  static Globals globals;
  return globals;
}

OutputSettings& WQN() {
  static OutputSettings settings;
  return settings;
}

SelectionQueue& QGCIG() {
  static SelectionQueue queue;
  return queue;
}

std::uint8_t& GlobalRequest() {
  thread_local std::uint8_t request = 0;
  return request;
}

std::uint8_t& GlobalResponse() {
  thread_local std::uint8_t response = 0;
  return response;
}

}  // namespace kmp27::dk71
