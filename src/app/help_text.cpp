/*
 * Holds the Spanish help of the kmp27 program as raw string constants and picks the one for a
 * command name. help_text compares the name in two steps: six commands have a self-contained text,
 * and seven more get their own text followed by one shared block of access options. A name that
 * matches neither, the empty one included, gets the general page. The constants are returned as
 * they stand, with nothing filled in, so limits, defaults and exit codes that code decides are
 * repeated here by hand and have to change together with it.
 */
#include <utility>

#include "options.h"

namespace kmp27::app {
namespace {

// The literal starts right after the opening parenthesis, so no blank line precedes the usage
// line. Its own last newline ends the output, since main prints it with fputs, which adds none. A
// closing parenthesis directly followed by a double quote would end the literal early, so new text
// must not contain that pair. The nested brackets tie --replace-demo to --demo, as init_db_command
// reads it only in its demo branch.
constexpr const char* kInitDb = R"(uso: kmp27 init-db [--db URL] [--demo [--replace-demo]] [--movements N]

Crea las tablas de la corrida de cheques en la base de datos (las que ya están se conservan). En
PostgreSQL crea además el rol de grupo kmp27_cajero, con solo lo que el programa usa, los
disparadores que rechazan los cambios del registro de cheques que ninguna orden hace, y su historia
RCHH; el usuario de cada cajero se hace miembro de kmp27_cajero (véase el README).
  --db URL         una ruta de archivo, sqlite:RUTA, postgresql://..., postgres://... o pares
                   clave=valor de libpq (por omisión: $KMP27_DB, si no el db del archivo de
                   configuración, si no kmp27.sqlite)
  --demo           escribe además la compañía de demostración, da el proceso KMP27 de TESORERIA al
                   nombre de ingreso y a DEMO, y escribe el logotipo junto al archivo de la base de
                   datos; se rechaza cuando la compañía de demostración (01) ya tiene movimientos
  --replace-demo   con --demo: reemplaza los movimientos que tenga la compañía de demostración
  --movements N    añade además N movimientos generados de la compañía de demostración
)";

// Several figures mirror checks in code. 16 MiB is kKeysFileLimit (16 << 20 = 16777216 bytes),
// --font-style is what font_style_of accepts, such as 400 + 4096 = 4496 for regular weight in
// italics, and --first-check is read by first_checks_of. The exit codes follow vouched in
// main.cpp: 5 takes the place of 0, 2 or 4, while 1 and 3 stay. A colour is 0xBBGGRR in decimal,
// so pure red is 255 and pure blue 16711680.
constexpr const char* kRun =
    R"(uso: kmp27 run [--db URL] (CLAVE... | --keys-file ARCHIVO | --pending) [opciones]

Imprime los cheques y comprobantes de los movimientos elegidos.
Selección (exactamente una):
  CLAVE...             claves de movimientos, en el orden de impresión (-- antes de una clave que
                       empieza por -)
  --keys-file ARCHIVO  una clave por línea, UTF-8, a lo sumo 16 MiB; las líneas vacías se saltan;
                       - lee la entrada estándar
  --pending            los movimientos de la compañía aún no impresos, por clave
De la suite:
  --db URL             como en init-db, con su valor por omisión
  --user CÓDIGO        código de usuario para el permiso (por omisión: el usuario autenticado, el
                       rol de PostgreSQL o el nombre de ingreso); otro usuario solo con KMP27ADM
  --app CÓDIGO         código de la aplicación, a lo sumo 12 caracteres (por omisión: TESORERIA)
  --company CÓDIGO     la compañía del usuario, a lo sumo 20 caracteres (por omisión: la única
                       compañía de los movimientos)
  --user-name NOMBRE   lo que se imprime sobre «Preparado», a lo sumo 30 caracteres (por omisión:
                       el código de usuario)
  --reprint            reimprime: no toma número ni cambia el movimiento; el registro anota como
                       reimpresos los cheques entregados, y se rechaza un cheque que tenga como
                       anulado, dañado o sin usar
  --first-check CUENTA=N[,CUENTA=N...]
                       el número del primer formulario de la impresora para la cuenta (BCT.CUENTA);
                       se puede repetir. El primer cheque que la corrida toma del consecutivo de la
                       cuenta es N, comprobado en la misma transacción: los números desde el
                       consecutivo hasta N que el registro no tiene quedan «sin usar» con el motivo
                       «formularios faltantes» y el usuario; N menor que el consecutivo (otra corrida
                       tomó números entretanto), ya registrado, o más de 10000 después del
                       consecutivo rechaza los movimientos de la cuenta ("PRIMER CHEQUE N NO
                       COINCIDE CON EL CONSECUTIVO C DE LA CUENTA A"), sin tomar ningún número
Dispositivo de salida:
  --destination TEXTO  Disco, Archivo, MetaFile, o cualquier otro texto para la impresora (por
                       omisión: vacío)
  --printer NOMBRE     la impresora para Disco y para la impresora, a lo sumo 30 caracteres; sin
                       ella se usa $PRINTER, si no la predeterminada de lpoptions, si no la del
                       servidor; una cola que el servidor no tiene, o que no imprime carta al
                       100 %, rechaza la corrida antes de tomar ningún número (código 1)
  --output BASE        el nombre base de cada archivo de salida, a lo sumo 60 caracteres (por
                       omisión: cheques); nunca los archivos de la base de datos ni el de claves;
                       los archivos de la base que ya existen se reemplazan sin preguntar (el
                       escritorio pregunta antes); con Disco, - es la salida estándar
  --copies N           de 1 a 999 (por omisión: 1); las copias después de la primera llevan el
                       cheque anulado
  --landscape          páginas apaisadas
  --font CARA --font-size PT [--font-color N] [--font-style N]
                       reemplaza las fuentes del informe; el color es 0xBBGGRR en decimal (por
                       omisión 0), el estilo el peso de 100 a 900 más 4096 cursiva, 8192 subrayado,
                       16384 tachado (por omisión 400)
  --cancel-device      el usuario cancela el diálogo del dispositivo de salida
Interfaz:
  --ui qt|console      ventanas o terminal (por omisión: qt cuando hay pantalla y no se da ninguna
                       respuesta de consola (--preview, --on-stop, --cancel-device, --confirm,
                       --confirm-earlier), si no console)
  --preview print|close   la respuesta en la vista previa (por omisión: close; pregunta en un
                          terminal)
  --on-stop continue|end  la respuesta a un mensaje de alto (por omisión: end; pregunta en un
                          terminal)
  --confirm all|none|NÚMEROS
                       la respuesta a "¿Se imprimieron bien todos los cheques?" después de
                       imprimir: todos salieron bien, ninguno, o los números que salieron bien
                       (701,703-705; CUENTA:701 donde dos cuentas tienen el número); los demás
                       quedan dañados y sus movimientos pendientes otra vez (por omisión: pregunta
                       en un terminal, si no queda abierta)
  --confirm-earlier all|none|NÚMEROS
                       la misma respuesta para los cheques que corridas anteriores dejaron sin
                       confirmar en las cuentas de esta corrida, preguntada antes de imprimir (en
                       un terminal una línea vacía la deja abierta: Enter nunca quiere decir que
                       todos salieron bien)
  --journal ARCHIVO    escribe la bitácora de la corrida (JSON Lines)
  --lock-timeout SEGUNDOS  cuánto esperar el bloqueo de otra corrida, o un servidor PostgreSQL
                           que se reinicia (por omisión: 30)
Cada archivo de salida se escribe bajo un nombre temporal y se renombra solo cuando está entero:
un disco lleno o una escritura fallida deja su nombre como estaba, y la impresión cuenta como no
entregada. Las páginas que no llegan al papel (la vista previa cerrada sin imprimir, una impresión
rechazada o no escrita) devuelven sus números de cheque al final de la corrida: el consecutivo
vuelve al primero de ellos cuando no se tomó un número posterior en la cuenta, si no cada uno queda
«sin usar» con el motivo; sus movimientos vuelven a pendientes con sus números de comprobante.
Códigos de salida: 0 completada, 2 cancelada o rechazada, 3 terminada en un mensaje de alto, 4
impresión no entregada o su entrega no anotada en el registro, 5 la bitácora no se pudo escribir
entera (en lugar de 0, 2 o 4), 1 error de uso o de preparación; cada código distinto de 0 dice por
qué en la salida de errores. La última línea de la salida de errores cuenta la selección, cada
movimiento una vez, de modo que los números suman la selección: "N seleccionados, N impresos, N no
entregados, N con mensaje, N no encontrados, N sin cheque por su forma de pago, N sin tercero, N
de otra compañía, N sin preparar (una corrida detenida no llegó a ellos); no encontrados: CLAVE,
..." (las claves solo cuando hay alguna no encontrada), con los números
devueltos después de las páginas no entregadas: "2 no entregados (números devueltos: 111-1
700-701), ...". --journal nombra cada movimiento que queda fuera en un evento skipped con su clave
y su motivo.
)";

