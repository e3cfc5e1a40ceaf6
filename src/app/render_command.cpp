// kmp27 render: page images into PNG files (PAGE.wmf gives PAGE.wmf.png, so no two inputs of
// different kinds share an output) or into one PDF on letter paper.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "commands.h"
#include "console_lines.h"
#include "files/atomic_output.h"
#include "player/page_output.h"
#include "protected_run_files.h"
#include "qt_start.h"
#include "text/counted.h"

namespace kmp27::app {
namespace {

namespace fs = std::filesystem;

int fail(const std::string& reason) {
  tell_error("kmp27: render: " + reason);
  return 1;
}

// The PNG of each page, or the reason there cannot be one for each.
std::string png_names(const RenderOptions& options, std::vector<std::string>& names) {
  // Output name to the page that claimed it. With a/x.wmf and b/x.wmf both pages give x.wmf.png,
  // and the second drawing would replace the first, so the clash is refused by naming both pages.
  std::map<std::string, std::string> taken;
  for (const std::string& page : options.pages) {
    const std::string name = fs::path(page).filename().string() + ".png";
    if (const auto [at, added] = taken.emplace(name, page); !added)
      return at->second + " y " + page + " se dibujarían los dos en " + name;
    // One name per page in page order: render_command pairs pages[i] with pngs[i] by index.
    names.push_back((fs::path(*options.png_dir) / name).string());
  }
  // The folder is made only once the names are known to be distinct, so a clash leaves no new
  // folder behind. A folder that is there already is no error.
  std::error_code error;
  fs::create_directories(*options.png_dir, error);
  if (error) return "no se puede crear la carpeta " + *options.png_dir + ": " + error.message();
  return {};
}

// No output of render is ever a database: render has none of its own, so any SQLite database counts.
std::string database_refusal(const char* option, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (std::string refusal = files::output_refusal(option, name, sqlite_database_at(name)); !refusal.empty())
      return refusal;
  return {};
}

}  // namespace

int render_command(const RenderOptions& options) {
  // Every page is tried before any output is touched, so an unreadable last page is told before
  // the first one is drawn.
  for (const std::string& page : options.pages) {
    if (::access(page.c_str(), R_OK) != 0)
      return fail("no se puede leer " + page + ": " + std::strerror(errno));
  }
  std::vector<std::string> pngs;
  // One of the two outputs must have been given: without png_dir, pdf_file is read with no further
  // test.
  if (options.png_dir) {
    // The order matters: png_names fills the list that database_refusal then goes through.
    if (std::string error = png_names(options, pngs); !error.empty()) return fail(error);
    if (std::string refusal = database_refusal("--png", pngs); !refusal.empty()) return fail(refusal);
  } else if (std::string refusal = database_refusal("--pdf", {files::where_written(*options.pdf_file)});
             !refusal.empty()) {
    return fail(refusal);
  }
  // Drawing never needs a display.
  std::string error;
  // Held until the function returns, because both kinds of drawing below go through Qt.
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);

  if (options.pdf_file) {
    const std::string& pdf = *options.pdf_file;
    // All the pages go through one descriptor into one file. The text the lambda returns is the
    // drawing's error, and a non-empty result of write_whole ends the command with 1.
    if (std::string error = files::write_whole(pdf,
                                               [&](files::AtomicOutput& out) {
                                                 return player::render_pdf(options.pages, out.fd(),
                                                                           files::shown_output(pdf));
                                               });
        !error.empty())
      return fail(error);
    tell_result("kmp27: render: " + text::counted(options.pages.size(), "página", "páginas") + " en " +
                    files::shown_output(pdf),
                pdf);
    return 0;
  }
  // Each PNG is an output of its own: when the third page fails, the command ends with 1 and the
  // files of the first two stay.
  for (std::size_t i = 0; i < options.pages.size(); ++i) {
    const std::string& png = pngs[i];
    if (std::string error = files::write_whole(png,
                                               [&](files::AtomicOutput& out) {
                                                 return player::render_png(options.pages[i], out.fd(), png,
                                                                           options.dpi);
                                               });
        !error.empty())
      return fail(error);
  }
  tell_result("kmp27: render: " + text::counted(pngs.size(), "archivo PNG", "archivos PNG") + " a " +
              std::to_string(options.dpi) + " dpi en " + *options.png_dir);
  return 0;
}

}  // namespace kmp27::app
