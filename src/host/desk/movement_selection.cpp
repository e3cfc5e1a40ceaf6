/*
 * Translates between the view's selection, made of row ranges, and movement keys. One way, the
 * ranges are merged into ordered runs before rows are counted or listed, so that no row is taken
 * twice; the other way, keys are looked up and neighbouring rows are joined into ranges again.
 */
#include "desk/movement_selection.h"

#include <algorithm>
#include <utility>

namespace kmp27::desk {
namespace {

// The selected rows as runs first to last, in order, each row once: ranges may overlap when the
// user adds to a selection.
std::vector<std::pair<int, int>> row_runs(const QItemSelection& selection) {
  std::vector<std::pair<int, int>> runs;
  for (const QItemSelectionRange& range : selection) runs.emplace_back(range.top(), range.bottom());
  // Merging below looks only at the last run, which works because the runs are sorted by first
  // row.
  std::sort(runs.begin(), runs.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& run : runs) {
    // The + 1 also joins runs that merely touch: 3 to 5, 5 to 8 and 9 to 9 become 3 to 9.
    if (!merged.empty() && run.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, run.second);
    else
      merged.push_back(run);
  }
  return merged;
}

}  // namespace

SelectionSummary summary_of(const MovementTableModel& model, const QItemSelection& selection) {
  SelectionSummary summary;
  // Rows past the end of the model are left out, so model.amount is asked only for rows that
  // exist.
  for (const auto& [first, last] : row_runs(selection))
    for (int row = first; row <= last && row < model.rowCount(); ++row) {
      ++summary.count;
      summary.total += model.amount(row);
    }
  return summary;
}

std::vector<std::string> selected_keys(const MovementTableModel& model, const QItemSelection& selection) {
  std::vector<std::string> keys;
  for (const auto& [first, last] : row_runs(selection))
    for (int row = first; row <= last && row < model.rowCount(); ++row) keys.push_back(model.key(row));
  return keys;
}

QItemSelection selection_of(const MovementTableModel& model, const std::vector<std::string>& keys) {
  std::vector<int> rows;
  for (const std::string& key : keys)
    if (const int row = model.row_of(key); row >= 0) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  QItemSelection selection;
  const int last_column = model.columnCount() - 1;
  // Rows 2, 3, 4 and 7 give two ranges, 2 to 4 and 7 to 7. Selecting a long list whole thus costs
  // one range, not one per row.
  for (std::size_t k = 0; k < rows.size();) {
    std::size_t end = k;
    while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
    selection.select(model.index(rows[k], 0), model.index(rows[end], last_column));
    k = end + 1;
  }
  return selection;
}

}  // namespace kmp27::desk