// The PNG name is the whole page name with .png added, not its extension replaced. With --pdf -
// the result line goes to standard error because standard output carries the bytes of the PDF, and
// a line of text among them would damage it. --dpi bears on the PNG files alone.
constexpr const char* kRender = R"(uso: kmp27 render PÁGINA.wmf... (--png CARPETA | --pdf ARCHIVO) [--dpi N]

Dibuja imágenes de página en archivos PNG (uno por página: PÁGINA.wmf da PÁGINA.wmf.png) o en un
PDF tamaño carta (las páginas apaisadas, giradas).
  --png CARPETA   la carpeta de los PNG (se crea si falta; - se rechaza: no es una carpeta)
  --pdf ARCHIVO   el PDF que se escribe; - es la salida estándar
  --dpi N         la resolución de los PNG, de 10 a 1200 (por omisión: 150)
Cada archivo se escribe entero o no se escribe (código 1, su nombre queda como estaba), y nunca
sobre una base de datos SQLite ni su archivo -wal, -shm o .locks. Con --pdf - el PDF va a la
salida estándar, cada escritura comprobada (una que no lo recibe entero es el código 1), y la
línea del resultado a la de errores.
)";

// Offsets are thousandths of an inch, positive to the right and down: --dx 250 --dy -125 moves a
// page a quarter inch right and an eighth of an inch up. The range of two inches each way does not
// decide alone, since an offset inside it is still refused when it would carry text of the check
// out of the printable area.
constexpr const char* kCalibrate =
    R"(uso: kmp27 calibrate --printer NOMBRE (--dx N --dy N | --show) [--db URL]

