// The check run (check_run/run.h): its steps, from the permission to the shut-down.
#include "check_run/run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "check_register/run_presence.h"
#include "check_run/check_register_steps.h"
#include "check_run/check_report_boxes.h"
#include "check_run/output_destinations.h"
#include "check_run/print_title.h"
#include "check_run/progress_display.h"
#include "check_run/report_bindings.h"
#include "check_run/run_state.h"
#include "clock/day_clock.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "files/text_file.h"
#include "frontend/delivery.h"
#include "frontend/ending.h"
#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "frontend/run_refusal.h"
#include "frontend/run_scope.h"
#include "journal/journal.h"
#include "layout/report_definition.h"
#include "printer/printer.h"
#include "report/report.h"
#include "text/cp1252.h"
#include "trbz/trbz.h"
#include "voucher/movement_loop.h"
#include "voucher/run_keeping.h"
#include "wqn55/wqn55.h"

namespace kmp27::check_run {
namespace {

using dk71::Table;

constexpr Table kRelated[] = {Table::BCO, Table::MBC,  Table::MBCD, Table::CIG, Table::CIGD,
                              Table::IPF, Table::GCSS, Table::TDR,  Table::WDUM};
constexpr Table kAvailable[] = {Table::CUE, Table::FPF, Table::CIGH, Table::CPB,
                                Table::PRO, Table::EPR, Table::BCT,  Table::BCU};
constexpr int kLogoControl = 13;

void start_up(RunState& state) {
  thread_text_file();
  state.run_response = 0;
  state.progress = {};
  voucher::Preparation& preparation = state.preparation;
  preparation.loc = std::make_unique<voucher::WorkingRecord>();
  clear(preparation.check);
  frontend::progress_prepare(&state.progress.thermometer);
  state.progress_window_prepared = true;
  state.report = report::prepare(
      layout::check_report(),
      report_references({*preparation.loc, preparation.check, dk71::MBC(), dk71::PRO(), dk71::GLO()}));
  state.print_preview_queue.clear();
  preparation.counters = std::make_unique<voucher::LoopCounters>();
  preparation.report = state.report.get();
  preparation.payee_controls = {layout::kCheckPayeeControl, layout::kVoucherPayeeControl};
  preparation.on_prepared = [&state](std::int32_t prepared) { progress_prepared(state, prepared); };
  preparation.on_printed_check = [&state](const voucher::PrintedCheck& printed) {
    if (!state.print_preview_queue.empty())
      state.page_checks.push_back({state.print_preview_queue.size() - 1, printed});
  };
  state.progress_divisor = 0;
}

void open_tables(RunState& state) {
  for (Table t : kRelated) dk71::open_with_relations(t);
  for (Table t : kAvailable) dk71::make_available(t, 2);
  state.tables_opened = true;
}

// A report failure loses pages: the user is told, and the program's exit code says so.
void check(const std::string& error) {
  if (!error.empty()) frontend::report_undelivered(error);
}

// A run whose pages could not be drawn at all is refused before its first movement takes a
// number: no folder for the page images, or a font the page cannot hold.
bool open_report(RunState& state) {
  report::Report& rpt = *state.report;
  if (const std::string error = report::open(rpt); !error.empty()) {
    frontend::refuse_run(error);
    return false;
  }
  const frontend::OutputSettings& wqn = frontend::WQN();

  voucher::WorkingRecord& loc = *state.preparation.loc;
  loc.LOGO =
      trbz::LEERVSV("RPT:Logo", 1, "Logo de la Empresa para Reportes", "Alfanumerica", ".\\Tolvan.Jpg");
  if (files::exists(loc.LOGO.trimmed()))
    check(report::set_control_text(rpt, kLogoControl, loc.LOGO.trimmed()));

  if (wqn.SLCFONT != 0) {
    const std::string_view face = wqn.TYPEFACE.trimmed();
    if (const int largest = report::largest_font_size(rpt, face, wqn.FONTSTYLE); wqn.FONTSIZE > largest) {
      frontend::refuse_run("la página no admite " + text::utf8_from_1252(face) + " de " +
                           std::to_string(wqn.FONTSIZE) + " puntos: el mayor tamaño que admite es " +
                           std::to_string(largest));
      return false;
    }
    for (int n = 1; n <= report::last_control(rpt); ++n) {
      const std::string error = report::set_font(rpt, n, face, wqn.FONTSIZE, wqn.FONTCOLOR, wqn.FONTSTYLE);
      if (!error.empty()) {
        frontend::refuse_run(error);
        return false;
      }
    }
  }
  if (wqn.LANDSCAPE != 0) report::set_landscape(rpt);
  printer::set_landscape(wqn.LANDSCAPE != 0);

  // At most one page per selected movement: reserved at once, the checks never hold two copies of
  // themselves while they grow.
  state.page_checks.reserve(dk71::QGCIG().records());
  report::direct_pages(rpt, [&state](const std::string& full_name) {
    journal::write("page", journal::Object{}.text("file", full_name));
    state.print_preview_queue.push_back(full_name);
  });
  // A first printing's page is passed on only once its numbers are recorded.
  report::hold_pages(rpt, true);
  return true;
}

void finish(RunState& state) {
  report::Report& rpt = *state.report;
  check(report::end_page(rpt));
  report::pass_on_held_pages(rpt);
  const std::string_view destination = frontend::WQN().DESTINO.view();
  // Each delivery waits until the run is known alive: the preview may have waited long enough for
  // a server to restart, and another run to take this one for ended.
  if (destination_is(destination, "MetaFile") && voucher::run_goes_on(state.preparation, 0))
    state.exported_pages = export_page_images(state);
  state.print_answer = frontend::preview(state.print_preview_queue) ? 1 : 0;
  if (state.print_answer != 0 && voucher::run_goes_on(state.preparation, 0))
    report::mark_for_printing(rpt, [&state](const text::NumberedNames& images) {
      state.pages_printed =
          printer::print_pages(images, later_copies_voided(), {.title = print_title(state.page_checks)});
    });
}

// The selection's summary with its pages counted as printed only once they were delivered.
frontend::RunSummary delivery_summary(const RunState& state) {
  frontend::RunSummary summary = state.preparation.summary;
  for (std::size_t page = 0; page < state.print_preview_queue.size(); ++page)
    if (!page_delivered(state, page)) ++summary.undelivered;
  summary.printed -= std::min(summary.printed, summary.undelivered);
  return summary;
}

// The delivered pages are recorded on a connection, and under the presence lock, made again if the
// server ended them since the delivery; a run that another may have taken for ended meanwhile says
// so, since that run may have settled checks this one delivered.
void keep_for_register() {
  std::string why;
  bool renewed = false;
  if (!dk71::keep_run_alive(why, renewed))
    frontend::report_undelivered(
        text::cp1252_from_utf8("CORRIDA SIN BLOQUEO AL REGISTRAR LA ENTREGA: " + why));
}

void shut_down(RunState& state) {
  end_check_register();
  if (state.tables_opened)
    for (Table t : kRelated) dk71::close_with_relations(t);
  state.outcome.response = static_cast<std::uint8_t>(state.run_response != 0 ? state.run_response : 2);
  state.preparation.counters.reset();
  state.print_preview_queue.clear();
  state.report.reset();
  if (state.progress_window_prepared) frontend::progress_release();
  state.preparation.loc.reset();
}

// The exit codes of the run's ends (README "Exit codes").
constexpr int kExitRefused = 1;      // refused before the selection: a page it cannot draw, the register
constexpr int kExitDenied = 2;       // the permission refused, or the output-device dialog cancelled
constexpr int kExitUndelivered = 4;  // output not delivered, or not recorded

void go(RunState& state) {
  start_up(state);
  frontend::OutputSettings& wqn = frontend::WQN();
  wqn.PROCESO = "KMP27";
  if (wqn55::Permission permission = wqn55::check_permission(wqn.USUARIO, wqn.APLICACION.view(), "KMP27");
      !permission.granted) {
    state.outcome.refusal = std::move(permission.refusal);
    state.outcome.exit_code = kExitDenied;
    return;
  }
  open_tables(state);
  if (!start_check_register(state)) return;
  wqn.PROCESO = "KMP27";
  dk71::GLO().FECHA = dates::today();
  dk71::GLO().HORA = dates::clock_now();
  wqn55::O_GETDEV();
  if (wqn.PROCESO.blank()) {
    state.outcome.cancelled = true;
    state.outcome.refusal = "se canceló el diálogo del dispositivo de salida";
    state.outcome.exit_code = kExitDenied;
    return;
  }

  if (!printer_settings()) return;
  // The percentage shown is that of the selected movements prepared.
  state.progress_divisor = static_cast<std::int32_t>(dk71::QGCIG().records());
  progress_start(state);
  const bool archivo = destination_is(wqn.DESTINO.view(), "Archivo");
  if (archivo) prepare_text_file();
  if (!open_report(state)) {
    if (archivo) close_text_file();
    check(report::close(*state.report));
    return;
  }
  // Ending the program at a stop message leaves no page images and no locked text file behind.
  const int cleanup = frontend::add_end_action([&state] {
    // On a signal the run may still be writing its last page: the folder goes once it has.
    constexpr int kTries = 100;
    std::error_code error;
    const std::string folder = report::temporary_folder(*state.report);
    for (int attempt = 0; attempt < kTries && std::filesystem::remove_all(folder, error) == 0 && error;
         ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    close_text_file();
  });
  dk71::GLO().TREG = 0;
  voucher::run_selection(state.preparation);
  state.run_response = 1;
  finish(state);
  if (archivo) close_text_file();
  check(report::close(*state.report));
  state.outcome.summary = delivery_summary(state);
  // A stopped run delivered nothing, and its numbers may be another run's to settle by now.
  if (state.preparation.run_stopped) {
    state.page_checks.clear();
  } else {
    keep_for_register();
    finish_check_register(state);
  }
  state.print_preview_queue.clear();
  frontend::remove_end_action(cleanup);
}

// The suite's globals the module's routines read, from the request.
void take_request(const RunRequest& request) {
  dk71::set_database(request.database);
  dk71::Globals& glo = dk71::GLO();
  glo.CIAUSR = request.company;
  glo.USUARIO = request.user_name;
  glo.STRING99 = request.reprint ? "1" : "";
  frontend::OutputSettings& wqn = frontend::WQN();
  wqn = request.device;
  wqn.USUARIO = request.user;
  wqn.APLICACION = request.application;
  dk71::QGCIG().keys = request.keys;
}

// The exit code the run's end gives, unless the permission or the dialog gave it already; a run
// that did not go through its selection (response 2) delivered nothing to tell of.
void settle_exit_code(RunOutcome& outcome) {
  if (outcome.exit_code != 0) return;
  if (!outcome.refusal.empty())
    outcome.exit_code = kExitRefused;
  else if (outcome.response == 2)
    outcome.exit_code = kExitDenied;
  else if (outcome.undelivered)
    outcome.exit_code = kExitUndelivered;
}

}  // namespace

RunOutcome run(const RunRequest& request) {
  // Runs on different threads of one process share the selection and the output settings: one at
  // a time.
  static std::mutex serial;
  const std::lock_guard<std::mutex> lock(serial);
  take_request(request);
  RunState state;
  {
    const frontend::RunScope scope(*request.front_end, dk71::abandon_work_group, state.outcome);
    go(state);
    shut_down(state);
  }
  settle_exit_code(state.outcome);
  return std::move(state.outcome);
}

}  // namespace kmp27::check_run
