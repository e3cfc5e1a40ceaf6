/*
 * Parses a connection string through libpq and splits the result into secret values, kept for
 * masking, and the other options, from which a printable form is rebuilt. A string that libpq
 * cannot parse, or a URI with a raw separator in its credentials, is refused and shown by its
 * scheme at most. The secrets collected here are what without_password later searches messages
 * for, so it needs the PostgresUrl read from the same string.
 */
#include "db/postgres/postgres_url.h"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace kmp27::dk71 {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kUriPrefixes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kSecretKeywords[] = {"password", "sslpassword"};
constexpr const char* kElided = "...";

// Zero doubles as "not a URI", which later selects the keyword=value form.
std::size_t uri_prefix_length(std::string_view url) {
  for (const std::string_view prefix : kUriPrefixes)
    if (url.starts_with(prefix)) return prefix.size();
  return 0;
}

bool is_secret(std::string_view keyword) {
  for (const std::string_view secret : kSecretKeywords)
    if (keyword == secret) return true;
  return false;
}

// libpq's messages about a string it cannot read quote the part at fault, which may be the
// password: every quoted part is left out.
std::string without_quoted_parts(std::string_view message) {
  std::string out;
  bool quoted = false;
  for (const char c : message) {
    // The placeholder goes in at the opening quote: port "a b" bad becomes port "..." bad. After a
    // quote that never closes, the rest of the message is dropped.
    if (c == '"') {
      if (!quoted) out += std::string("\"") + kElided + "\"";
      quoted = !quoted;
    } else if (!quoted) {
      out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// libpq ends a URI's user and password at the first '@' that comes before any '/'. A '/' or a
// second '@' written raw inside them makes it read the rest of the password as host, port or
// database name, which messages would then show: such a URI is refused.
bool has_stray_at(std::string_view after_prefix) {
  std::string_view rest = after_prefix;
  // With me:a@b@h/db the rest is b@h/db, which still holds an '@'; with me:a/b@h nothing is
  // skipped, so its '@' is found. Text from '?' on is not searched, as query values may hold an
  // '@'.
  if (const std::size_t end = rest.find_first_of("@/"); end != std::string_view::npos && rest[end] == '@')
    rest.remove_prefix(end + 1);
  return rest.substr(0, rest.find('?')).find('@') != std::string_view::npos;
}

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string percent_escaped(std::string_view value, std::string_view also_plain = {}) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    // Unsigned, since a negative char would index outside kHex: byte 0xC3 gives %C3.
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte) || also_plain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// Removes the option it returns, so the list keeps just what is still to be printed. An empty
// result means the keyword is absent, because empty values never enter the list.
std::string take(Options& options, std::string_view keyword) {
  for (auto it = options.begin(); it != options.end(); ++it) {
    if (it->first != keyword) continue;
    std::string value = std::move(it->second);
    options.erase(it);
    return value;
  }
  return {};
}

// A single host name or address goes where the URI names the host, with the user and port
// around it; a socket folder or a list of hosts stays a query parameter, as do they then.
std::string shown_uri(std::string_view scheme, Options options) {
  // Taken before the search for the host: erasing from the vector would invalidate that iterator,
  // which for the same reason is not used after the takes below.
  const std::string dbname = take(options, "dbname");
  const auto host =
      std::find_if(options.begin(), options.end(), [](const auto& option) { return option.first == "host"; });
  std::string netloc;
  if (host != options.end() && host->second.find_first_of("/,") == std::string::npos) {
    const std::string user = take(options, "user");
    const std::string name = take(options, "host");
    const std::string port = take(options, "port");
    if (!user.empty()) netloc = percent_escaped(user) + "@";
    // Brackets keep an IPv6 address's colons apart from the port's: ::1 with port 5432 gives
    // [::1]:5432.
    netloc += name.find(':') != std::string::npos ? "[" + name + "]" : percent_escaped(name);
    if (!port.empty()) netloc += ":" + percent_escaped(port);
  }
  std::string shown = std::string(scheme) + netloc;
  if (!dbname.empty()) shown += "/" + percent_escaped(dbname);
  char separator = '?';
  for (const auto& [keyword, value] : options) {
    shown += separator + keyword + "=" + percent_escaped(value, "/:,@");
    separator = '&';
  }
  return shown;
}

std::string quoted_value(std::string_view value) {
  // An empty value is quoted too, or the keyword would stand without one; it's becomes 'it\'s'.
  if (!value.empty() && value.find_first_of(" \t\n\r\f\v'\\") == std::string_view::npos)
    return std::string(value);
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string shown_pairs(const Options& options) {
  std::string shown;
  for (const auto& [keyword, value] : options)
    shown += (shown.empty() ? "" : " ") + keyword + "=" + quoted_value(value);
  return shown;
}

}  // namespace

PostgresUrl read_postgres_url(std::string_view url) {
  PostgresUrl read;
  const std::string text(url);
  const std::size_t prefix = uri_prefix_length(text);
  const std::string refused_form = text.substr(0, prefix) + kElided;
  char* failure = nullptr;
  const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(
      PQconninfoParse(text.c_str(), &failure), PQconninfoFree);
  // The message is copied into the refusal before it is freed; a null one means libpq had no
  // memory for it.
  if (!options) {
    read.refusal = "libpq no puede leer la cadena de conexión: " +
                   without_quoted_parts(failure != nullptr ? failure : "sin memoria");
    PQfreemem(failure);
    read.shown = refused_form;
    return read;
  }
  if (prefix > 0 && has_stray_at(std::string_view(text).substr(prefix))) {
    read.refusal =
        "el usuario o la contraseña del URL llevan una / o una @ sin codificar: escríbalas %2F y %40";
    read.shown = refused_form;
    return read;
  }
  Options kept;
  for (const PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    // libpq lists the keywords it knows, with a null value where none was given. Dropping empty
    // values also keeps empty secrets out, on which the loop in without_password would never end.
    if (o->val == nullptr || *o->val == '\0') continue;
    if (is_secret(o->keyword))
      read.secrets.emplace_back(o->val);
    else
      kept.emplace_back(o->keyword, o->val);
  }
  read.shown =
      prefix > 0 ? shown_uri(std::string_view(text).substr(0, prefix), std::move(kept)) : shown_pairs(kept);
  return read;
}

std::string without_password(std::string message, const PostgresUrl& url) {
  static constexpr std::string_view kMask = "***";
  for (const std::string& secret : url.secrets) {
    // The search resumes after the mask, so a secret such as * does not match the asterisks just
    // written.
    for (std::size_t at = message.find(secret); at != std::string::npos;
         at = message.find(secret, at + kMask.size()))
      message.replace(at, secret.size(), kMask);
  }
  return message;
}

}  // namespace kmp27::dk71
