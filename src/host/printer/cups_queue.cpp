/*
 * Asks the CUPS server about its queues, sends it print jobs and fetches PPDs, all over libcups'
 * default connection. The functions that return a bool write `error` only when they fail. Most
 * reasons come from libcups' last-error state, so that state must be read before another request
 * replaces it.
 */
#include "printer/cups_queue.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kmp27::printer::cups {
namespace {

std::string last_error() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// libcups says "does not exist" also when it never reached the server, so ask the server itself.
std::string unreachable_server() {
  // A fresh blocking connection, given up after 5000 milliseconds.
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http != nullptr) {
    httpClose(http);
    return {};
  }
  const std::string server = cupsServer();
  // A server given as a socket path starts with a slash and has no port to show; a host gets one,
  // as in localhost:631.
  return "NO SE PUEDE CONECTAR CON EL SERVIDOR DE IMPRESION " +
         (server.starts_with("/") ? server : server + ":" + std::to_string(ippPort()));
}

}  // namespace

// Asked of the server itself: cupsGetDefault2 would take $PRINTER or $LPDEST first, even empty.
std::string default_queue() {
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  // A failed request gives a null response, which the ipp calls accept, so the name stays null and
  // the queue empty.
  const char* name = ippGetString(ippFindAttribute(response, "printer-name", IPP_TAG_NAME), 0, nullptr);
  // Copied before ippDelete, since the name points into the response.
  std::string queue = name != nullptr ? name : "";
  ippDelete(response);
  return queue;
}

bool has_queue(const std::string& queue, std::string& error) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (dest != nullptr) {
    cupsFreeDests(1, dest);
    return true;
  }
  // Taken at once: the probe in unreachable_server may change libcups' last error.
  const ipp_status_t status = cupsLastError();
  if (status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND)
    error = last_error();
  else if (error = unreachable_server(); error.empty())
    error = "LA IMPRESORA NO EXISTE";
  return false;
}

bool print_file(const std::string& queue, const std::string& file, int copies, std::string& error) {
  cups_option_t* options = nullptr;
  // cupsAddOption may move the array and returns its new length, so `count` and `options` must
  // stay together up to cupsFreeOptions.
  int count = cupsAddOption("copies", std::to_string(copies).c_str(), 0, &options);
  count = cupsAddOption("collate", "true", count, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file.c_str(), "KMP27", count, options);
  cupsFreeOptions(count, options);
  // Job numbers start at 1; 0 means no job was made.
  if (job == 0) error = last_error();
  return job != 0;
}

// The server hands every queue's PPD out at /printers/NAME.ppd; a queue without one (raw, or
// driverless) answers "Not Found".
bool copy_ppd(const std::string& queue, const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const http_status_t status = cupsGetFd(CUPS_HTTP_DEFAULT, ("/printers/" + queue + ".ppd").c_str(), fd);
  ::close(fd);
  if (status == HTTP_STATUS_OK) return true;
  error = status == HTTP_STATUS_NOT_FOUND ? "LA IMPRESORA NO TIENE CONTROLADOR (PPD)"
                                          : std::string(httpStatus(status));
  return false;
}

}  // namespace kmp27::printer::cups
