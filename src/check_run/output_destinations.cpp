#include "check_run/output_destinations.h"

#include <cstring>
#include <string>

#include "files/atomic_output.h"
#include "files/text_file.h"
#include "frontend/delivery.h"
#include "frontend/output_settings.h"
#include "frontend/run_refusal.h"
#include "picture/picture.h"
#include "printer/printer.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::check_run {
namespace {

// Opens for update, closes, deletes, creates empty and opens for update again; the module tests
// none of the results.
void recreate(files::TextFile& file, std::string_view name) {
  file.name = name;
  files::open(file, files::OpenMode::Update);
  files::close(file);
  files::remove(file);
  files::create(file);
  files::open(file, files::OpenMode::Update);
}

std::string exported_name(std::string_view base, std::size_t number) {
  return std::string(base) + page_number(number) + ".wmf";
}

std::string failure(std::string_view what, std::string_view file, int error) {
  return "NO SE PUDO GRABAR " + std::string(what) + " " + std::string(file) + ": " + std::strerror(error);
}

// The page list is written whole or not at all: a list cut short would drop pages that were
// exported.
void write_page_list(std::string_view base, std::size_t count) {
  const std::string name = std::string(base) + ".wpl";
  // Written a block at a time: a list of many pages is never held whole.
  constexpr std::size_t kBlock = 64 * 1024;
  files::AtomicOutput list(name);
  std::string lines = std::string(kPageListHeader) + "\r\n";
  bool written = true;
  for (std::size_t k = 1; written && k <= count; ++k) {
    lines += exported_name(base, k) + "\r\n";
    if (lines.size() >= kBlock) {
      written = list.write(lines);
      lines.clear();
    }
  }
  if (!written || !list.write(lines) || !list.commit())
    frontend::report_undelivered(failure("LA LISTA DE PAGINAS", name, list.error()));
}

}  // namespace

bool destination_is(std::string_view destination, std::string_view name) {
  // Ignores letter case, and trailing blanks in the destination, which comes from a padded field.
  return text::upper_1252(text::trim_right(destination)) == text::upper_1252(name);
}

bool destination_is_disco(std::string_view destination) {
  return text::same_text(destination, "Disco");
}

std::string output_base() {
  return std::string(frontend::WQN().TMPFILE.trimmed());
}

bool printer_settings() {
  frontend::OutputSettings& wqn = frontend::WQN();
  const std::string base = output_base();
  // A run prints where it was told: the PDF device an earlier "Disco" chose is not the printer.
  printer::select_default_device();
  if (destination_is_disco(wqn.DESTINO.view())) {
    wqn.SAVPRINTER = printer::current_device();
    printer::select_device(wqn.GENPRINT.view());
    printer::set_print_to_file(true);
    printer::set_print_file(base);
  } else {
    if (!wqn.GENPRINT.blank()) printer::select_device(wqn.GENPRINT.view());
    // Pages never go silently into the file an earlier run printed into.
    printer::set_print_to_file(false);
  }
  printer::set_output_base(base);
  printer::set_copies(wqn.NCOPIAS);
  // A queue that is missing or cannot print letter at 100 % is told before any number is taken.
  const std::string refusal = printer::device_refusal(printer::current_device());
  if (!refusal.empty()) frontend::refuse_run(text::utf8_from_1252(refusal));
  return refusal.empty();
}

void prepare_text_file() {
  recreate(thread_text_file(), output_base() + ".kvd");
}

void close_text_file() {
  files::close(thread_text_file());
}

std::string page_number(std::size_t number) {
  // Three places hold numbers up to 999; from 1000 on the number is written out in full, so no
  // digit is lost.
  return number <= 999 ? picture::format_picture("n03", static_cast<double>(number)) : std::to_string(number);
}

bool page_delivered(const RunState& state, std::size_t page) {
  // An exported page holds its check whatever became of the print: its number is spent.
  if (destination_is(frontend::WQN().DESTINO.view(), "MetaFile") && page < state.exported_pages.size() &&
      state.exported_pages[page])
    return true;
  return state.print_answer != 0 && state.pages_printed;
}

std::vector<bool> export_page_images(const RunState& state) {
  const std::string base = output_base();
  files::TextFile& page = thread_text_file();
  std::vector<bool> exported(state.print_preview_queue.size(), false);
  // The copies are made first and synced all at once, since a sync per page would cost more than
  // the run itself; only then does each take its number. The k-th staged copy stands beside the
  // k-th name, so neither its name nor its page is kept: `exported` marks the pages staged.
  files::StagedCopies copies;
  std::size_t staged = 0;
  for (std::size_t k = 0; k < state.print_preview_queue.size(); ++k) {
    page.name = state.print_preview_queue[k];
    if (files::open(page, files::OpenMode::ExclusiveRead) != 0 || files::bytes(page) == 0) {
      files::close(page);
      continue;
    }
    files::close(page);
    const std::string target = exported_name(base, staged + 1);
    if (const int error = copies.stage(page, target); error != 0) {
      frontend::report_undelivered(failure("LA PAGINA", target, error));
      continue;
    }
    ++staged;
    exported[k] = true;
  }
  if (const int error = copies.sync(); error != 0) {
    for (std::size_t c = 1; c <= staged; ++c) copies.remove(exported_name(base, c));
    frontend::report_undelivered(failure("LAS PAGINAS", base, error));
    return std::vector<bool>(exported.size(), false);
  }
  std::size_t count = 0;
  std::size_t k = 0;
  for (std::size_t c = 1; c <= staged; ++c, ++k) {
    while (!exported[k]) ++k;
    const std::string target = exported_name(base, count + 1);
    if (const int error = copies.place(exported_name(base, c), target); error != 0) {
      copies.remove(exported_name(base, c));
      frontend::report_undelivered(failure("LA PAGINA", target, error));
      exported[k] = false;
      continue;
    }
    ++count;
  }
  // The page list's own commit syncs the folder, and with it the pages' new names.
  if (count > 0) write_page_list(base, count);
  return exported;
}

}  // namespace kmp27::check_run