Guarda o muestra la calibración de una impresora: cada página que se imprime en ella, o que se
escribe en un PDF para ella, se corre dx a la derecha y dy hacia abajo (milésimas de pulgada, de
-2000 a 2000). Las imágenes de página nunca se corren. Se rechaza un desplazamiento que llevaría
algún texto del cheque fuera del área imprimible (la hoja menos 1/4 de pulgada de cada borde), con
los desplazamientos permitidos en cada dirección. Se guarda en la base de datos como el parámetro
KMP27:Calibracion:NOMBRE. El dispositivo PDF propio se calibra igual.
  --printer NOMBRE   una cola de CUPS o PDF, a lo sumo 30 caracteres (por omisión: $PRINTER, si no
                     el printer del archivo de configuración)
  --dx N --dy N      el desplazamiento que se guarda
  --show             muestra el desplazamiento guardado (0 0 si no hay)
  --db URL           como en init-db, con su valor por omisión
)";

// The rulers stay fixed on the paper while the boxes move with the calibration, so the shift can
// be read off between them: five marks of a twentieth of an inch are 0.25 inch, which is 250 in
// the units of kmp27 calibrate.
constexpr const char* kAlign = R"(uso: kmp27 align --printer NOMBRE [--output ARCHIVO] [--db URL]

Imprime la página de alineación en una impresora, con su calibración: cada recuadro del cheque
delineado, numerado y nombrado en una leyenda, corchetes en las esquinas de los textos del cheque,
reglas en veinteavos de pulgada a lo largo de los bordes de arriba y de la izquierda, 1/4 de
pulgada dentro del papel (quedan fijas en el papel, sea cual sea la calibración); después un
cheque de muestra con la calibración, marcado "MUESTRA - SIN VALOR".
  --printer NOMBRE   una cola de CUPS o PDF, a lo sumo 30 caracteres (por omisión: $PRINTER, si no
                     el printer del archivo de configuración)
  --output ARCHIVO   imprime en el archivo a través de la impresora (PDF: un PDF; una cola: la
                     salida de su controlador); sin ella el dispositivo PDF escribe alineacion.pdf
                     y una cola imprime; se escribe entero o no se escribe, y nunca sobre uno de
                     los archivos de la base de datos; - es la salida estándar
  --db URL           como en init-db, con su valor por omisión
