// The database keeps the check register honest whoever writes to it: a clerk's group role with
// only the privileges the program uses, column by column; triggers, owned by whoever makes the
// schema, that refuse what no command does (a changed amount, a void undone, a counter set back);
// and a history of every change of the register that nobody can change.
#include "db/postgres/postgres_backend.h"

#include <tuple>

namespace kmp27::dk71 {
namespace {

// Runs as the schema's maker, on the schema's own tables: a clerk's temporary table of the same
// name cannot stand in for the register.
std::string pinned(std::string_view function) {
  return "DO $$BEGIN EXECUTE format('ALTER FUNCTION " + std::string(function) +
         "() SECURITY DEFINER SET search_path = %I, pg_temp', current_schema()); END$$";
}

// The trigger `name` on `table`, made again so that a changed function or event takes.
std::vector<std::string> trigger(std::string_view name, std::string_view table, std::string_view when) {
  return {"DROP TRIGGER IF EXISTS " + std::string(name) + " ON " + std::string(table),
          "CREATE TRIGGER " + std::string(name) + " " + std::string(when) + " ON " + std::string(table) +
              " FOR EACH ROW EXECUTE FUNCTION " + std::string(name) + "()"};
}

// A check's number, movement, amount, payee, date and run are what was printed: fixed. Its state
// moves only as the commands move it: taken to printed, reprinted, spoiled or unused; printed to
// reviewed, reprinted, voided or (unreviewed) spoiled; reprinted to reviewed or voided; spoiled,
// voided and unused are final. Reviewed stays reviewed. A row goes only while taken and unreviewed
// (a run giving back numbers that reached no paper).
constexpr std::string_view kRegisterGuard =
    "CREATE OR REPLACE FUNCTION kmp27_guarda_rch() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN\n"
    "IF TG_OP = 'DELETE' THEN\n"
    "  IF OLD.ESTADO = 'TO' AND OLD.REVISADO = '' THEN RETURN OLD; END IF;\n"
    "  RAISE EXCEPTION 'el registro de cheques no deja borrar el cheque % de la cuenta %: está en estado "
    "%',\n"
    "    OLD.NUMERO, OLD.CUENTA, OLD.ESTADO USING ERRCODE = 'insufficient_privilege';\n"
    "END IF;\n"
    "IF (NEW.BANCO, NEW.CTA_LLAVE2, NEW.CUENTA, NEW.NUMERO, NEW.CNSMBC, NEW.VALOR, NEW.BENEFICIARIO,\n"
    "    NEW.CORRIDA, NEW.HEREDADO) IS DISTINCT FROM (OLD.BANCO, OLD.CTA_LLAVE2, OLD.CUENTA, OLD.NUMERO,\n"
    "    OLD.CNSMBC, OLD.VALOR, OLD.BENEFICIARIO, OLD.CORRIDA, OLD.HEREDADO)\n"
    "   OR NEW.FECHA IS DISTINCT FROM OLD.FECHA THEN\n"
    "  RAISE EXCEPTION 'el registro de cheques no deja cambiar el número, el movimiento, el valor, el "
    "beneficiario ni la fecha del cheque % de la cuenta %', OLD.NUMERO, OLD.CUENTA\n"
    "    USING ERRCODE = 'insufficient_privilege';\n"
    "END IF;\n"
    "IF NOT (OLD.ESTADO = 'TO' AND NEW.ESTADO IN ('IM', 'RE', 'DA', 'SU')\n"
    "     OR OLD.ESTADO = 'IM' AND NEW.ESTADO IN ('IM', 'RE', 'AN')\n"
    "     OR OLD.ESTADO = 'IM' AND NEW.ESTADO = 'DA' AND OLD.REVISADO = ''\n"
    "     OR OLD.ESTADO = 'RE' AND NEW.ESTADO IN ('RE', 'AN'))\n"
    "   OR OLD.REVISADO = '1' AND NEW.REVISADO <> '1'\n"
    "   OR NEW.REEMPLAZA <> OLD.REEMPLAZA AND NOT (NEW.REEMPLAZA = 0 AND NEW.ESTADO = 'SU') THEN\n"
    "  RAISE EXCEPTION 'el registro de cheques no deja pasar el cheque % de la cuenta % de % a %',\n"
    "    OLD.NUMERO, OLD.CUENTA, OLD.ESTADO || CASE WHEN OLD.REVISADO = '1' THEN ' revisado' ELSE '' END,\n"
    "    NEW.ESTADO || CASE WHEN NEW.REVISADO = '1' THEN ' revisado' ELSE '' END\n"
    "    USING ERRCODE = 'insufficient_privilege';\n"
    "END IF;\n"
    "RETURN NEW;\n"
    "END$$";

// An account's counter moves down only past numbers the register no longer holds (a run giving
// back the numbers it took last), so no number is handed out twice.
constexpr std::string_view kCounterGuard =
    "CREATE OR REPLACE FUNCTION kmp27_guarda_bct() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN\n"
    "IF (NEW.BANCO, NEW.CTA_LLAVE2, NEW.CUENTA) IS DISTINCT FROM (OLD.BANCO, OLD.CTA_LLAVE2, OLD.CUENTA)\n"
    "   OR NEW.CONSECUTIVO < OLD.CONSECUTIVO AND EXISTS (SELECT 1 FROM RCH WHERE RCH.BANCO = OLD.BANCO\n"
    "     AND RCH.CTA_LLAVE2 = OLD.CTA_LLAVE2 AND RCH.CUENTA = OLD.CUENTA AND RCH.NUMERO >= "
    "NEW.CONSECUTIVO) THEN\n"
    "  RAISE EXCEPTION 'el consecutivo de cheques de la cuenta % no puede volver de % a %: el registro "
    "tiene números desde %', OLD.CUENTA, OLD.CONSECUTIVO, NEW.CONSECUTIVO, NEW.CONSECUTIVO\n"
    "    USING ERRCODE = 'insufficient_privilege';\n"
    "END IF;\n"
    "RETURN NEW;\n"
    "END$$";

// Voucher numbers are never given back.
constexpr std::string_view kVoucherCounterGuard =
    "CREATE OR REPLACE FUNCTION kmp27_guarda_gcss() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN\n"
    "IF NEW.PREFIJO IS DISTINCT FROM OLD.PREFIJO OR NEW.CONSECUTIVO < OLD.CONSECUTIVO THEN\n"
    "  RAISE EXCEPTION 'el consecutivo de comprobantes % no puede volver de % a %', OLD.PREFIJO,\n"
    "    OLD.CONSECUTIVO, NEW.CONSECUTIVO USING ERRCODE = 'insufficient_privilege';\n"
    "END IF;\n"
    "RETURN NEW;\n"
    "END$$";

constexpr std::string_view kHistoryTable =
    "CREATE TABLE IF NOT EXISTS RCHH (ID bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
    "MOMENTO timestamptz NOT NULL DEFAULT now(), USUARIO name NOT NULL DEFAULT session_user, "
    "OPERACION text NOT NULL, BANCO bpchar COLLATE \"C\" NOT NULL, CTA_LLAVE2 bpchar COLLATE \"C\" NOT NULL, "
    "CUENTA bpchar COLLATE \"C\" NOT NULL, NUMERO bigint NOT NULL, ESTADO_ANTES bpchar COLLATE \"C\", "
    "ESTADO bpchar COLLATE \"C\", ANTES jsonb, DESPUES jsonb)";

// Every change of the register, with the server's session user and the transaction's moment.
constexpr std::string_view kHistoryWriter =
    "CREATE OR REPLACE FUNCTION kmp27_historia_rch() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN\n"
    "IF TG_OP = 'INSERT' THEN\n"
    "  INSERT INTO RCHH (OPERACION, BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, DESPUES)\n"
    "    VALUES (TG_OP, NEW.BANCO, NEW.CTA_LLAVE2, NEW.CUENTA, NEW.NUMERO, NEW.ESTADO, to_jsonb(NEW));\n"
    "ELSIF TG_OP = 'UPDATE' THEN\n"
    "  INSERT INTO RCHH (OPERACION, BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO_ANTES, ESTADO, ANTES, "
    "DESPUES)\n"
    "    VALUES (TG_OP, NEW.BANCO, NEW.CTA_LLAVE2, NEW.CUENTA, NEW.NUMERO, OLD.ESTADO, NEW.ESTADO,\n"
    "            to_jsonb(OLD), to_jsonb(NEW));\n"
    "ELSE\n"
    "  INSERT INTO RCHH (OPERACION, BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO_ANTES, ANTES)\n"
    "    VALUES (TG_OP, OLD.BANCO, OLD.CTA_LLAVE2, OLD.CUENTA, OLD.NUMERO, OLD.ESTADO, to_jsonb(OLD));\n"
    "END IF;\n"
    "RETURN NULL;\n"
    "END$$";

constexpr std::string_view kHistoryKept =
    "CREATE OR REPLACE FUNCTION kmp27_guarda_rchh() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN\n"
    "RAISE EXCEPTION 'la historia del registro de cheques no se cambia ni se borra'\n"
    "  USING ERRCODE = 'insufficient_privilege';\n"
    "END$$";

// Made when the schema's maker may make roles; a role another database of the cluster made first is
// the same role. What the program reads, and of what it writes only the columns it writes.
constexpr std::string_view kClerkRole =
    "DO $$BEGIN\n"
    "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kmp27_cajero') THEN\n"
    "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user AND (rolsuper OR rolcreaterole)) "
    "THEN\n"
    "    RETURN;\n"
    "  END IF;\n"
    "  BEGIN\n"
    "    CREATE ROLE kmp27_cajero NOLOGIN;\n"
    "  EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;\n"
    "  END;\n"
    "END IF;\n"
    "EXECUTE format('GRANT USAGE ON SCHEMA %I TO kmp27_cajero', current_schema());\n"
    "REVOKE ALL ON BCO, MBC, MBCD, CIG, CIGD, IPF, GCSS, TDR, WDUM, CUE, FPF, CIGH, CPB, PRO, EPR, BCT, "
    "BCU,\n"
    "  PERMISOS, VSV, RCH, RCHH FROM kmp27_cajero;\n"
    "GRANT SELECT ON BCO, MBC, MBCD, CIG, CIGD, IPF, GCSS, TDR, WDUM, CUE, FPF, CIGH, CPB, PRO, EPR, BCT, "
    "BCU,\n"
    "  PERMISOS, VSV, RCH, RCHH TO kmp27_cajero;\n"
    "GRANT UPDATE (ESTADO, N_CHEQUE, N_CBTE) ON MBC TO kmp27_cajero;\n"
    "GRANT UPDATE (DOCUMENTO) ON MBCD TO kmp27_cajero;\n"
    "GRANT UPDATE (CONSECUTIVO) ON BCT, GCSS TO kmp27_cajero;\n"
    "GRANT INSERT, UPDATE (ESTADO, USUARIO, AUTENTICADO, MOMENTO, MOTIVO, REEMPLAZA, REVISADO), DELETE ON "
    "RCH\n"
    "  TO kmp27_cajero;\n"
    "GRANT INSERT, UPDATE (VALOR, DESCRIPCION, TIPO) ON VSV TO kmp27_cajero;\n"
    "END$$";

}  // namespace

std::vector<std::string> postgres_register_guard() {
  std::vector<std::string> all = {std::string(kRegisterGuard),       pinned("kmp27_guarda_rch"),
                                  std::string(kCounterGuard),        pinned("kmp27_guarda_bct"),
                                  std::string(kVoucherCounterGuard), pinned("kmp27_guarda_gcss"),
                                  std::string(kHistoryTable),        std::string(kHistoryWriter),
                                  pinned("kmp27_historia_rch"),      std::string(kHistoryKept)};
  for (const auto& [name, table, when] : {
           std::tuple{"kmp27_guarda_rch", "RCH", "BEFORE UPDATE OR DELETE"},
           std::tuple{"kmp27_historia_rch", "RCH", "AFTER INSERT OR UPDATE OR DELETE"},
           std::tuple{"kmp27_guarda_bct", "BCT", "BEFORE UPDATE"},
           std::tuple{"kmp27_guarda_gcss", "GCSS", "BEFORE UPDATE"},
           std::tuple{"kmp27_guarda_rchh", "RCHH", "BEFORE UPDATE OR DELETE"},
       })
    for (std::string& sql : trigger(name, table, when)) all.push_back(std::move(sql));
  all.push_back(std::string(kClerkRole));
  return all;
}

}  // namespace kmp27::dk71
