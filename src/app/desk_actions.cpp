#include "desk_actions.h"

#include <vector>

#include "alignment_printing.h"
#include "check_run/run.h"
#include "complete_voucher_pdf.h"
#include "files/atomic_output.h"
#include "frontend/front_end.h"
#include "frontend/run_summary.h"
#include "positive_pay_file.h"
#include "protected_run_files.h"
#include "qt_windows.h"
#include "register_listing.h"
#include "run_setup.h"
#include "text/cp1252.h"

namespace kmp27::app {

desk::PrintOutcome print_from_desk(const RunOptions& run, const desk::PrintRequest& request) {
  RunOptions options = run;
  options.reprint = request.reprint;
  std::vector<std::string> left_out;
  carry_keys(request.keys, options.keys, left_out);
  for (const std::string& message : left_out) frontend::message_box(message, "Imprimir");
  if (options.keys.empty()) {
    frontend::RunSummary none;
    none.selected = request.keys.size();
    none.told = left_out.size();
    return {.summary = none};
  }
  std::vector<std::string> pending_left_out;
  frontend::RunRequest run_request{.front_end = &frontend::current()};
  if (std::string error = prepare_run(options, run_request, pending_left_out); !error.empty())
    return {.refusal = error, .exit_code = 1};
  return check_run::run(run_request);
}

desk::DeskActions desk_actions(const RunOptions& run) {
  return {.print = [run](const desk::PrintRequest& request) { return print_from_desk(run, request); },
          .align =
              [run](const std::string& printer, const std::optional<std::string>& output) {
                const AlignmentPrint print = print_alignment_page(printer, output, database_files(run.db));
                return desk::AlignmentOutcome{print.error, print.delivered};
              },
          .positive_pay =
              [run](const dk71::BankAccount& account, const std::string& from, const std::string& to,
                    const std::string& path) {
                if (std::string refusal = output_refusal("", path, database_files(run.db)); !refusal.empty())
                  return desk::ExportOutcome{refusal, 0, 0};
                PositivePayFile file;
                const dk71::DbError status = read_positive_pay(account, from, to, file);
                const std::string refusal = status.ok() ? write_positive_pay(file, path) : status.message;
                return desk::ExportOutcome{refusal, file.listed, file.taken};
              },
          .register_csv =
              [run](const dk71::BankAccount& account, bool gaps_only, const std::string& path) {
                if (std::string refusal = output_refusal("", path, database_files(run.db)); !refusal.empty())
                  return desk::ExportOutcome{refusal, 0, 0};
                dk71::ListedAccount listed;
                std::vector<dk71::RegisterLine> lines;
                const dk71::DbError status =
                    dk71::read_register(account, std::nullopt, std::nullopt, gaps_only, listed, lines);
                if (!status.ok()) return desk::ExportOutcome{status.message, 0, 0};
                const std::string text = format_register(listed, lines, RegisterFormat::Csv, gaps_only);
                const std::string refusal = files::write_whole(path, [&](files::AtomicOutput& out) {
                  out.write(text);
                  return std::string();
                });
                return desk::ExportOutcome{refusal, lines.size(), 0};
              },
          .complete_voucher =
              [run](const std::vector<std::string>& keys, const std::string& path) {
                std::vector<std::string> carried;
                std::vector<std::string> left_out;
                carry_keys(keys, carried, left_out);
                if (!left_out.empty())
                  return desk::VoucherOutcome{.refusal = text::utf8_from_1252(left_out.front())};
                const CompleteVoucherPdf pdf =
                    write_complete_voucher_pdf(carried, path, database_files(run.db), "");
                return desk::VoucherOutcome{
                    .refusal = pdf.error, .vouchers = carried.size(), .pages = pdf.pages};
              },
          .calibration = settings_calibration_store()};
}

}  // namespace kmp27::app
