#include "qt_front_end/printer_devices.h"

#include <cups/cups.h>

#include <algorithm>

#include "printer/printer.h"

namespace kmp27::qt_front_end {

// Asked of the server itself: the local list would add printers found on the network, which the
// printer service does not print on, and waits for them.
std::vector<std::string> printer_devices() {
  std::vector<std::string> queues;
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
  for (ipp_attribute_t* name = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); name != nullptr;
       name = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
    if (const char* queue = ippGetString(name, 0, nullptr); queue != nullptr && queue != printer::kPdfDevice)
      queues.emplace_back(queue);
  ippDelete(response);
  std::sort(queues.begin(), queues.end());
  queues.insert(queues.begin(), std::string(printer::kPdfDevice));
  return queues;
}

}  // namespace kmp27::qt_front_end
