#include <utility>

#include "options.h"

namespace kmp27::app {
namespace {

constexpr const char* kInitDb = R"(usage: kmp27 init-db [--db URL] [--demo [--replace-demo]] [--movements N]

Creates the tables of the check run in the database (tables already there are kept).
  --db URL         a file path, sqlite:PATH, postgresql://..., postgres://... or libpq's
                   keyword=value pairs (default: $KMP27_DB, else the settings file's db, else
                   kmp27.sqlite)
  --demo           also writes the demo company, grants process KMP27 of TESORERIA to the login name
                   and to DEMO, and writes the logo next to the database file; refused when the
                   demo company (01) has movements already
  --replace-demo   with --demo: replaces the demo company's movements that are there
  --movements N    also adds N generated movements of the demo company
)";

constexpr const char* kRun = R"(usage: kmp27 run [--db URL] (KEY... | --keys-file FILE | --pending) [options]

Prints the checks and vouchers of the selected movements.
Selection (exactly one):
  KEY...               movement keys, in the order to print (use -- before a key that starts with -)
  --keys-file FILE     one key per line, UTF-8, at most 16 MiB; empty lines skipped; - reads the
                       standard input
  --pending            the company's movements not yet printed, by key
Suite:
  --db URL             as for init-db, with its default
  --user CODE          user code for the permission check (default: the login name)
  --app CODE           application code, at most 12 characters (default: TESORERIA)
  --company CODE       the user's company, at most 20 characters (default: the only company of the
                       movements)
  --user-name NAME     printed above "Preparado", at most 30 characters (default: the user code)
  --reprint            reprints: takes no number and changes no movement; the register records the
                       checks delivered as reimpreso, and a check it holds as anulado, dañado or sin
                       usar is refused
  --first-check ACCOUNT=N[,ACCOUNT=N...]
                       the number of the first form in the printer for the account (BCT.CUENTA);
                       repeatable. The run's first check from the account's counter takes N, checked
                       in the same transaction: the numbers from the counter up to N the register
                       does not hold become "sin usar" with the reason "formularios faltantes" and
                       the user; N below the counter (another run took numbers meanwhile), held by
                       the register, or over 10000 past the counter refuses the account's movements
                       ("PRIMER CHEQUE N NO COINCIDE CON EL CONSECUTIVO C DE LA CUENTA A"), nothing
                       taken
Output device:
  --destination TEXT   Disco, Archivo, MetaFile, or anything else for the printer (default: empty)
  --printer NAME       printer device for Disco and the printer, at most 30 characters; without
                       it the printer uses $PRINTER, else the lpoptions default, else the server's
  --output BASE        base name of every output file, at most 60 characters (default: cheques);
                       never the database's files or the keys file; files of the base that are
                       there are replaced without a question (the desk asks first)
  --copies N           1 to 999 (default: 1); copies after the first carry the check voided
  --landscape          landscape pages
  --font FACE --font-size PT [--font-color N] [--font-style N]
                       replaces the report's fonts; colour 0xBBGGRR in decimal (default 0), style the
                       weight 100 to 900 plus 4096 italic, 8192 underline, 16384 strikeout (default 400)
  --cancel-device      the user cancels the output-device dialog
Front end:
  --ui qt|console      windows or terminal (default: qt when a display is available and no
                       console answer (--preview, --on-stop, --cancel-device, --confirm,
                       --confirm-earlier) is given, else console)
  --preview print|close   the answer in the preview (default: close; asks on a terminal)
  --on-stop continue|end  the answer at a stop message (default: end; asks on a terminal)
  --confirm all|none|NUMBERS
                       the answer to "¿Se imprimieron bien todos los cheques?" after the print: all
                       printed well, none did, or the numbers that did (701,703-705; ACCOUNT:701
                       where two accounts have the number); the others become spoiled and their
                       movements pending again (default: asks on a terminal, else left open)
  --confirm-earlier all|none|NUMBERS
                       the same answer for the checks that earlier runs left unconfirmed on the
                       accounts this run prints from, asked before the printing (on a terminal an
                       empty line leaves it open: Enter never means all printed)
  --journal FILE       writes the run journal (JSON Lines)
  --lock-timeout SECONDS  how long to wait for another run's lock, or for a
                          PostgreSQL server that restarts (default: 30)