Códigos de salida: 0 impresa, 4 no entregada, 1 error de uso o de preparación.
)";

// The list must keep pace with the names compared in help_text and the handlers in main: the
// thirteen commands here are the thirteen that have a text. The last paragraph sets the order in
// which a default is found: the environment variable before the configuration file. With db =
// a.sqlite in the file and $KMP27_DB set to b.sqlite, b.sqlite is used unless --db names another.
constexpr const char* kProgram = R"(uso: kmp27 ORDEN [opciones]

Órdenes:
  init-db       crea las tablas de la base de datos, si se pide con la compañía de demostración
  run           imprime los cheques y comprobantes de los movimientos
  render        dibuja imágenes de página en archivos PNG o en un PDF
  calibrate     guarda o muestra el desplazamiento de una impresora para las formas preimpresas
  align         imprime la página de alineación en una impresora
  void          anota un cheque impreso como anulado
  spoil         anota como sin usar números saltados a propósito (formas en blanco destruidas)
  reissue       anula el cheque de un movimiento y lo deja pendiente para un número nuevo
  confirm       resuelve cheques que quedaron tomados de corridas terminadas: impresos o dañados
  register      lista los números de cheque de una cuenta con sus estados
  positive-pay  escribe los cheques emitidos y anulados de un periodo en un CSV para el banco
  voucher       imprime comprobantes completos, cada línea contable, en papel blanco
  desk          abre el escritorio de tesorería: elegir pagos, imprimir cheques, llevar el registro
Vea kmp27 ORDEN --help para las opciones de cada una.

El archivo de configuración $XDG_CONFIG_HOME/kmp27/kmp27.conf (si no ~/.config/kmp27/kmp27.conf)
tiene líneas `clave = valor` (UTF-8; # empieza una línea de comentario) para db, company, user, app
y printer: los valores por omisión de las opciones de esos nombres, por debajo de $KMP27_DB y
$PRINTER.
)";

// The literal starts with a newline, which leaves a blank line between a command's own text and
// this block when help_text joins them. It spells out the [opciones] that ends the usage lines of
// seven commands, so an option that only some of them take belongs in their own text. run and desk
// list --user and --app themselves, and a change to those has to be made there too.
constexpr const char* kAccessOptions = R"(
Cada orden revisa que el usuario pueda correr su proceso de la aplicación: void KMP27ANU, spoil
KMP27DAN, reissue KMP27REE, confirm KMP27CON; register, positive-pay y voucher KMP27, como una corrida:
  --db URL             como en init-db, con su valor por omisión
  --user CÓDIGO        código de usuario para el permiso (por omisión: el usuario autenticado, el
                       rol de PostgreSQL o el nombre de ingreso); otro usuario solo con KMP27ADM
  --app CÓDIGO         código de la aplicación (por omisión: TESORERIA)
  --journal ARCHIVO    escribe la revisión del permiso y la orden como JSON Lines; nunca uno de los
                       archivos de la base de datos
  --lock-timeout SEGUNDOS  cuánto esperar el bloqueo de otra corrida (por omisión: 30)
Una cuenta se nombra por su número de cuenta bancaria, como lo imprime el comprobante (BCT.CUENTA).
Una orden que no puede hacer lo que se le pide no cambia nada y dice por qué en una línea (código
1); código 2 cuando se niega el permiso; código 5, en lugar de 0 o 2, cuando la bitácora no se
puede escribir entera.
)";

// Short because help_text adds the access options after it, as it does for the texts down to
// kVoucher. What sets it apart from reissue is the movement: here it keeps the voided check, while
// reissue takes the number off it and leaves it pending.
constexpr const char* kVoid = R"(uso: kmp27 void NÚMERO --account CUENTA --reason TEXTO [opciones]

