// The movements a user has selected in the desk's table, by key: so the selection survives a
// reload wherever its movements are still listed, and its count and total come from the amounts
// the table holds for every row, read or not.
#pragma once

#include <QItemSelection>
#include <string>
#include <vector>

#include "desk/movement_table_model.h"

namespace kmp27::desk {

struct SelectionSummary {
  int count = 0;
  double total = 0;
};

SelectionSummary summary_of(const MovementTableModel& model, const QItemSelection& selection);
// The keys of the selected rows, in the order of the table.
std::vector<std::string> selected_keys(const MovementTableModel& model, const QItemSelection& selection);
// The rows of those keys the model still holds, whole rows, runs of rows as one range.
QItemSelection selection_of(const MovementTableModel& model, const std::vector<std::string>& keys);

}  // namespace kmp27::desk
