/*
 * Ties the fields of the check layout to the records a run fills, so the report can be prepared
 * before any movement is read. Each binding names a variable, which resolve turns into a reference
 * to that member of the sources. The records therefore have to outlive the report: the run creates
 * its working record before preparing the report and releases it after.
 */
#include "check_run/report_bindings.h"

#include <stdexcept>

namespace kmp27::check_run {

using layout::Variable;
using report::Reference;
using report::TextRef;

Reference resolve(const layout::Binding& binding, const BindingSources& sources) {
  const auto& loc = sources.loc;
  const auto& check = sources.check;
  // Used only by the LOC members that hold several entries, and taken as it stands, so the layout
  // has to keep it within their size.
  const std::size_t n = binding.entry;
  switch (binding.variable) {
    case Variable::MBC_CNSMBC:
      return TextRef(sources.mbc.CNSMBC);
    case Variable::VLRNET:
      return TextRef(check.VLRNET);
    case Variable::RPT_ANOPAG:
      return TextRef(check.RPT.ANOPAG);
    case Variable::RPT_MESPAG:
      return TextRef(check.RPT.MESPAG);
    case Variable::RPT_DIAPAG:
      return TextRef(check.RPT.DIAPAG);
    case Variable::LINMNT1:
      return TextRef(check.LINMNT1);
    case Variable::LINMNT2:
      return TextRef(check.LINMNT2);
    case Variable::LOC_RAZONSOCIAL:
      return TextRef(loc.RAZONSOCIAL);
    case Variable::LOC_DSC_FPF:
      return TextRef(loc.DSC_FPF);
    case Variable::PRO_NIT:
      return TextRef(sources.pro.NIT);
    case Variable::LOC_BENEFICIARIO:
      return TextRef(loc.BENEFICIARIO);
    case Variable::LOC_BCO_DESCRIPCION:
      return TextRef(loc.BCO_DESCRIPCION);
    case Variable::MBC_CTA_BCO:
      return TextRef(sources.mbc.CTA_BCO);
    case Variable::LOC_DOCUMENTO:
      return TextRef(loc.DOCUMENTO);
    case Variable::MBC_N_CHEQUE:
      return TextRef(sources.mbc.N_CHEQUE);
    case Variable::LOC_CUENTA_PRO:
      return TextRef(loc.CUENTA_PRO);
    case Variable::LOC_CBTE_CNT:
      return TextRef(loc.CBTE_CNT);
    case Variable::LOC_CUENTA:
      return TextRef(loc.CUENTA[n]);
    case Variable::LOC_VR_CUENTA:
      // Bound by its address and not through TextRef, unlike the other variables here.
      return &loc.VR_CUENTA[n];
    case Variable::LOC_TIPO:
      return TextRef(loc.TIPO[n]);
    case Variable::LOC_DCS_FCT:
      return TextRef(loc.DCS_FCT[n]);
    case Variable::LOC_CCOSTO:
      return TextRef(loc.CCOSTO[n]);
    case Variable::LOC_OBSERVACIONES:
      return TextRef(loc.OBSERVACIONES[n]);
    case Variable::GLO_USUARIO:
      return TextRef(sources.glo.USUARIO);
    case Variable::LOC_ANEXO:
      return TextRef(loc.ANEXO);
  }
  // Reached by a variable that has no case above; the exception leaves report_references too, so
  // no partial list is returned.
  throw std::out_of_range("unknown report variable");
}

std::vector<Reference> report_references(const BindingSources& sources) {
  std::vector<Reference> references;
  // The references keep the order of the layout's fields, one for each binding.
  for (const layout::Binding& binding : layout::check_report_fields())
    references.push_back(resolve(binding, sources));
  return references;
}

}  // namespace kmp27::check_run