Every output file is written under a temporary name and renamed into place only once it is whole:
a full disk or a failed write leaves its name as it was, and the print counts as not delivered.
Pages that reach no paper (the preview closed without printing, a print refused or not written)
give their check numbers back at the run's end: the counter returns to the first of them when no
later number was taken on the account, else each is recorded "sin usar" with the reason; their
movements go back to pending with their voucher numbers.
Exit codes: 0 completed, 2 cancelled or refused, 3 ended at a stop message, 4 print not delivered
or its delivery not recorded in the register, 5 the journal could not be written whole (instead of
0, 2 or 4), 1 usage or set-up error; each nonzero code says why on stderr. The last line on stderr
counts the selection, each movement once, so the counts add up to it: "N selected, N printed, N not
delivered, N skipped with a message, N not found, N not a check (its payment form), N without a
supplier, N of another company, N not prepared (a run that stopped never came to them); not found:
KEY, ..." (the keys only when some are not found), with the numbers given back after the pages not
delivered: "2 not delivered (numbers given back: 111-1 700-701), ...". --journal names each one left
out in a skipped event with its key and reason.
)";

constexpr const char* kRender = R"(usage: kmp27 render PAGE.wmf... (--png DIR | --pdf FILE) [--dpi N]

Draws page images into PNG files (one per page: PAGE.wmf gives PAGE.wmf.png) or into one PDF
on letter paper (landscape pages turned).
  --png DIR    folder for the PNG files (made when missing)
  --pdf FILE   the PDF to write
  --dpi N      resolution of the PNG files, 10 to 1200 (default: 150)
Each file is written whole or not at all (exit 1, its name left as it was), and never over a SQLite
database or its -wal, -shm or .locks file.
)";

constexpr const char* kCalibrate =
    R"(usage: kmp27 calibrate --printer NAME (--dx N --dy N | --show) [--db URL]

Stores or shows a printer's calibration: every page printed on it, or written into a PDF for it, moves
by dx to the right and dy down (thousandths of an inch, -2000 to 2000). The page images never move.
Offsets that would carry any text of the check past the printable area (the sheet less 1/4 inch on
every side) are refused, naming the offsets allowed in each direction.
Kept in the database as the setting KMP27:Calibracion:NAME. The built-in PDF device is calibrated alike.
  --printer NAME   a CUPS queue or PDF, at most 30 characters (default: $PRINTER, else the
                   settings file's printer)
  --dx N --dy N    the offsets to store
  --show           prints the stored offsets (0 0 when none are stored)
  --db URL         as for init-db, with its default
)";

constexpr const char* kAlign = R"(usage: kmp27 align --printer NAME [--output FILE] [--db URL]

Prints the alignment page on a printer, with its calibration: every field box of the check outlined,
numbered and named in a legend, brackets at the corners of the check's texts, rulers in twentieths of
an inch along the top and left edges 1/4 inch inside the paper (they stay put on the paper whatever the
calibration); then a sample check with the calibration, marked "MUESTRA - SIN VALOR".
  --printer NAME   a CUPS queue or PDF, at most 30 characters (default: $PRINTER, else the
                   settings file's printer)
  --output FILE    prints into the file through the printer (PDF: a PDF; a queue: its driver's output);
                   without it the PDF device writes alineacion.pdf and a queue prints; written
                   whole or not at all, and never one of the database's files
  --db URL         as for init-db, with its default
Exit codes: 0 printed, 4 not delivered, 1 usage or set-up error.
)";

constexpr const char* kProgram = R"(usage: kmp27 COMMAND [options]

Commands:
  init-db       create the database schema, optionally with the demo company
  run           print the checks and vouchers of movements
  render        draw page images into PNG files or a PDF
  calibrate     store or show a printer's offsets for pre-printed stock
  align         print the alignment page on a printer
  void          record a printed check as voided
  spoil         record check numbers skipped on purpose (blank stock destroyed) as unused
  reissue       void a movement's check and make the movement pending for a new number
  confirm       settle checks that runs which ended left taken: printed after all, or spoiled
  register      list an account's check numbers with their states
  positive-pay  write the issued and voided checks of a period as a CSV for the bank
  voucher       print movements' complete vouchers, every accounting line, on plain paper
  desk          open the treasury desk: choose payments, print their checks, keep the register
See kmp27 COMMAND --help for the options of each.

The settings file $XDG_CONFIG_HOME/kmp27/kmp27.conf (else ~/.config/kmp27/kmp27.conf) holds
`key = value` lines (UTF-8; # starts a comment line) for db, company, user, app and printer: the
defaults of the options of those names, below $KMP27_DB and $PRINTER.
)";

constexpr const char* kAccessOptions = R"(
Each command checks that the user may run process KMP27 of the application, as a run does:
  --db URL             as for init-db, with its default
  --user CODE          user code for the permission check (default: the login name)
  --app CODE           application code (default: TESORERIA)
  --journal FILE       writes the permission check and the command as JSON Lines; never one of
                       the database's files
  --lock-timeout SECONDS  how long to wait for another run's lock (default: 30)
An account is named by its bank account number, as the voucher prints it (BCT.CUENTA). A command
that cannot do what it is asked changes nothing and says why in one line (exit 1); exit 2 when the
permission is refused; exit 5, instead of 0 or 2, when the journal cannot be written whole.
)";

