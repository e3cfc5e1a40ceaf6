// The Debian package as `cpack -G DEB` makes it from this build tree, unpacked into a throwaway root
// as dpkg would install it: its name, its dependencies as dpkg-shlibdeps computed them, its private
// libraries out of the public library folder, its desktop entry and AppStream metadata as Debian's
// validators read them, and the program run from there to a printed PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/temp_folder.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using kmp27::testing::run_tool;

// KMP27_VERSION must be a string literal, since the name is formed by joining adjacent literals.
// The result has to match the file name CPack writes, because deb() looks for the package under
// exactly this name.
const std::string kDeb = "kmp27_" KMP27_VERSION "_amd64.deb";

// The program's exit status, with what it wrote on stdout and stderr in `out`.
int run_with_errors(std::vector<std::string> argv, std::string& out) {
  // Puts three words in front, so the program's own name moves from argv[0] to argv[3] and becomes
  // $0 of the shell script; the remaining arguments become $@ and need no quoting. exec replaces
  // the shell, so the exit status is the program's own. argv must hold at least the program name.
  argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
  // A bare name such as cpack is looked up as a tool, while a name with a slash, such as the path
  // of the unpacked kmp27, is used as it stands.
  if (argv[3].find('/') == std::string::npos) argv[3] = kmp27::testing::find_tool(argv[3]);
  return run_tool(argv, &out);
}

// Builds and unpacks the package once for the whole suite and keeps the outcome in static members,
// which the tests then read. Tests must not change the unpacked tree, since those that run later
// use the same one.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returning early leaves built_ false, which is why SetUp asks for the tools before it looks
    // at that flag.
    if (!kmp27::testing::missing_tools({"cpack", "dpkg-deb", "dpkg-shlibdeps"}).empty()) return;
    built_ = run_with_errors({"cpack", "--config", KMP27_BINARY_DIR "/CPackConfig.cmake", "-G", "DEB", "-B",
                              folder_->path().string()},
                             log_) == 0;
    // Extracts the files without installing anything on the machine. This runs only after a
    // successful build, so a build failure stays the first thing reported.
    if (built_) unpacked_ = run_with_errors({"dpkg-deb", "-x", deb(), root().string()}, log_) == 0;
  }
  void SetUp() override {
    KMP27_NEED_TOOLS("cmake, dpkg-dev", "cpack", "dpkg-deb", "dpkg-shlibdeps");
    ASSERT_TRUE(built_) << log_;
    ASSERT_TRUE(unpacked_) << log_;
  }
  static std::string deb() { return (folder_->path() / kDeb).string(); }
  static fs::path root() { return folder_->path() / "root"; }
  // With a single field name dpkg-deb prints the bare value and a line end, hence the \n in the
  // expected texts. EXPECT is used because ASSERT can't leave a function that returns a value.
  static std::string field(const std::string& name) {
    std::string value;
    EXPECT_EQ(run_tool({"dpkg-deb", "-f", deb(), name}, &value), 0);
    return value;
  }

  // Created during static initialization, before SetUpTestSuite needs it, and kept until the
  // program ends, so the package and its unpacked tree outlast the single tests.
  static inline std::unique_ptr<kmp27::testing::TempFolder> folder_ =
      std::make_unique<kmp27::testing::TempFolder>();
  static inline bool built_ = false, unpacked_ = false;
  static inline std::string log_;
};

TEST_F(Package, IsNamedForTheVersionAndDependsOnTheLibrariesTheProgramLinks) {
  EXPECT_TRUE(fs::is_regular_file(deb())) << log_;
  EXPECT_EQ(field("Package"), "kmp27\n");
  EXPECT_EQ(field("Version"), KMP27_VERSION "\n");
  EXPECT_EQ(field("Architecture"), "amd64\n");
  const std::string depends = field("Depends");
  // Computed from the libraries, with the versions their symbols need.
  for (const char* library : {"libc6 (>=", "libstdc++6 (>=", "libqt6core6 (>=", "libqt6gui6 (>=",
                              "libqt6widgets6 (>=", "libsqlite3-0 (>=", "libpq5 (>=", "libcups2 (>="})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  // The faces that stand for the layout's fonts, which no library names.
  EXPECT_NE(depends.find("fonts-liberation2"), std::string::npos) << depends;
}

