// Not a test: writes the golden page dumps anew from what the engine draws now, to be looked at
// (git diff) and checked in. Run by `cmake --build build --target golden-pages`; ctest never runs
// it, so a run of the tests never writes what it compares against.
#include <fstream>
#include <iostream>

#include "golden_pages.h"

namespace {

using namespace kmp27::report::test;

TEST_P(GoldenPageTest, Write) {
  const std::string dump = drawn_dump();
  const std::filesystem::path golden = golden_file(GetParam());
  std::ofstream out(golden, std::ios::binary);
  out << dump;
  out.close();
  ASSERT_TRUE(out) << "cannot write " << golden;
  std::cout << "wrote " << golden.string() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPageTest, ::testing::ValuesIn(kGoldenPages), golden_page_name);

}  // namespace
