#include "database_url.h"

#include <regex>

namespace kmp27::app {
namespace {

bool is_server(const std::string& url) {
  return url.starts_with("postgresql://") || url.starts_with("postgres://") ||
         url.find('=') != std::string::npos;
}

}  // namespace

std::string shown_url(const std::string& url) {
  std::string shown = url;
  if (const std::size_t scheme = shown.find("://"); scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(shown.find_first_of("/?", start), shown.size());
    const std::size_t at = shown.rfind('@', end - 1);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = shown.find(':', start);
      if (colon < at) shown.erase(colon, at - colon);
    }
  }
  static const std::regex password(R"((^|[?&\s])password\s*=\s*('[^']*'|[^&\s]*)[&\s]*)", std::regex::icase);
  shown = std::regex_replace(shown, password, "$1");
  while (!shown.empty() && (shown.back() == '?' || shown.back() == '&' || shown.back() == ' '))
    shown.pop_back();
  return shown;
}

std::filesystem::path logo_folder(const std::string& url) {
  if (is_server(url)) return std::filesystem::current_path();
  const std::string path = url.starts_with("sqlite:") ? url.substr(7) : url;
  return std::filesystem::absolute(path).parent_path();
}

}  // namespace kmp27::app