TEST_F(Package, KeepsItsLibrariesInAFolderOfItsOwn) {
  std::string listing;
  ASSERT_EQ(run_tool({"dpkg-deb", "-c", deb()}, &listing), 0);
  std::istringstream lines(listing);
  int private_libraries = 0;
  for (std::string line; std::getline(lines, line);) {
    // The path is the last column of the listing, so it starts after the last space. With no space
    // at all, npos + 1 is 0 and the whole line is taken.
    const std::string path = line.substr(line.rfind(' ') + 1);
    EXPECT_FALSE(path.starts_with("./usr/lib/lib")) << path << " in the public library folder";
    EXPECT_FALSE(path.starts_with("./usr/lib/x86_64-linux-gnu/")) << path;
    if (path.starts_with("./usr/lib/kmp27/libkmp27") && path.ends_with(".so")) ++private_libraries;
  }
  // A lower bound, so that adding a library doesn't break the test.
  EXPECT_GE(private_libraries, 15) << listing;
  for (const char* file :
       {"usr/bin/kmp27", "usr/share/man/man1/kmp27.1.gz", "usr/share/bash-completion/completions/kmp27",
        "usr/share/doc/kmp27/README.md", "usr/share/doc/kmp27/docs/guia-del-usuario.md",
        "usr/share/doc/kmp27/docs/desk.png", "usr/share/kmp27/kmp27-fonts.conf",
        "usr/share/applications/kmp27-desk.desktop", "usr/share/metainfo/org.kmp27.cheques.metainfo.xml"})
    EXPECT_TRUE(fs::is_regular_file(root() / file)) << file;
  EXPECT_FALSE(fs::exists(root() / "usr/share/man/man1/kmp27.1")) << "the manual page goes compressed";
  std::string page;
  ASSERT_EQ(run_tool({"gzip", "-dc", (root() / "usr/share/man/man1/kmp27.1.gz").string()}, &page), 0);
  EXPECT_EQ(page, kmp27::testing::read_all(KMP27_SOURCE_DIR "/docs/kmp27.1"));

  std::string dynamic;
  ASSERT_EQ(run_tool({"readelf", "-d", (root() / "usr/bin/kmp27").string()}, &dynamic), 0);
  // $ORIGIN is the folder of the executable, so the path leads from usr/bin to usr/lib/kmp27 under
  // whatever root the package is unpacked in. The brackets, which readelf prints around the value,
  // make sure no other folder is in the search path.
  EXPECT_NE(dynamic.find("[$ORIGIN/../lib/kmp27]"), std::string::npos) << dynamic;
  std::string linked;
  ASSERT_EQ(run_tool({"ldd", (root() / "usr/bin/kmp27").string()}, &linked), 0);
  std::istringstream loaded(linked);
  for (std::string line; std::getline(loaded, line);) {
    if (line.find("libkmp27") != std::string::npos) {
      // The loader keeps the ../ in the path it reports, so the text is compared in that form. A
      // library found in another folder, or not found at all, fails here.
      EXPECT_NE(line.find(root().string() + "/usr/bin/../lib/kmp27/"), std::string::npos) << line;
    }
  }
}

TEST_F(Package, TheDesktopEntryAndTheAppStreamMetadataPassDebiansValidators) {
  KMP27_NEED_TOOLS("desktop-file-utils, appstream", "desktop-file-validate", "appstreamcli");
  std::string said;
  EXPECT_EQ(
      run_with_errors(
          {"desktop-file-validate", (root() / "usr/share/applications/kmp27-desk.desktop").string()}, said),
      0);
  EXPECT_EQ(said, "");  // not even a hint
  // --no-net keeps the result independent of the network. --pedantic asks for the smallest remarks
  // too, and the text is searched for them below in addition to the exit status.
  EXPECT_EQ(run_with_errors({"appstreamcli", "validate", "--no-net", "--pedantic",
                             (root() / "usr/share/metainfo/org.kmp27.cheques.metainfo.xml").string()},
                            said),
            0)
      << said;
  EXPECT_NE(said.find("Validation was successful"), std::string::npos) << said;
  EXPECT_EQ(said.find("pedantic:"), std::string::npos) << said;
}

TEST_F(Package, TheUnpackedProgramRunsTheDemoToAPdf) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  const kmp27::testing::TempFolder work;
  const std::string kmp27 = (root() / "usr/bin/kmp27").string(), database = work / "demo.sqlite",
                    pdf = work / "cheques.pdf";
  std::string said;
  // Asking for the version first shows that the unpacked program starts and finds its libraries,
  // before the database and the printing come into play.
  ASSERT_EQ(run_with_errors({kmp27, "--version"}, said), 0);
  EXPECT_EQ(said, "kmp27 " KMP27_VERSION "\n");
  ASSERT_EQ(run_with_errors({kmp27, "init-db", "--db", database, "--demo"}, said), 0) << said;
  ASSERT_EQ(
      run_with_errors({kmp27, "run", "--db", database, "--pending", "--destination", "Disco", "--printer",
                       "PDF", "--output", pdf, "--preview", "print", "--ui", "console", "--confirm", "all"},
                      said),
      0)
      << said;
  std::string text;
  ASSERT_EQ(run_tool({"pdftotext", pdf, "-"}, &text), 0);
  // The accented letters must come back out of the PDF as UTF-8, so this covers the encoding as
  // well as the wording. A failure shows just the first 600 bytes of the text.
  EXPECT_NE(text.find("Paguese a: *** PEÑALOSA & CÍA. S.A.S. **"), std::string::npos) << text.substr(0, 600);
  EXPECT_NE(text.find("UN MILLÓN DOSCIENTOS CINCUENTA MIL PESOS M/CTE"), std::string::npos);
  EXPECT_NE(text.find("Cheque Nro: 1001"), std::string::npos);
}

// Plays the part of the shell: it fills COMP_WORDS and COMP_CWORD by hand, calls the completion
// function and prints COMPREPLY. The && chain ends with a failure status as soon as one step
// fails.
TEST_F(Package, TheCompletionCompletesTheCommandsAndTheirOptions) {
  const std::string script = (root() / "usr/share/bash-completion/completions/kmp27").string();
  std::string offered;
  ASSERT_EQ(
      run_tool({"bash", "-c",
                "source \"$0\" && complete -p kmp27 && COMP_WORDS=(kmp27 pos) COMP_CWORD=1 && _kmp27 && "
                "echo \"${COMPREPLY[*]}\" && COMP_WORDS=(kmp27 positive-pay --o) COMP_CWORD=2 && _kmp27 && "
                "echo \"${COMPREPLY[*]}\"",
                script},
               &offered),
      0);
  // The candidates are joined by spaces on one line, so an extra one would show. For pos there is
  // just positive-pay, and for --o after it just --output, without the --on-stop that belongs to
  // run.
  EXPECT_EQ(offered, "complete -F _kmp27 kmp27\npositive-pay\n--output\n");
}

}  // namespace
