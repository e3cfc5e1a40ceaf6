// A private CUPS server for one test program: its own folders (reachable by the lp user, as the
// filters run as lp), file device URIs allowed, listening on a socket of its own, which
// CUPS_SERVER names for the library under test and for lpadmin. Stopped by its PID.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"
#include "tools.h"

namespace kmp27::testing {

class CupsServer {
 public:
  CupsServer() = default;
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;
  ~CupsServer() { stop(); }

  // Empty when the server answers on its socket; else why it does not.
  std::string start() {
    folder_ = std::make_unique<TempFolder>();
    root_ = folder_->path().string();
    ::chmod(root_.c_str(), 0755);
    for (const char* folder : {"etc/ppd", "spool/tmp", "cache", "run", "log", "out"})
      std::filesystem::create_directories(root_ + "/" + folder);
    socket_ = root_ + "/run/cups.sock";
    write_lines(root_ + "/etc/cups-files.conf",
                {"ServerRoot " + root_ + "/etc", "RequestRoot " + root_ + "/spool",
                 "TempDir " + root_ + "/spool/tmp", "CacheDir " + root_ + "/cache",
                 "StateDir " + root_ + "/run", "AccessLog " + root_ + "/log/access_log",
                 "ErrorLog " + root_ + "/log/error_log", "PageLog " + root_ + "/log/page_log",
                 "Printcap " + root_ + "/run/printcap", "FileDevice Yes", "User lp", "Group lp"});
    write_lines(root_ + "/etc/cupsd.conf",
                {"Listen " + socket_, "LogLevel warn", "Browsing No", "BrowseLocalProtocols none",
                 "<Policy default>", "<Limit All>", "Order deny,allow", "</Limit>", "</Policy>"});
    const std::string cupsd = find_tool("cupsd");
    std::vector<std::string> argv{
        cupsd, "-f", "-c", root_ + "/etc/cupsd.conf", "-s", root_ + "/etc/cups-files.conf"};
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, cupsd.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
      pid_ = -1;
      return "cupsd did not start";
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(nullptr);  // the library takes $CUPS_SERVER again
    for (int tries = 0; tries < 250; ++tries) {
      if (answers()) return {};
      if (int status = 0; ::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "cupsd ended at start; see " + root_ + "/log/error_log";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "cupsd does not answer on " + socket_;
  }

  // A queue that writes its jobs into out/NAME: with the generic PostScript PPD, or raw (no PPD).
  // The server compiles the PPD for the first queue (about a second); the others take a copy.
  bool add_queue(const std::string& name, bool raw = false) {
    std::vector<std::string> argv{"lpadmin", "-p", name, "-E", "-v", "file://" + output_of(name)};
    const std::string generic = root_ + "/generic.ppd";
    const bool compiled = std::filesystem::exists(generic);
    if (!raw)
      argv.insert(argv.end(), {compiled ? "-P" : "-m", compiled ? generic : "drv:///sample.drv/generic.ppd"});
    if (run_tool(argv) != 0) return false;
    std::error_code ec;
    if (!raw && !compiled) std::filesystem::copy_file(root_ + "/etc/ppd/" + name + ".ppd", generic, ec);
    return !ec;
  }
  bool set_default(const std::string& name) { return run_tool({"lpadmin", "-d", name}) == 0; }

  // A PostScript queue that has no letter paper: the generic PPD with every letter size taken out
  // and A4 its default. After add_queue, which compiles the generic PPD.
  bool add_queue_without_letter(const std::string& name) {
    const std::string ppd = root_ + "/" + name + "-noletter.ppd";
    {
      std::ifstream in(root_ + "/generic.ppd");
      std::ofstream out(ppd);
      if (!in || !out) return false;
      const std::string defaults[] = {
          "*DefaultPageSize:", "*DefaultPageRegion:", "*DefaultImageableArea:", "*DefaultPaperDimension:"};
      for (std::string line; std::getline(in, line);) {
        bool is_default = false;
        for (const std::string& key : defaults)
          if (line.starts_with(key)) {
            out << key << " A4\n";
            is_default = true;
          }
        if (!is_default && line.find("Letter") == std::string::npos) out << line << '\n';
      }
    }
    return run_tool({"lpadmin", "-p", name, "-E", "-v", "file://" + output_of(name), "-P", ppd}) == 0;
  }

  std::string output_of(const std::string& queue) const { return root_ + "/out/" + queue; }

  // Waits, at most 20 seconds, until the queue has no job left to do; then the states of all its
  // jobs, oldest first.
  std::vector<ipp_jstate_t> finished_jobs(const std::string& queue) const {
    for (int tries = 0; tries < 200 && job_count(queue, CUPS_WHICHJOBS_ACTIVE) > 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<ipp_jstate_t> states;
    for (int i = count - 1; i >= 0; --i) states.push_back(jobs[i].state);
    cupsFreeJobs(count, jobs);
    return states;
  }

  // SIGTERM, then SIGKILL when it has not ended within 5 seconds.
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      bool ended = false;
      for (int tries = 0; tries < 100 && !ended; ++tries) {
        ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    folder_.reset();
    root_.clear();
  }

 private:
  static void write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
  }

  bool answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  static int job_count(const std::string& queue, int which) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    cupsFreeJobs(count, jobs);
    return count;
  }

  std::unique_ptr<TempFolder> folder_;
  std::string root_;  // the folder's path, empty while stopped
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace kmp27::testing