Anota un cheque impreso o reimpreso como anulado; su movimiento lo conserva.
)";

// DESDE alone stands for one number. Whether the sequence moves depends on where the range lies:
// with 701 as the account's next number, 701-705 carries the sequence past 705, whereas an older
// gap such as 650-652 is recorded without moving it.
constexpr const char* kSpoil = R"(uso: kmp27 spoil DESDE[-HASTA] --account CUENTA --reason TEXTO [opciones]

Anota como sin usar números saltados a propósito (formas en blanco destruidas). Los números no
deben tener estado; los números desde el siguiente de la cuenta en adelante avanzan su consecutivo
más allá de HASTA.
)";

// Takes a movement key rather than a check number, so its usage line needs no --account: the
// movement leads to its check. The voided number is not given out again; the register links it
// with the new one.
constexpr const char* kReissue = R"(uso: kmp27 reissue CLAVE --reason TEXTO [opciones]

Anula el cheque impreso del movimiento CLAVE y deja el movimiento pendiente, sin número de cheque:
su próxima impresión toma un número nuevo, que el registro enlaza con el anulado.
)";

// Lists mix single numbers and ranges: 701,703-705 names the four checks 701, 703, 704 and 705.
// The command is all or nothing, so if 704 still belonged to a live run, none of the four would
// change. It settles later what --confirm of run would have answered right after printing.
constexpr const char* kConfirm =
    R"(uso: kmp27 confirm --account CUENTA (--printed N,... | --spoiled N,...) [opciones]

Resuelve, sin imprimir, cheques de la cuenta que una corrida dejó tomados y que ya ninguna corrida
entregará, porque su corrida terminó: --printed los anota como impresos, como cheques que llegaron
al papel; --spoiled como dañados, y sus movimientos vuelven a pendientes sin número de cheque, para
imprimirse con números nuevos. Números como 701,703-705, a lo sumo 10000. Un número que no está
tomado, o cuya corrida sigue viva, los rechaza todos.
)";

// A stretch without status takes one line: with statuses on 700 to 704 and 708 to 710, the numbers
// 705 to 707 come out as a single range. Inherited numbers are listed singly even outside the span
// of the sequence. --gaps also keeps the taken numbers of ended runs, the ones kmp27 confirm can
// settle.
constexpr const char* kRegister =
    R"(uso: kmp27 register --account CUENTA [--from N] [--to N] [--gaps] [--format table|csv|json] [opciones]

Lista cada número de la cuenta con su estado, desde el primero que entregó su consecutivo hasta el
último; los números sin estado se listan como rangos, y los que llegaron con sus movimientos
(heredado), donde caigan, cada uno aparte.
  --from N, --to N     solo estos números
  --gaps               solo los números sin estado, y los tomados cuya corrida terminó sin
                       entregarlos
  --format F           table (por omisión), csv o json
Una salida estándar que no recibe el listado entero (un dispositivo lleno) es un error.
)";

// Two dates are in play. --from and --to select by the day the register recorded the issue or the
// voiding, while fecha_emision holds the date printed on the check. A check recorded on 2 March
// and dated 5 March is therefore in the list for 1 to 3 March, with 5 March in its column.
constexpr const char* kPositivePay =
    R"(uso: kmp27 positive-pay --account CUENTA --from FECHA --to FECHA [--output ARCHIVO] [opciones]

Escribe los cheques que la cuenta emitió o anuló de FECHA a FECHA (AAAA-MM-DD, un día del
calendario del año 1 al 9999: 2024-02-30 se rechaza; los días en que el registro de cheques anotó
la emisión o la anulación, sea cual sea la fecha de los pagos) como un CSV para el pago positivo
del banco: cuenta,numero_cheque,fecha_emision (la fecha impresa en el cheque),valor,beneficiario,
estado (emitido o anulado); a la salida estándar salvo que --output nombre un archivo (--output -
también es la salida estándar). El archivo se escribe entero o no se escribe, y nunca sobre uno de
los archivos de la base de datos; una salida estándar que no lo recibe entero (un dispositivo
lleno) es un error.
)";

