#include "database_url.h"

#include <gtest/gtest.h>

namespace kmp27::app {
namespace {

TEST(ShownUrl, NeverShowsAPassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"demo.sqlite", "demo.sqlite"},
      {"sqlite:/tmp/a b/demo.sqlite", "sqlite:/tmp/a b/demo.sqlite"},
      {"postgresql://ana@db.example/checks", "postgresql://ana@db.example/checks"},
      {"postgresql://ana:secreto@db.example:5432/checks", "postgresql://ana@db.example:5432/checks"},
      {"postgresql://ana:se@cr:eto@db/checks", "postgresql://ana@db/checks"},
      {"postgres://ana:secreto@db", "postgres://ana@db"},
      {"postgresql:///checks?host=/tmp&password=secreto", "postgresql:///checks?host=/tmp"},
      {"postgresql:///checks?password=secreto&host=/tmp", "postgresql:///checks?host=/tmp"},
      {"postgresql:///checks?PASSWORD=secreto", "postgresql:///checks"},
      {"host=/tmp password=secreto dbname=checks", "host=/tmp dbname=checks"},
      {"host=/tmp password='se creto' dbname=checks", "host=/tmp dbname=checks"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(shown_url(url), shown) << url;
}

TEST(LogoFolder, IsTheDatabaseFilesFolderOrTheWorkingDirectory) {
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(logo_folder("demo.sqlite"), here);
  EXPECT_EQ(logo_folder("datos/demo.sqlite"), here / "datos");
  EXPECT_EQ(logo_folder("sqlite:/srv/suite/demo.sqlite"), "/srv/suite");
  EXPECT_EQ(logo_folder("postgresql://ana@db/checks"), here);
  EXPECT_EQ(logo_folder("postgresql:///checks?host=/tmp"), here);
}

}  // namespace
}  // namespace kmp27::app
