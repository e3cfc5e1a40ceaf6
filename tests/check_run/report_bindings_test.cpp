/*
 * Checks that each field of the check report is tied to the right variable, and to the right entry
 * when the variable is an array. The fixture takes the references once, while the variables are
 * still unwritten; the tests then write the variables and read them through the references, which
 * must show the new values. A second table of writers, kept apart from the resolver, says where
 * each variable lives, so that a mistake in one is not repeated in the other.
 */
#include "check_run/report_bindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/report_variables.h"

namespace {

using namespace kmp27;
using layout::Binding;
using layout::Variable;
using report::Reference;
using report::TextRef;

using Variables = kmp27::testing::ReportVariables;

// Two bytes that name a variable and its entry, short enough for the narrowest field (TIPO, MESPAG).
std::string label(const Binding& b) {
  // The first letter comes from the variable's place in its enumeration, the second from the
  // entry: entry 1 adds A, entry 24 adds X. Entry 0 means a variable without entries and adds
  // nothing.
  std::string s(1, static_cast<char>('a' + static_cast<int>(b.variable)));
  if (b.entry != 0) s += static_cast<char>('A' + b.entry - 1);
  return s;
}

using Writer = std::function<void(Variables&, std::size_t entry, const std::string& value)>;

// Where each variable lives, written out independently of the resolver.
const std::pair<Variable, Writer> kWriters[] = {
    {Variable::MBC_CNSMBC, [](Variables& v, std::size_t, const std::string& s) { v.mbc.CNSMBC = s; }},
    {Variable::VLRNET, [](Variables& v, std::size_t, const std::string& s) { v.check.VLRNET = s; }},
    {Variable::RPT_ANOPAG, [](Variables& v, std::size_t, const std::string& s) { v.check.RPT.ANOPAG = s; }},
    {Variable::RPT_MESPAG, [](Variables& v, std::size_t, const std::string& s) { v.check.RPT.MESPAG = s; }},
    {Variable::RPT_DIAPAG, [](Variables& v, std::size_t, const std::string& s) { v.check.RPT.DIAPAG = s; }},
    {Variable::LINMNT1, [](Variables& v, std::size_t, const std::string& s) { v.check.LINMNT1 = s; }},
    {Variable::LINMNT2, [](Variables& v, std::size_t, const std::string& s) { v.check.LINMNT2 = s; }},
    {Variable::LOC_RAZONSOCIAL,
     [](Variables& v, std::size_t, const std::string& s) { v.loc->RAZONSOCIAL = s; }},
    {Variable::LOC_DSC_FPF, [](Variables& v, std::size_t, const std::string& s) { v.loc->DSC_FPF = s; }},
    {Variable::PRO_NIT, [](Variables& v, std::size_t, const std::string& s) { v.pro.NIT = s; }},
    {Variable::LOC_BENEFICIARIO,
     [](Variables& v, std::size_t, const std::string& s) { v.loc->BENEFICIARIO = s; }},
    {Variable::LOC_BCO_DESCRIPCION,
     [](Variables& v, std::size_t, const std::string& s) { v.loc->BCO_DESCRIPCION = s; }},
    {Variable::MBC_CTA_BCO, [](Variables& v, std::size_t, const std::string& s) { v.mbc.CTA_BCO = s; }},
    {Variable::LOC_DOCUMENTO, [](Variables& v, std::size_t, const std::string& s) { v.loc->DOCUMENTO = s; }},
    {Variable::MBC_N_CHEQUE, [](Variables& v, std::size_t, const std::string& s) { v.mbc.N_CHEQUE = s; }},
    {Variable::LOC_CUENTA_PRO,
     [](Variables& v, std::size_t, const std::string& s) { v.loc->CUENTA_PRO = s; }},
    {Variable::LOC_CBTE_CNT, [](Variables& v, std::size_t, const std::string& s) { v.loc->CBTE_CNT = s; }},
    {Variable::LOC_CUENTA, [](Variables& v, std::size_t n, const std::string& s) { v.loc->CUENTA[n] = s; }},
    {Variable::LOC_TIPO, [](Variables& v, std::size_t n, const std::string& s) { v.loc->TIPO[n] = s; }},
    {Variable::LOC_DCS_FCT, [](Variables& v, std::size_t n, const std::string& s) { v.loc->DCS_FCT[n] = s; }},
    {Variable::LOC_CCOSTO, [](Variables& v, std::size_t n, const std::string& s) { v.loc->CCOSTO[n] = s; }},
    {Variable::LOC_OBSERVACIONES,
     [](Variables& v, std::size_t n, const std::string& s) { v.loc->OBSERVACIONES[n] = s; }},
    {Variable::GLO_USUARIO, [](Variables& v, std::size_t, const std::string& s) { v.glo.USUARIO = s; }},
    {Variable::LOC_ANEXO, [](Variables& v, std::size_t, const std::string& s) { v.loc->ANEXO = s; }},
};

// Fields are padded with blanks to their width, so these are cut before comparing. std::get throws
// if the reference is to a number and not to text.
std::string_view shown(const Reference& r) {
  return text::trim_right(std::get<TextRef>(r).view());
}

class ReportBindings : public ::testing::Test {
 protected:
  const report::ReportDefinition& report = layout::check_report();
  Variables vars;
  // Has to follow vars: members are built in the order they are declared, and the references point
  // into it.
  std::vector<Reference> refs = check_run::report_references(vars.sources());
};

TEST_F(ReportBindings, OneReferencePerFieldIndex) {
  ASSERT_EQ(refs.size(), layout::check_report_fields().size());
  vars.mbc.CNSMBC = "M-1";
  vars.check.VLRNET = "**$1,000.00**";
  vars.glo.USUARIO = "ANA";
  // The references are indexed by field, so a control is looked up by its number first and its
  // field then picks the reference.
  EXPECT_EQ(shown(refs[report.group.key]), "M-1");
  EXPECT_EQ(shown(refs[*report::find_control(report, 3)->field]), "**$1,000.00**");
  EXPECT_EQ(shown(refs[*report::find_control(report, 167)->field]), "ANA");
}

// Values written after the references were taken are what the references show: each field reads
// its own variable and entry.
TEST_F(ReportBindings, EachFieldReadsItsOwnVariableLive) {
  // All the variables are written before any is read, each with its own label, so a reference tied
  // to the wrong variable or entry shows a label that is not its own.
  for (const auto& [variable, write] : kWriters) {
    const bool array = variable == Variable::LOC_CUENTA || variable == Variable::LOC_TIPO ||
                       variable == Variable::LOC_DCS_FCT || variable == Variable::LOC_CCOSTO ||
                       variable == Variable::LOC_OBSERVACIONES;
    // The observations have 10 entries and the other arrays 24, counted from 1; a variable that is
    // no array is written once, with entry 0.
    const std::size_t entries = variable == Variable::LOC_OBSERVACIONES ? 10 : 24;
    if (!array) write(vars, 0, label({variable}));
    for (std::size_t n = 1; array && n <= entries; ++n) write(vars, n, label({variable, n}));
  }
  // The amounts are numbers and can't carry a label, so the entry is in the value: 3.25 belongs to
  // entry 3. Quarters are exact in binary, which lets the comparison below be exact.
  for (std::size_t n = 1; n <= 24; ++n) vars.loc->VR_CUENTA[n] = n + 0.25;

  EXPECT_EQ(shown(refs[report.group.key]), label({Variable::MBC_CNSMBC}));
  std::size_t fields = 0;
  for (const report::Control& c : report.detail.controls) {
    // A control may have no field, and then there is nothing to resolve.
    if (!c.field) continue;
    SCOPED_TRACE(c.number);
    ++fields;
    // Fatal, since the next line indexes with it.
    ASSERT_LT(*c.field, refs.size());
    const Reference& r = refs[*c.field];
    const Binding& binding = layout::check_report_fields()[*c.field];
    if (binding.variable == Variable::LOC_VR_CUENTA) {
      EXPECT_EQ(*std::get<const double*>(r), binding.entry + 0.25);
    } else {
      EXPECT_EQ(shown(r), label(binding));
    }
  }
  // Keeps the loop honest: if controls lost their fields they would be skipped above without a
  // failure.
  EXPECT_EQ(fields, 141u);
}

TEST_F(ReportBindings, TextRefKeepsTheFieldKind) {
  vars.check.LINMNT1 = "UN";
  vars.loc->TIPO[3] = "DEBITO";
  // Index 0 is the text alternative of the reference, the one std::get<TextRef> reads below.
  EXPECT_EQ(check_run::resolve({Variable::LINMNT1}, vars.sources()).index(), 0u);
  // The view covers the whole field, 65 characters, with the blanks after "UN" included.
  EXPECT_EQ(std::get<TextRef>(check_run::resolve({Variable::LINMNT1}, vars.sources())).view(),
            "UN" + std::string(63, ' '));
  // TIPO holds two characters, so "DEBITO" is cut to "DE" when it is assigned.
  EXPECT_EQ(std::get<TextRef>(check_run::resolve({Variable::LOC_TIPO, 3}, vars.sources())).view(), "DE");
  // One past the last of the 24 entries must throw rather than refer to memory beyond the array.
  EXPECT_THROW(check_run::resolve({Variable::LOC_CUENTA, 25}, vars.sources()), std::out_of_range);
}

}  // namespace