// The limit of 24 lines belongs to the check page, not to this PDF: a movement of 30 lines prints
// 24 there with a mark for 6 more, and the PDF carries the 30. The mark is quoted as it is
// printed, so its wording here has to follow the code that prints it.
constexpr const char* kVoucher = R"(uso: kmp27 voucher CLAVE... --output ARCHIVO.pdf [opciones]

Escribe los comprobantes completos de los movimientos en un PDF de papel blanco: los números de
comprobante y de cheque, el beneficiario, la fecha y el valor, cada línea contable en el orden de
sus ítems con la descripción de su cuenta, y los totales de débitos y créditos, en las páginas
numeradas que haga falta, cada movimiento desde una página nueva. La cuadrícula de la página del
cheque tiene 24 líneas; un movimiento con más imprime allí las primeras 24, con la marca "... N
LINEAS MAS EN EL ANEXO" bajo las firmas, y la corrida lo nombra en un mensaje. El PDF se escribe
entero o no se escribe, y nunca sobre uno de los archivos de la base de datos. "Comprobante
completo..." (Ctrl+K) del escritorio escribe lo mismo para los movimientos elegidos. --output -
escribe el PDF en la salida estándar.
)";

// help_text returns this text without kAccessOptions, so --db, --user and --app are described
// again, with width limits that the shared block does not give. It offers neither --journal nor
// --lock-timeout, which appending that block would wrongly add.
constexpr const char* kDesk = R"(uso: kmp27 desk [--db URL] [--user CÓDIGO] [--app CÓDIGO] [--company CÓDIGO]

Abre el escritorio de tesorería, la ventana "Cheques": los movimientos de la compañía con filtros,
sus cheques impresos (y reimpresos) por la misma corrida de cheques y las mismas ventanas que
kmp27 run --ui qt, sus comprobantes completos como los escribe kmp27 voucher, el registro de
cheques de cada cuenta con anulación, formas en blanco dañadas y reemisión, la página de alineación
y el archivo de pago positivo. Necesita una pantalla. El permiso se revisa como en una corrida,
antes de abrir ninguna ventana. Cuando la base de datos no se puede abrir (también cuando no se
indicó ninguna), el escritorio pide una y la recuerda como db en el archivo de configuración (vea
kmp27 --help).
  --db URL           como en init-db, con su valor por omisión
  --user CÓDIGO      código de usuario para el permiso y el registro, lo que se imprime sobre
                     «Preparado», a lo sumo 30 caracteres (por omisión: el usuario autenticado);
                     otro usuario solo con KMP27ADM
  --app CÓDIGO       código de la aplicación, a lo sumo 12 caracteres (por omisión: TESORERIA)
  --company CÓDIGO   la compañía del usuario, a lo sumo 20 caracteres (por omisión: la única
                     compañía de los movimientos)
Códigos de salida: 0 cerrado, 2 permiso negado, 3 terminado en un mensaje de alto, 1 error de uso o
de preparación.
)";

}  // namespace

// Matching is exact and case-sensitive, so "Run" gets the general page. There is no error result:
// a caller that must reject an unknown command has to do so before, as main does with
// parsed.error.
std::string help_text(const std::string& command) {
  // These six return alone because their texts carry their own option lists. The shared block
  // would repeat --db in most of them and offer --user to commands whose usage lacks it.
  if (command == "init-db") return kInitDb;
  if (command == "run") return kRun;
  if (command == "render") return kRender;
  if (command == "calibrate") return kCalibrate;
  if (command == "align") return kAlign;
  if (command == "desk") return kDesk;
  // The first pair is written out because it gives the element type, a pair of two const char*,
  // from which the brace lists after it are built. A new command with the shared options needs one
  // more pair here. The text becomes a std::string before the addition, as two plain character
  // pointers cannot be added.
  for (const auto& [name, text] : {std::pair{"void", kVoid},
                                   {"spoil", kSpoil},
                                   {"reissue", kReissue},
                                   {"confirm", kConfirm},
                                   {"register", kRegister},
                                   {"positive-pay", kPositivePay},
                                   {"voucher", kVoucher}})
    if (command == name) return std::string(text) + kAccessOptions;
  // Reached by the empty name and by any name not compared above, so a command left out of both
  // steps shows the general page instead of failing.
  return kProgram;
}

}  // namespace kmp27::app
