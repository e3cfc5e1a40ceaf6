// Files a run must never write into: the database's own files and the keys file. A name the run
// writes is compared with them where it leads: symbolic links followed (a dangling one too, as
// opening it for writing would), folders made canonical, and a second hard link told by its
// device and inode.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kmp27::files {

struct ProtectedFile {
  std::string path;  // as given
  std::string what;  // how a refusal names it, e.g. "la base de datos"
};

// Where writing `name` leads: an absolute path with every link followed, a dangling one too.
std::string where_it_leads(std::string_view name);

// The protected file that writing `name` would write into; null when none.
const ProtectedFile* written_into(std::string_view name, const std::vector<ProtectedFile>& files);

// "OPTION: NAME escribiría sobre PATH, WHAT" (no option: from NAME on).
std::string overwrite_refusal(std::string_view option, std::string_view name, const ProtectedFile& file);

// That refusal when writing `name` writes into one of `files`; empty when it does not.
std::string output_refusal(std::string_view option, std::string_view name,
                           const std::vector<ProtectedFile>& files);

struct Overwrite {
  std::string name;  // the output name that would write into it
  const ProtectedFile* file = nullptr;
};

// The same for every name the run derives from an output base ('\' as separator allowed): the
// base itself (Disco; "-" is the standard output, files/standard_output.h), base + ".pdf", ".wpl"
// and ".kvd", and the page images base + three or more digits + ".wmf". Nothing when none of them
// writes into a protected file.
std::optional<Overwrite> output_overwrite(std::string_view base, const std::vector<ProtectedFile>& files);

}  // namespace kmp27::files
