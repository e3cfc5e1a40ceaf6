#include "printer/cups_queue.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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

// The file, read whole, as the job's one document: true only once the server has taken all of it.
bool send_document(const std::string& queue, int job, const std::string& title, int in, std::string& error) {
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_AUTO, 1) !=
      HTTP_STATUS_CONTINUE) {
    error = last_error();
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<std::size_t>(n)) !=
        HTTP_STATUS_CONTINUE) {
      error = last_error();
      break;
    }
  }
  // The document is ended either way, so the connection is free for the cancel.
  const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
  if (error.empty() && finished > IPP_STATUS_OK_CONFLICTING) error = last_error();
  return error.empty();
}

// Whether the server has already cancelled or aborted the job it took (a filter that failed at
// once, a queue that refuses the document's type).
bool job_ended(int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const int state = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
  ippDelete(response);
  return state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED;
}

// The queue `lpoptions -d` kept for this user: the "Default" line of ~/.cups/lpoptions, without
// its instance. Read here, as cupsGetNamedDest would take $PRINTER or $LPDEST first, even empty.
std::string user_default_queue() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  std::ifstream in(std::string(home) + "/.cups/lpoptions");
  std::string queue;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word, name;
    if (words >> word >> name && (word == "Default" || word == "default"))
      queue = name.substr(0, name.find('/'));
  }
  return queue;
}

}  // namespace

// Asked of the server itself: cupsGetDefault2 would take $PRINTER or $LPDEST first, even empty.
std::string default_queue() {
  if (std::string queue = user_default_queue(); !queue.empty()) return queue;
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  const char* name = ippGetString(ippFindAttribute(response, "printer-name", IPP_TAG_NAME), 0, nullptr);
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
  const ipp_status_t status = cupsLastError();
  if (status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND)
    error = last_error();
  else if (error = unreachable_server(); error.empty())
    error = kNoSuchQueue;
  return false;
}

bool lacks_queue(const std::string& queue) {
  std::string error;
  return !has_queue(queue, error) && error == kNoSuchQueue;
}

std::string letter_refusal(const std::string& queue) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (dest == nullptr) return {};
  std::string refusal;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (info == nullptr) {
    refusal = "NO SE PUDO LEER LO QUE ADMITE: " + last_error();
  } else {
    const bool media_named = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA) != nullptr;
    const bool letter = !media_named || cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA,
                                                               CUPS_MEDIA_LETTER) != 0;
    const bool scaling_named =
        cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "print-scaling") != nullptr;
    const bool unscaled =
        !scaling_named || cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, "print-scaling", "none") != 0;
    if (!letter)
      refusal = "NO TIENE PAPEL CARTA (8.5 X 11 PULGADAS)";
    else if (!unscaled)
      refusal = "NO IMPRIME SIN ESCALAR (AL 100 %)";
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return refusal;
}

bool print_file(const std::string& queue, const std::string& file, const std::string& title,
                const std::vector<JobOption>& options, std::string& error) {
  const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  cups_option_t* pinned = nullptr;
  int count = 0;
  for (const JobOption& option : options)
    count = cupsAddOption(option.name.c_str(), option.value.c_str(), count, &pinned);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), count, pinned);
  cupsFreeOptions(count, pinned);
  if (job == 0) error = last_error();
  bool sent = job != 0 && send_document(queue, job, title, in, error);
  ::close(in);
  if (sent && job_ended(job)) {
    error = "EL SERVIDOR DE IMPRESION TERMINO EL TRABAJO " + std::to_string(job) + " SIN IMPRIMIRLO";
    sent = false;
  }
  if (!sent && job != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
  return sent;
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
