/*
 * Builds one sentence by adding a phrase for each filter field that is set; a filter with none of
 * them gives "Ningún movimiento.".
 */
#include "desk/empty_list_text.h"

#include "desk/desk_text.h"

namespace kmp27::desk {

QString empty_list_text(const dk71::MovementFilter& filter) {
  QString text = QStringLiteral("Ningún movimiento");
  if (filter.printing == dk71::PrintingFilter::Pending) text += QStringLiteral(" pendiente");
  if (filter.printing == dk71::PrintingFilter::Printed) text += QStringLiteral(" impreso");
  if (filter.account) text += " de la cuenta " + shown(filter.account->number);
  // A single bound reads "desde" or "hasta"; both together read "entre … y …".
  if (!filter.from.empty() && !filter.to.empty())
    text += " entre " + shown(filter.from) + " y " + shown(filter.to);
  else if (!filter.from.empty())
    text += " desde " + shown(filter.from);
  else if (!filter.to.empty())
    text += " hasta " + shown(filter.to);
  if (!filter.search.empty()) text += " coincide con «" + shown(filter.search) + "»";
  return text + ".";
}

}  // namespace kmp27::desk
