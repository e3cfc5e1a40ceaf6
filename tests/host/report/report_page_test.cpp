// Pages of the check-and-voucher report rendered with known values and read back from their page
// images: the golden pages against their checked-in dumps, then the layout rules one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "../fonts/font_file.h"
#include "golden_pages.h"

namespace {

using namespace kmp27;
using namespace kmp27::report::test;

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each golden page, record by record, against its checked-in dump. A missing dump fails.
TEST_P(GoldenPageTest, MatchesItsCheckedInDump) {
  const std::string dump = drawn_dump();
  const fs::path golden = golden_file(GetParam());
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; write it with cmake --build build --target "
                                  << kWriteGoldenPages;
  EXPECT_EQ(dump, contents(golden));
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPageTest, ::testing::ValuesIn(kGoldenPages), golden_page_name);

// The control whose text starts at `origin`'s row: texts whose baseline lies in the box's line.
const DrawnText* text_at_row(const std::vector<DrawnText>& texts, wmf::Point origin, int left, int right) {
  for (const DrawnText& t : texts)
    if (t.at.y > origin.y && t.at.y < origin.y + 200 && t.at.x >= left && t.at.x < right) return &t;
  return nullptr;
}

// The number of the grid field of `variable` on accounting line `entry`.
int grid_control(layout::Variable variable, std::size_t entry) {
  for (const layout::Control& c : layout::check_report().detail.controls)
    if (c.binding && c.binding->variable == variable && c.binding->entry == entry) return c.number;
  return 0;
}

struct Cut {
  const char* name;
  int control;
  std::function<void(Variables&, const std::string&)> set;
  std::size_t length;  // of the value
  std::size_t shown;   // bytes the picture lets through
};

void PrintTo(const Cut& cut, std::ostream* out) {
  *out << cut.name;
}

// A value longer than its picture shows only the picture's length. Its characters are narrow, so
// that the box holds all the picture lets through.
class PictureCut : public ReportTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(PictureCut, ShowsThePicturesLength) {
  const Cut& cut = GetParam();
  const std::string narrow = "iljtfr.,:;";
  std::string value;
  for (std::size_t i = 0; i < cut.length; ++i) value += narrow[i % narrow.size()];
  cut.set(vars, value);
  const std::vector<DrawnText> texts = print_texts();
  const wmf::Point origin = control_origin(cut.control);
  const DrawnText* t = text_at_row(texts, origin, origin.x, origin.x + 60);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, value.substr(0, cut.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PictureCut,
    ::testing::Values(
        Cut{"Cuenta", grid_control(layout::Variable::LOC_CUENTA, 1),
            [](Variables& v, const std::string& s) { v.loc->CUENTA[1] = s; }, 16, 14},
        Cut{"Descripcion", grid_control(layout::Variable::LOC_DCS_FCT, 1),
            [](Variables& v, const std::string& s) { v.loc->DCS_FCT[1] = s; }, 29, 25},
        Cut{"RazonSocialCheck", 8, [](Variables& v, const std::string& s) { v.loc->RAZONSOCIAL = s; }, 200,
            60},
        Cut{"RazonSocialVoucher", 42, [](Variables& v, const std::string& s) { v.loc->RAZONSOCIAL = s; }, 200,
            60},
        Cut{"CuentaPro", 26, [](Variables& v, const std::string& s) { v.loc->CUENTA_PRO = s; }, 100, 55},
        Cut{"Documento", 16, [](Variables& v, const std::string& s) { v.loc->DOCUMENTO = s; }, 20, 16},
        Cut{"BcoDescripcion", 17, [](Variables& v, const std::string& s) { v.loc->BCO_DESCRIPCION = s; }, 30,
            25},
        Cut{"Usuario", 167, [](Variables& v, const std::string& s) { v.glo.USUARIO = s; }, 30, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, CostCentreIsCutToItsPicture) {
  vars.loc->CCOSTO[1] = "0123456789ABCDEF";
  const std::vector<DrawnText> texts = print_texts();
  const wmf::Point origin = control_origin(grid_control(layout::Variable::LOC_CCOSTO, 1));
  const DrawnText* t = text_at_row(texts, origin, origin.x - 100, origin.x + 300);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "0123456789");
}

// A box of natural size cuts as a fixed one does: what its picture lets through shows as far as
// it fits, never past the box's edges.
TEST_F(ReportTest, NaturalBoxesCutTheTextAtTheirEdges) {
  vars.loc->TIPO[1] = "DB";
  vars.loc->CCOSTO[1] = "PRODUCCI\xD3N-PLANTA-1";
  vars.loc->DCS_FCT[1] = "GASTOS DE REPRESENTACI\xD3N Y RELACIONES";
  vars.loc->DOCUMENTO = "0000000000000000457";
  const std::vector<DrawnText> texts = print_texts();
  struct Expected {
    int control;
    std::string value;  // as the picture lets it through
    bool whole;
  };
  const Expected expected[] = {
      {grid_control(layout::Variable::LOC_TIPO, 1), "DB", true},
      {grid_control(layout::Variable::LOC_CCOSTO, 1), "PRODUCCI\xD3N", false},
      {grid_control(layout::Variable::LOC_DCS_FCT, 1), "GASTOS DE REPRESENTACI\xD3N Y", false},
      {16, "0000000000000000", false},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.value);
    const layout::Rect box = box_of(e.control);
    const DrawnText* t = text_at_row(texts, {box.x, box.y}, box.x, box.x + box.width);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(e.value.find(t->text), std::string::npos) << t->text;
    EXPECT_EQ(t->text == e.value, e.whole) << t->text;
    EXPECT_GE(t->at.x, box.x);
    EXPECT_LE(t->end(), box.x + box.width);
  }
}

TEST_F(ReportTest, TextWiderThanAFixedBoxEndsInsideIt) {
  const layout::Control& payee = *layout::find_control(layout::check_report(), 8);
  vars.loc->RAZONSOCIAL = std::string(60, 'W');
  const std::vector<DrawnText> texts = print_texts();
  const wmf::Point origin = control_origin(8);
  const DrawnText* t = text_at_row(texts, origin, origin.x, origin.x + 60);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->at.x, origin.x + payee.indent);
  EXPECT_LT(t->text.size(), 60u);
  EXPECT_LE(t->end(), origin.x + *payee.width);
  ASSERT_FALSE(t->dx.empty());
  EXPECT_GT(t->end() + t->dx.back(), origin.x + *payee.width) << "one more W would have fitted";
}

// An amount too large for "N14.2B" shows its #s. They fill the natural box, so they take its
// indent rather than lose a #.
TEST_F(ReportTest, OverflowingAmountShowsHashes) {
  vars.loc->VR_CUENTA[1] = 1e15;
  const std::vector<DrawnText> texts = print_texts();
  const DrawnText* hashes = nullptr;
  const DrawnText* amount = nullptr;
  for (const DrawnText& t : texts) {
    if (t.font.face != "Arial" || t.at.x > 3800) continue;
    if (t.at.y > control_origin(grid_control(layout::Variable::LOC_VR_CUENTA, 1)).y + 200)
      amount = &t;
    else
      hashes = &t;
  }
  ASSERT_NE(hashes, nullptr);
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(hashes->text, std::string(14, '#'));
  const layout::Rect box = box_of(grid_control(layout::Variable::LOC_VR_CUENTA, 1));
  EXPECT_GE(hashes->at.x, box.x);
  EXPECT_LE(box.x + box.width - hashes->end(), 1) << "the indent given up";
  EXPECT_EQ(amount->end(), box.x + box.width - 60);
}

// A centred text in a narrow fixed box loses bytes on both sides and keeps its middle.
TEST_F(ReportTest, CentredTextIsCutAtBothEdges) {
  const int number = grid_control(layout::Variable::LOC_CCOSTO, 9);
  vars.loc->CCOSTO[9] = "MMMMMMMMMM";
  const std::vector<DrawnText> texts = print_texts();
  const layout::Control& centre = *layout::find_control(layout::check_report(), number);
  const wmf::Point box = control_origin(number);
  const DrawnText* ms = text_at_row(texts, box, box.x, box.x + *centre.width);
  ASSERT_NE(ms, nullptr);
  EXPECT_LT(ms->text.size(), 10u);
  const int left_room = ms->at.x - box.x;
  const int right_room = box.x + *centre.width - ms->end();
  EXPECT_GE(left_room, 0);
  EXPECT_GE(right_room, 0);
  EXPECT_LE(std::abs(left_room - right_room), ms->dx.front() + 1);
}

// Accounting lines of value 0 and the lines after the last one print nothing: no record at all.
TEST_F(ReportTest, EmptyAccountingLinesWriteNoRecord) {
  for (std::size_t n = 1; n <= check_run::kAccountingLines; ++n) {
    vars.loc->CUENTA[n].clear();
    vars.loc->TIPO[n].clear();
    vars.loc->DCS_FCT[n].clear();
    vars.loc->CCOSTO[n].clear();
    vars.loc->VR_CUENTA[n] = 0;
  }
  const int grid_top = control_origin(grid_control(layout::Variable::LOC_CUENTA, 1)).y;
  const int observations = control_origin(134).y;
  EXPECT_TRUE(texts_between(print_texts(), grid_top, observations).empty());
}

TEST_F(ReportTest, ObservationsAfterTheSecondAndBlankDatesDoNotShow) {
  vars.check.RPT.ANOPAG = "    ";
  vars.check.RPT.MESPAG = "0 ";
  const std::vector<DrawnText> texts = print_texts();
  for (const DrawnText& t : texts) EXPECT_EQ(t.text.find("never printed"), std::string::npos);
  const int date_row = control_origin(5).y;
  const std::vector<DrawnText> dates = texts_between(texts, date_row, date_row + 219);
  std::vector<std::string> shown;
  for (const DrawnText& t : dates)
    if (t.at.x < control_origin(3).x) shown.push_back(t.text);
  EXPECT_EQ(shown, std::vector<std::string>{"1"}) << "only the day";
}

// Right-justified amounts end at one x in each block. The centred cost centres of a block share
// their middle, those cut to their box too, on the lines of natural and of fixed width alike: the
// natural boxes are as wide as the fixed ones. Line 11's box stands 11 units left of the others.
TEST_F(ReportTest, GridColumnsLineUp) {
  const double amounts[] = {1, 12.5, 1234567.89, 99.99, 100000, 7, 45.1, 3000.25, 0.01, 10, 999999.99, 2};
  for (std::size_t n = 1; n <= 24; ++n) {
    vars.loc->VR_CUENTA[n] = amounts[(n - 1) % 12];
    vars.loc->CCOSTO[n] = n % 2 ? "ADM" : "PRODUCCI\xD3N-PLANTA-1";
  }
  const std::vector<DrawnText> texts = print_texts();
  const int grid_top = control_origin(grid_control(layout::Variable::LOC_CUENTA, 1)).y;
  std::map<int, std::set<int>> amount_ends;  // by the column's x
  for (const DrawnText& t : texts) {
    if (t.font.face != "Arial" || t.at.y < grid_top) continue;
    amount_ends[t.at.x < 3800 ? 896 : 4656].insert(t.end());
  }
  ASSERT_EQ(amount_ends.size(), 2u);
  for (const auto& [column, ends] : amount_ends) EXPECT_EQ(ends.size(), 1u) << "column at " << column;

  std::map<int, std::set<int>> middles;  // twice the middle, by the box's x
  for (std::size_t n = 1; n <= 24; ++n) {
    const layout::Rect box = box_of(grid_control(layout::Variable::LOC_CCOSTO, n));
    const DrawnText* t = text_at_row(texts, {box.x, box.y}, box.x, box.x + box.width);
    ASSERT_NE(t, nullptr) << "line " << n;
    EXPECT_EQ(box.width, 573) << "line " << n;
    EXPECT_GE(t->at.x, box.x) << "line " << n;
    EXPECT_LE(t->end(), box.x + box.width) << "line " << n;
    middles[box.x].insert(t->at.x + t->end());
  }
  const wmf::Point left = control_origin(grid_control(layout::Variable::LOC_CCOSTO, 1));
  const wmf::Point eleventh = control_origin(grid_control(layout::Variable::LOC_CCOSTO, 11));
  ASSERT_EQ(eleventh.x, left.x - 11);
  ASSERT_EQ(middles.size(), 3u);
  for (const auto& [x, twice] : middles) {
    EXPECT_LE(*twice.rbegin() - *twice.begin(), 1) << "boxes at " << x;
    EXPECT_NEAR(*twice.begin(), 2 * x + 573, 1) << "boxes at " << x;
  }
}

// The controls that draw a text, in the order their records are written.
std::vector<const layout::Control*> text_controls() {
  std::vector<const layout::Control*> controls;
  for (const layout::Control& c : layout::check_report().detail.controls)
    if (c.kind == layout::Kind::text || c.kind == layout::Kind::field) controls.push_back(&c);
  return controls;
}

// With every control showing more than fits, each text starts and ends inside its box.
TEST_F(ReportTest, EveryTextEndsInsideItsBox) {
  fill_wide(vars);
  const std::vector<DrawnText> texts = print_texts();
  const std::vector<const layout::Control*> controls = text_controls();
  ASSERT_EQ(texts.size(), controls.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const layout::Rect box = box_of(controls[i]->number);
    SCOPED_TRACE("control " + std::to_string(controls[i]->number) + " " + texts[i].text);
    EXPECT_GE(texts[i].at.x, box.x);
    EXPECT_LE(texts[i].end(), box.x + box.width);
  }
}

// Each text's baseline stands the Windows ascent of its face (usWinAscent, read from the font
// file) below its box's top, in every face and weight of the layout: the top of its text cell is
// the top of its box.
TEST_F(ReportTest, BaselinesStandTheWindowsAscentBelowTheBoxTop) {
  KMP27_NEED_TOOLS("fontconfig", "fc-match");
  fill_wide(vars);
  const std::vector<DrawnText> texts = print_texts();
  const std::vector<const layout::Control*> shown = text_controls();
  ASSERT_EQ(shown.size(), texts.size());
  std::map<std::pair<std::string, int>, std::string> files;  // by face and weight
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const layout::Font& f = shown[i]->font.value_or(layout::check_report().font);
    std::string& file = files[{std::string(f.face), f.weight}];
    if (file.empty()) file = ::kmp27::testing::face_file(std::string(f.face), f.weight);
    const auto cell = ::kmp27::testing::windows_cell(file);
    ASSERT_TRUE(cell) << file;
    SCOPED_TRACE("control " + std::to_string(shown[i]->number) + " " + texts[i].text + " in " + file);
    EXPECT_EQ(texts[i].at.y - control_origin(shown[i]->number).y,
              std::lround(cell->ascent * f.points * 1000 / 72));
  }
  EXPECT_EQ(files.size(), 5u) << "Tahoma and Garamond in both weights, Arial";
}

