/*
 * Voids, reissues and settles checks and records spoiled forms, asking the user first and
 * reporting afterwards. The check changes all meet in change_checks, which asks, runs a job
 * through session.act and shows the result for each check; the variants that start from movement
 * keys first read the rows and sort out which ones the change applies to. Spoiled forms follow
 * their own path of two jobs with a dialog between them. Throughout, the database calls sit in the
 * first callback given to act and the dialogs in the second, so control passes back and forth
 * between them.
 */
#include "desk/register_actions.h"

#include <QMessageBox>
#include <charconv>
#include <utility>

#include "desk/action_rights.h"
#include "desk/desk_text.h"
#include "desk/movement_list.h"
#include "desk/reason_dialog.h"
#include "desk/spoil_dialog.h"

namespace kmp27::desk {
namespace {

// Selects the wording, the question, the right and the database call. A new value needs a branch
// in each of those functions: their last branch takes whatever is left, so it would otherwise get
// the texts and the call of Reissue and the right of the settling changes.
enum class Change { Void, Reissue, Printed, Spoiled };

struct Wording {
  QString title;
  QString explanation;
  QString done;        // heading of the checks changed
  QString not_done;    // heading of the checks refused
  QString left_alone;  // heading of the movements the change does not apply to
};

// Reissue has no test of its own and is the final return.
Wording wording(Change change) {
  if (change == Change::Printed)
    return {QStringLiteral("Cheques impresos"),
            QStringLiteral("Estos cheques tomados, de corridas que terminaron sin entregarlos, llegaron al "
                           "papel: quedan «impresos» en el registro."),
            QStringLiteral("Impresos:"), QStringLiteral("No se registraron:"),
            QStringLiteral("Sin cheque tomado de una corrida terminada:")};
  if (change == Change::Spoiled)
    return {
        QStringLiteral("Cheques que no se imprimieron"),
        QStringLiteral("Estos cheques tomados, de corridas que terminaron sin entregarlos, no llegaron al "
                       "papel: quedan «dañados» y sus movimientos vuelven a pendientes con el número en "
                       "blanco, para imprimirse con números nuevos."),
        QStringLiteral("Dañados (movimientos pendientes de nuevo):"), QStringLiteral("No se registraron:"),
        QStringLiteral("Sin cheque tomado de una corrida terminada:")};
  if (change == Change::Void)
    return {
        QStringLiteral("Anular cheques"),
        QStringLiteral("Los cheques quedan «anulados» en el registro; sus movimientos conservan el número."),
        QStringLiteral("Anulados:"), QStringLiteral("No se anularon:"),
        QStringLiteral("Sin cheque impreso o reimpreso que anular:")};
  return {
      QStringLiteral("Reemitir cheques"),
      QStringLiteral("Los cheques quedan «anulados» y sus movimientos vuelven a pendientes con el número en "
                     "blanco: la próxima impresión les da números nuevos, enlazados a los anulados."),
      QStringLiteral("Reemitidos (pendientes de nuevo):"), QStringLiteral("No se reemitieron:"),
      QStringLiteral("Sin cheque impreso, reimpreso o anulado que reemitir:")};
}

// Reached only with Void or Reissue, through change_checks_of. A settling change sent this way
// would be judged by the rule for reissuing.
bool applies(Change change, dk71::CheckState state) {
  return change == Change::Void ? voidable(state) : reissuable(state);
}

// What a change asks before it runs: the reason it records, or (settling taken checks, whose
// reason is the register's own) only whether to go on; nothing when the user cancelled.
std::optional<QString> ask(QWidget* parent, Change change, const Wording& words, const QStringList& items,
                           const QString& note) {
  if (change == Change::Void || change == Change::Reissue)
    return ask_reason(parent, words.title, words.explanation, items, note);
  // Settling records no reason typed by the user, so a plain question is enough; the note is added
  // only when something was left alone.
  QMessageBox box(QMessageBox::Question, words.title,
                  words.explanation + "\n\n" + items.join("\n") + (note.isEmpty() ? "" : "\n\n" + note),
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setObjectName("settleDialog");
  if (box.exec() != QMessageBox::Ok) return std::nullopt;
  // An empty string, not an empty optional: change_checks takes the lack of a value as cancelled,
  // so this means go on without a reason.
  return QString();
}

// One line per check, used both in the question and in the outcome, so the user can match the two
// lists.
QString described(const ListedCheck& listed) {
  return shown(listed.check.account.number) + QStringLiteral(" n.º ") + QString::number(listed.check.number) +
         " · " + shown(listed.movement) + " · " + shown(listed.payee) + " · " + amount_text(listed.amount);
}

// Carries the check along with its outcome, so the report can describe it without reading the
// database again.
struct ChangeResult {
  ListedCheck listed;
  std::string refusal;  // why it did not change; empty when it did
};

// Both ways of settling, printed and spoiled, need the same right, Confirm.
dk71::Right right_of(Change change) {
  if (change == Change::Void) return dk71::Right::Void;
  if (change == Change::Reissue) return dk71::Right::Reissue;
  return dk71::Right::Confirm;
}

// Changes a single check and turns every outcome into a ChangeResult. Void and settling go by the
// check's account and number, while Reissue goes by the movement key, so a ListedCheck must have
// both parts filled in.
ChangeResult change_one(Change change, const ListedCheck& listed, const std::string& user,
                        const std::string& reason) {
  std::string refusal;
  dk71::DbError status;
  if (change == Change::Void) {
    status = dk71::void_check(listed.check, user, reason, refusal);
  } else if (change == Change::Printed || change == Change::Spoiled) {
    // The call takes a list of numbers. Passing just one ties the refusal that comes back to this
    // check alone.
    const std::int64_t number[] = {listed.check.number};
    status =
        dk71::confirm_ended_checks(listed.check.account, number, change == Change::Printed, user, refusal);
  } else {
    dk71::CheckRef voided;
    status = dk71::reissue_movement(listed.movement, user, reason, voided, refusal);
  }
  // A database failure and a refusal by the register end up in the same field: the status message
  // when the call failed, otherwise the refusal, which is empty when the check changed.
  return {listed, status.ok() ? refusal : status.message};
}

// Blocks until the user closes the box, so whatever must happen promptly has to come before this
// call.
void tell(QWidget* parent, const QString& title, const QString& text, bool failed) {
  QMessageBox box(failed ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok,
                  parent);
  box.setObjectName("outcome");
  box.exec();
}

// Takes the caller's split between checks and left_alone as it is and does not test states again;
// a check that no longer fits is left for the database call to refuse.
void change_checks(DeskSession& session, QWidget* parent, Change change,
                   const std::vector<ListedCheck>& checks, const QStringList& left_alone) {
  const Wording words = wording(change);
  const QString note = left_alone.isEmpty() ? QString() : words.left_alone + "\n" + left_alone.join("\n");
  // With nothing to change, no question is asked: the user sees what was left alone and why or, if
  // that is empty too, a request to select checks.
  if (checks.empty())
    return tell(parent, words.title,
                note.isEmpty() ? QStringLiteral("Seleccione primero los cheques.") : note, true);
  QStringList items;
  for (const ListedCheck& listed : checks) items << described(listed);
  const std::optional<QString> reason = ask(parent, change, words, items, note);
  // Cancelling ends here, before any job has been started.
  if (!reason) return;
  // The job takes copies of the checks, the user and the reason, since this function may return
  // before it runs. The session is used again by the second callback and must still exist then.
  session.act<std::vector<ChangeResult>>(
      parent,
      [change, checks, user = session.setup().user, reason = stored(*reason), &actions = session.actions()] {
        std::vector<ChangeResult> results;
        // The right is looked up once for the whole batch. When it is missing, each check gets
        // that same text as its refusal and change_one is not called.
        const std::string missing = missing_now(actions, right_of(change));
        for (const ListedCheck& listed : checks)
          results.push_back(missing.empty() ? change_one(change, listed, user, reason)
                                            : ChangeResult{listed, missing});
        return results;
      },
      [&session, parent, words](std::vector<ChangeResult> results) {
        // Checks succeed or fail one by one: of three checks with one refused, two are listed
        // under the first heading and one, with its reason, under the second. That single refusal
        // is enough to make the box a warning.
        QStringList done, refused;
        for (const ChangeResult& result : results)
          (result.refusal.empty() ? done : refused)
              << (result.refusal.empty() ? described(result.listed)
                                         : described(result.listed) + ": " + shown(result.refusal));
        QString text;
        if (!done.isEmpty()) text += words.done + "\n" + done.join("\n");
        if (!refused.isEmpty())
          text += (text.isEmpty() ? "" : "\n\n") + words.not_done + "\n" + refused.join("\n");
        // Comes before the message box, which blocks; the other windows would otherwise show the
        // old states until it was closed. It runs even if every check was refused.
        session.changed();
        tell(parent, words.title, text, !refused.isEmpty());
      });
}

// Accepts text only if all of it is a number from 1 up: "1042" gives 1042, while "", "0", "-5", "
// 12", "12a" and a number too large for 64 bits give nothing. from_chars skips no leading blanks,
// and the comparison with the end of the text catches trailing characters.
std::optional<std::int64_t> number_of(const std::string& text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < 1) return std::nullopt;
  return number;
}

// Reads the movements afresh before asking, so the choice rests on the states in the database and
// not on those in the caller's table.
void change_checks_of(DeskSession& session, QWidget* parent, Change change,
                      const std::vector<std::string>& keys) {
  session.act<std::pair<std::vector<dk71::MovementRow>, std::string>>(
      parent,
      [keys] {
        std::vector<dk71::MovementRow> rows;
        const dk71::DbError status = dk71::movement_rows(keys, rows);
        return std::pair{rows, status.message};
      },
      [&session, parent, change](std::pair<std::vector<dk71::MovementRow>, std::string> read) {
        if (!read.second.empty())
          return tell(parent, wording(change).title,
                      "No se pudieron leer los movimientos: " + shown(read.second), true);
        std::vector<ListedCheck> checks;
        QStringList left_alone;
        for (const dk71::MovementRow& row : read.first) {
          // A row qualifies only with a usable number, a state, and a state the change accepts. A
          // voided check is thus left alone by Void, with its state in brackets, but accepted by
          // Reissue; a movement with no state is named by its key alone.
          const std::optional<std::int64_t> number = number_of(row.check_number);
          if (number && row.state && applies(change, *row.state))
            checks.push_back({{row.account, *number}, row.key, row.payee, row.amount});
          else
            left_alone << shown(row.key) +
                              (row.state ? " (" + shown(dk71::state_name(*row.state)) + ")" : QString());
        }
        // Called even when no row qualified, since change_checks then explains what was left
        // alone.
        change_checks(session, parent, change, checks, left_alone);
      });
}

}  // namespace

bool voidable(dk71::CheckState state) {
  return state == dk71::CheckState::Printed || state == dk71::CheckState::Reprinted;
}

// Wider than voidable by one state: a check already voided can still have its movement sent back
// for a new number.
bool reissuable(dk71::CheckState state) {
  return voidable(state) || state == dk71::CheckState::Voided;
}

void void_checks(DeskSession& session, QWidget* parent, const std::vector<ListedCheck>& checks,
                 const QStringList& left_alone) {
  change_checks(session, parent, Change::Void, checks, left_alone);
}

void reissue_checks(DeskSession& session, QWidget* parent, const std::vector<ListedCheck>& checks,
                    const QStringList& left_alone) {
  change_checks(session, parent, Change::Reissue, checks, left_alone);
}

// No state is tested here, so the caller must pass taken checks of ended runs; others depend on
// confirm_ended_checks to refuse them.
void settle_taken_checks(DeskSession& session, QWidget* parent, const std::vector<ListedCheck>& checks,
                         const QStringList& left_alone, bool printed_well) {
  change_checks(session, parent, printed_well ? Change::Printed : Change::Spoiled, checks, left_alone);
}

void void_checks_of(DeskSession& session, QWidget* parent, const std::vector<std::string>& movements) {
  change_checks_of(session, parent, Change::Void, movements);
}

void reissue_checks_of(DeskSession& session, QWidget* parent, const std::vector<std::string>& movements) {
  change_checks_of(session, parent, Change::Reissue, movements);
}

// Runs in two jobs because the dialog needs the account's next number before it can open: the
// first job reads it, its second callback asks the user, and only then does another job record the
// range.
void record_spoiled_forms(DeskSession& session, QWidget* parent, const dk71::BankAccount& account,
                          std::optional<std::pair<std::int64_t, std::int64_t>> numbers) {
  const QString title = QStringLiteral("Formularios dañados");
  session.act<std::pair<std::optional<std::int64_t>, std::string>>(
      parent,
      [account] {
        std::optional<std::int64_t> next;
        const dk71::DbError status = dk71::next_check_number(account, next);
        return std::pair{next, status.message};
      },
      [&session, parent, account, numbers, title](std::pair<std::optional<std::int64_t>, std::string> read) {
        if (!read.second.empty())
          return tell(parent, title, "No se pudo leer la cuenta: " + shown(read.second), true);
        // Numbers given by the caller win; otherwise both ends are the next number, or 1 when the
        // account has none. With next at 1043 and no numbers, the suggestion is 1043 to 1043. The
        // dialog also receives the unreplaced optional, so it can tell a missing number from a
        // real 1.
        const std::int64_t next = read.first.value_or(1);
        const SpoiledForms suggested{numbers ? numbers->first : next, numbers ? numbers->second : next, {}};
        const std::optional<SpoiledForms> forms =
            ask_spoiled_forms(parent, shown(account.number), read.first, suggested);
        if (!forms) return;
        session.act<std::string>(
            parent,
            [account, forms = *forms, user = session.setup().user, &actions = session.actions()] {
              // The job's result is one string: the missing right, the register's refusal or the
              // database message, and empty once the range is recorded.
              if (std::string missing = missing_now(actions, dk71::Right::Spoil); !missing.empty())
                return missing;
              std::string refusal;
              const dk71::DbError status =
                  dk71::skip_numbers(account, forms.from, forms.to, user, stored(forms.reason), refusal);
              return status.ok() ? refusal : status.message;
            },
            [&session, parent, forms = *forms, title](std::string refusal) {
              // Placed ahead of both message boxes, so the windows are told of the change without
              // waiting for the user to close one.
              session.changed();
              if (!refusal.empty())
                return tell(parent, title, QStringLiteral("No se registraron: ") + shown(refusal), true);
              // Singular or plural follows the range: equal ends are reported as one number.
              tell(parent, title,
                   numbers_text(QStringLiteral("Número"), QStringLiteral("Números"), forms.from, forms.to) +
                       (forms.from == forms.to ? QStringLiteral(" registrado")
                                               : QStringLiteral(" registrados")) +
                       QStringLiteral(" como «sin usar»."),
                   false);
            });
      });
}

}  // namespace kmp27::desk