constexpr const char* kVoid = R"(usage: kmp27 void NUMBER --account A --reason TEXT [options]

Records a printed or reprinted check as voided (anulado); its movement keeps it.
)";

constexpr const char* kSpoil = R"(usage: kmp27 spoil FROM[-TO] --account A --reason TEXT [options]

Records numbers skipped on purpose (blank stock destroyed) as unused (sin usar). The numbers must
have no state; numbers from the account's next one on advance its counter past TO.
)";

constexpr const char* kReissue = R"(usage: kmp27 reissue KEY --reason TEXT [options]

Voids the printed check of movement KEY and makes the movement pending with a blank check number:
its next printing takes a new number, which the register links to the voided one.
)";

constexpr const char* kConfirm =
    R"(usage: kmp27 confirm --account A (--printed N,... | --spoiled N,...) [options]

Settles, without printing, checks of the account that a run left taken (tomado) and that no run
will deliver any more, since their run ended: --printed records them as printed (impreso), as
checks that reached paper; --spoiled as spoiled (dañado), and their movements go back to pending
with a blank check number, to print under new numbers. Numbers as 701,703-705, at most 10000.
A number that is not taken, or whose run still lives, refuses them all.
)";

constexpr const char* kRegister =
    R"(usage: kmp27 register --account A [--from N] [--to N] [--gaps] [--format table|csv|json] [options]

Lists every number of the account with its state, from the first its counter handed out to the
last; numbers with no state are listed as ranges, and numbers that came with their movements
(heredado), wherever they fall, each alone.
  --from N, --to N     only these numbers
  --gaps               only numbers with no state, and taken ones whose run ended without
                       delivering them
  --format F           table (default), csv or json
A standard output that does not take the whole listing (a full device) is an error.
)";

constexpr const char* kPositivePay =
    R"(usage: kmp27 positive-pay --account A --from DATE --to DATE [--output FILE] [options]

Writes the checks the account issued or voided from DATE to DATE (YYYY-MM-DD, a day of the calendar
from year 1 to 9999: 2024-02-30 is refused; the days the check register recorded the issue or the
void, whatever date the payments bear) as a CSV for the bank's positive pay:
account,check_number,issue_date (the date printed on the check),amount,payee,status (issued or
void); to standard output unless --output names a file (--output - is the standard output too). The
file is written whole or not at all, and never one of the database's files; a standard output that
does not take all of it (a full device) is an error.
)";

constexpr const char* kVoucher = R"(usage: kmp27 voucher KEY... --output FILE.pdf [options]

Writes the complete vouchers of the movements into a PDF on plain paper: the voucher and check
numbers, payee, date and amount, every accounting line in item order with its account's description,
and the totals of debits and credits, over as many numbered pages as it takes, each movement from a
new page. The check page's grid holds 24 lines; a movement with more prints the first 24 there, with
the mark "... N LINEAS MAS EN EL ANEXO" below the signatures, and the run names it in a message.
The PDF is written whole or not at all, and never over one of the database's files. The desk's
"Comprobante completo..." (Ctrl+K) writes the same for the selected movements.
)";

constexpr const char* kDesk = R"(usage: kmp27 desk [--db URL] [--user CODE] [--app CODE] [--company CODE]

Opens the treasury desk, the window "Cheques": the company's movements with filters, their checks
printed (and reprinted) through the same check run and windows as kmp27 run --ui qt, their complete
vouchers as kmp27 voucher writes them, the check register per account with void, spoiled blank forms
and reissue, the alignment page and the positive-pay file. Needs a display. The permission is
checked as a run does, before any window opens. When the database cannot be opened (none set
included), the desk asks for one and remembers it as db in the settings file (see kmp27 --help).
  --db URL         as for init-db, with its default
  --user CODE      user code for the permission check and the register, printed above "Preparado",
                   at most 30 characters (default: the login name)
  --app CODE       application code, at most 12 characters (default: TESORERIA)
  --company CODE   the user's company, at most 20 characters (default: the only company of the
                   movements)
Exit codes: 0 closed, 2 permission refused, 3 ended at a stop message, 1 usage or set-up error.
)";

}  // namespace

std::string help_text(const std::string& command) {
  if (command == "init-db") return kInitDb;
  if (command == "run") return kRun;
  if (command == "render") return kRender;
  if (command == "calibrate") return kCalibrate;
  if (command == "align") return kAlign;
  if (command == "desk") return kDesk;
  for (const auto& [name, text] : {std::pair{"void", kVoid},
                                   {"spoil", kSpoil},
                                   {"reissue", kReissue},
                                   {"confirm", kConfirm},
                                   {"register", kRegister},
                                   {"positive-pay", kPositivePay},
                                   {"voucher", kVoucher}})
    if (command == name) return std::string(text) + kAccessOptions;
  return kProgram;
}

}  // namespace kmp27::app