TEST_F(ReportTest, TextsAreWindows1252WithAdvances) {
  const std::vector<DrawnText> texts = print_texts();
  int headings = 0;
  for (const DrawnText& t : texts) {
    EXPECT_EQ(t.dx.size(), t.text.size()) << t.text;
    EXPECT_EQ(t.font.charset, 0) << t.text;
    if (t.text == "Descripci\xF3n") ++headings;
  }
  EXPECT_EQ(headings, 2);
}

TEST_F(ReportTest, ControlCharactersAreDrawnAsBlanks) {
  vars.loc->DCS_FCT[1] = "Pago\tn\x01mero";
  const std::vector<DrawnText> texts = print_texts();
  const wmf::Point origin = control_origin(grid_control(layout::Variable::LOC_DCS_FCT, 1));
  const DrawnText* t = text_at_row(texts, origin, origin.x, origin.x + 60);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "Pago n mero");
}

TEST_F(ReportTest, SameValuesGiveTheSameBytes) {
  const std::string first = contents(print_page());
  const std::string second = contents(print_page());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

// Each detail band starts a page of its own at the top of the body, whether the group key
// changes (the footer is printed first) or not, and its page is written as soon as it is printed.
TEST_F(ReportTest, EveryMovementStartsAPage) {
  const char* keys[] = {"EGR-1", "EGR-1", "EGR-2", "EGR-3"};
  for (const char* key : keys) {
    vars.mbc.CNSMBC = key;
    ASSERT_EQ(print_detail(*report), "");
  }
  EXPECT_EQ(pages.size(), 4u) << "no other band fits on a page, so each is finished at once";
  ASSERT_EQ(end_page(*report), "");
  ASSERT_EQ(pages.size(), 4u);
  const wmf::Point vlrnet = control_origin(3);
  EXPECT_EQ(vlrnet.x, 4771);
  EXPECT_EQ(vlrnet.y, 771);
  for (const std::string& page : pages) {
    const std::vector<DrawnText> texts = drawn_texts(read_page(page));
    const DrawnText* t = text_at_row(texts, vlrnet, vlrnet.x, vlrnet.x + 1);
    ASSERT_NE(t, nullptr) << page;
    EXPECT_EQ(t->text, "** 1,234,567.89***");
  }
}

TEST_F(ReportTest, LandscapePagesAreElevenByEightAndAHalf) {
  set_landscape(*report);
  const wmf::Metafile page = read_page(print_page());
  ASSERT_TRUE(page.placeable);
  EXPECT_EQ(page.placeable->bounds, (wmf::Rect{0, 0, 11000, 8500}));
  EXPECT_EQ(page.placeable->units_per_inch, 1000);
  const auto extents = records_of<wmf::SetWindowExt>(page);
  ASSERT_EQ(extents.size(), 1u);
  EXPECT_EQ(extents[0].width, 11000);
  EXPECT_EQ(extents[0].height, 8500);
  const wmf::Point vlrnet = control_origin(3);
  EXPECT_NE(text_at_row(drawn_texts(page), vlrnet, vlrnet.x, vlrnet.x + 1), nullptr);
}

TEST_F(ReportTest, LogoIsStretchedIntoItsBox) {
  TempFolder scratch;
  ASSERT_EQ(set_control_text(*report, 13, write_logo(scratch.path()).string()), "");
  const auto bitmaps = records_of<wmf::StretchDib>(read_page(print_page()));
  ASSERT_EQ(bitmaps.size(), 1u);
  const wmf::Point origin = control_origin(13);
  EXPECT_EQ(bitmaps[0].dest, (wmf::Area{origin.x, origin.y, 1135, 771}));
  EXPECT_EQ(bitmaps[0].dib.bit_count, 24);
  EXPECT_EQ(bitmaps[0].dib.width, 40);
}

// A logo file that is missing, or that no decoder takes, leaves the box empty without a word.
TEST_F(ReportTest, UnusableLogoLeavesTheBoxEmpty) {
  TempFolder scratch;
  std::ofstream(scratch.path() / "broken.jpg") << "not a picture";
  for (const fs::path& logo : {scratch.path() / "missing.jpg", scratch.path() / "broken.jpg"}) {
    ASSERT_EQ(set_control_text(*report, 13, logo.string()), "");
    const wmf::Metafile page = read_page(print_page());
    EXPECT_TRUE(records_of<wmf::StretchDib>(page).empty()) << logo;
    EXPECT_FALSE(drawn_texts(page).empty());
  }
}

// The output settings' font on every control: face, size, colour and style on every text; the
// places stay.
TEST_F(ReportTest, FontOverrideReachesEveryText) {
  constexpr int kRed = 0x0000FF;
  for (int n = 1; n <= last_control(*report); ++n)
    ASSERT_EQ(set_font(*report, n, "Arial", 12, kRed, 700 + 4096 + 8192), "") << n;
  const std::vector<DrawnText> texts = print_texts();
  ASSERT_GT(texts.size(), 40u);
  for (const DrawnText& t : texts) {
    EXPECT_EQ(t.font.face, "Arial") << t.text;
    EXPECT_EQ(t.font.height, -167) << t.text;
    EXPECT_EQ(t.font.weight, 700) << t.text;
    EXPECT_TRUE(t.font.italic) << t.text;
    EXPECT_TRUE(t.font.underline) << t.text;
    EXPECT_FALSE(t.font.strikeout) << t.text;
    EXPECT_EQ(t.color, wmf::rgb(255, 0, 0)) << t.text;
  }
  const wmf::Point vlrnet = control_origin(3);
  EXPECT_NE(text_at_row(texts, vlrnet, vlrnet.x, vlrnet.x + 1), nullptr);
}

}  // namespace
