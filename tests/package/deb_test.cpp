// The Debian package as a user meets it: what it holds and what it needs (dpkg-deb), installed with
// apt-get, the demo started through the launcher on the PATH from an empty folder, the tools on the
// PATH, and removed without a trace. ctest runs the groups in that order through fixtures
// (tests/package/CMakeLists.txt). Installing needs root; elsewhere those groups are skipped, except
// under CI (CI=true), where that is a failure.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ci_policy.h"
#include "demo_run.h"
#include "picture_stats.h"
#include "run_program.h"
#include "sprite_names.h"
#include "x_session.h"

namespace {

const std::string debFile = DEB_FILE;
const std::string sourceDir = SOURCE_DIR;
const std::string buildTrace = TRACE_PATH;  // the build's own papercrowd-trace
const std::string version = PAPERCROWD_VERSION;

const std::string demoDir = "/usr/lib/papercrowd";  // the demo beside its pictures
const std::vector<std::string> toolNames = {"papercrowd-trace", "papercrowd-modes",
                                            "papercrowd-long-run"};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// One entry of the package's file list: its mode string and its path without the leading ".".
struct DebEntry {
  std::string mode;
  std::string path;
};

std::vector<DebEntry> debEntries() {
  const ProgramRun listing = runProgram("dpkg-deb", "--contents " + quoted(debFile));
  EXPECT_EQ(listing.status, 0) << listing.err;
  std::vector<DebEntry> entries;
  for (const std::string& line : splitLines(listing.out)) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    if (path.rfind("./", 0) == 0) path.erase(0, 1);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    entries.push_back({mode, path});
  }
  return entries;
}

std::string debField(const std::string& field) {
  const ProgramRun run = runProgram("dpkg-deb", "--field " + quoted(debFile) + " " + field);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

// The package names of a Depends field, alternatives included, without versions.
std::set<std::string> dependedOn(const std::string& depends) {
  std::set<std::string> names;
  const std::regex name("(^|[,|])\\s*([a-z0-9][a-z0-9+.-]*)");
  for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it)
    names.insert((*it)[2]);
  return names;
}

// The installed packages that hold a shared library of this name.
std::vector<std::string> packagesHolding(const std::string& soname) {
  const ProgramRun run = runProgram("dpkg-query", "--search " + quoted("*/" + soname));
  std::vector<std::string> packages;
  for (const std::string& line : splitLines(run.out)) {
    std::istringstream names(line.substr(0, line.find(": ")));
    for (std::string name; std::getline(names, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      packages.push_back(name.substr(0, name.find(':')));
    }
  }
  return packages;
}

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string installedStatus() {
  return runProgram("dpkg-query", "--show --showformat='${db:Status-Status}' papercrowd").out;
}

// Installing and removing change this machine: root only, and apt's lock may be busy a while.
void skipUnlessRoot() {
  if (geteuid() == 0) return;
  if (onCi()) FAIL() << "CI=true and the tests do not run as root";
  GTEST_SKIP() << "skipped: installing the package needs root";
}

const std::string aptGet = "DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600";

TEST(DebContents, HoldsTheDemoWithItsPicturesTheToolsTheDocumentsAndTheMenuEntry) {
  std::vector<DebEntry> entries = debEntries();
  const auto find = [&](const std::string& path) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const DebEntry& e) { return e.path == path; });
  };
  struct Expected {
    std::string path;
    bool executable;
  };
  std::vector<Expected> expected = {
      {"/usr/bin/papercrowd", true},
      {demoDir + "/papercrowd", true},
      {"/usr/share/doc/papercrowd/README.md", false},
      {"/usr/share/doc/papercrowd/copyright", false},
      {"/usr/share/man/man1/papercrowd.1.gz", false},
      {"/usr/share/doc/papercrowd/docs/physics.md", false},
      {"/usr/share/applications/papercrowd.desktop", false},
      {"/usr/share/icons/hicolor/64x64/apps/papercrowd.png", false},
  };
  for (const char* picture : spriteFileNames) expected.push_back({demoDir + "/" + picture, false});
  for (const std::string& tool : toolNames) {
    expected.push_back({"/usr/bin/" + tool, true});
    expected.push_back({"/usr/share/man/man1/" + tool + ".1.gz", false});
  }
  // Every picture the physics page shows.
  std::ifstream page(sourceDir + "/docs/physics.md");
  const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  const std::regex picture("\\]\\(([A-Za-z0-9_-]+\\.(png|gif))\\)");
  int pictures = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it, ++pictures)
    expected.push_back({"/usr/share/doc/papercrowd/docs/" + (*it)[1].str(), false});
  EXPECT_GT(pictures, 0) << "the physics page shows no pictures?";

  for (const Expected& e : expected) {
    const auto entry = find(e.path);
    ASSERT_NE(entry, entries.end()) << e.path << " is missing";
    EXPECT_EQ(entry->mode[0], '-') << e.path << " is not a plain file";
    EXPECT_EQ(entry->mode[3] == 'x', e.executable) << e.path << " " << entry->mode;
  }
  for (const DebEntry& e : entries)
    EXPECT_EQ(e.path.rfind("/usr/", 0) == 0 || e.path == "/usr" || e.path == "/", true)
        << e.path << " lies outside /usr";
}

TEST(DebContents, DeclaresEveryLibraryItsProgramsLinkAndTheGlDriver) {
  const std::set<std::string> depends = dependedOn(debField("Depends"));
  // freeglut, GLU and the Mesa driver that GL loads at run time (no program links that one).
  // python3-numpy: the Python module hands out numpy arrays.
  for (const char* needed : {"libglut3.12", "libglu1-mesa", "libgl1-mesa-dri", "python3-numpy"})
    EXPECT_EQ(depends.count(needed), 1u) << "Depends lacks " << needed;

  // Every library that a program in the package links comes from a package it depends on.
  char dir[] = "/tmp/papercrowd-deb-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(runProgram("dpkg-deb", "--extract " + quoted(debFile) + " " + dir).status, 0);
  const ProgramRun elves = runProgram(
      "find",
      std::string(dir) + " -type f -exec sh -c 'head -c4 \"$1\" | grep -q ELF' _ {} \\; -print");
  int programs = 0;
  for (const std::string& elf : splitLines(elves.out)) {
    ++programs;
    const ProgramRun dynamic = runProgram("readelf", "--dynamic " + quoted(elf));
    const std::regex neededLine("\\(NEEDED\\).*\\[(.+)\\]");
    for (const std::string& line : splitLines(dynamic.out)) {
      std::smatch match;
      if (!std::regex_search(line, match, neededLine)) continue;
      const std::vector<std::string> holders = packagesHolding(match[1]);
      ASSERT_FALSE(holders.empty()) << "no installed package holds " << match[1];
      EXPECT_TRUE(std::any_of(holders.begin(), holders.end(),
                              [&](const std::string& p) { return depends.count(p) > 0; }))
          << elf.substr(std::string(dir).size()) << " links " << match[1] << " from "
          << holders.front() << ", which Depends does not name";
    }
  }
  EXPECT_EQ(programs, 2 + static_cast<int>(toolNames.size()))
      << "the demo, the tools and the Python module";
  runProgram("rm", std::string("-rf ") + dir);
}

// The package unpacked into a fresh folder, removed again when done.
struct Unpacked {
  char dir[32] = "/tmp/papercrowd-deb-XXXXXX";
  bool made = false;
  Unpacked() {
    made = mkdtemp(dir) != nullptr &&
           runProgram("dpkg-deb", "--extract " + quoted(debFile) + " " + dir).status == 0;
  }
  ~Unpacked() { runProgram("rm", std::string("-rf ") + dir); }
  std::string read(const std::string& path) const {
    std::ifstream in(dir + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// The options that a --help lists: "--ticks", "-display", "-h" at the start of its lines.
std::vector<std::string> optionsOfHelp(const std::string& help) {
  std::vector<std::string> options;
  const std::regex option("^\\s+(-[-a-z]+)");
  for (const std::string& line : splitLines(help)) {
    std::smatch match;
    if (std::regex_search(line, match, option)) options.push_back(match[1]);
  }
  return options;
}

// A manual page's text: its roff source with the escaped dashes and font changes undone.
std::string pageText(const std::string& gzipped) {
  const ProgramRun text = runProgram("zcat", quoted(gzipped));
  EXPECT_EQ(text.status, 0) << gzipped;
  const std::regex font("\\\\f[BIRP]");
  std::string plain = std::regex_replace(text.out, font, "");
  for (std::size_t at; (at = plain.find("\\-")) != std::string::npos;) plain.replace(at, 2, "-");
  return plain;
}

// Each program's page is made from its --help: every option that --help lists is on the page,
// with what --help says it does, and the version.
TEST(DebContents, EveryProgramHasAManualPageThatMatchesItsHelp) {
  const Unpacked deb;
  ASSERT_TRUE(deb.made);
  const struct {
    std::string name;
    std::string program;  // the build's own, whose --help the page must match
  } programs[] = {{"papercrowd", LAUNCHER_PATH},
                  {"papercrowd-trace", TRACE_PATH},
                  {"papercrowd-modes", MODES_PATH},
                  {"papercrowd-long-run", LONG_RUN_PATH}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    const ProgramRun help = runProgram(p.program, "--help");
    ASSERT_EQ(help.status, 0);
    const std::string page =
        pageText(std::string(deb.dir) + "/usr/share/man/man1/" + p.name + ".1.gz");
    std::string title = p.name;
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(page.find(".TH " + title + " \"1\""), std::string::npos) << "not a page of section 1";
    const std::vector<std::string> options = optionsOfHelp(help.out);
    EXPECT_GE(options.size(), 3u) << help.out;
    for (const std::string& option : options)
      EXPECT_NE(page.find(option), std::string::npos) << option << " is not on the page";
    // What each option does: the first words after it, as --help gives them.
    const std::regex described("^\\s+-[-a-z]+(?: [A-Z:]+)?\\s{2,}(\\S+ \\S+ \\S+)");
    for (const std::string& line : splitLines(help.out)) {
      std::smatch match;
      if (!std::regex_search(line, match, described)) continue;
      EXPECT_NE(page.find(match[1]), std::string::npos)
          << "'" << match[1] << "' is not on the page";
    }
    EXPECT_NE(page.find(version), std::string::npos);
  }
}

// The licence in Debian's machine-readable form, its text the repository's LICENSE, and a
// maintainer with the project's own address.
TEST(DebContents, CopyrightCarriesTheLicenceAndTheMaintainerIsTheProject) {
  const Unpacked deb;
  ASSERT_TRUE(deb.made);
  const std::string copyright = deb.read("/usr/share/doc/papercrowd/copyright");
  const std::vector<std::string> lines = splitLines(copyright);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  for (const char* field : {"Upstream-Name: papercrowd", "Files: *",
                            "Copyright: 2026 the papercrowd authors", "License: BSD-2-clause"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), field), lines.end()) << field;
  // Every line of the licence's conditions and disclaimer, indented by one space.
  std::ifstream licence(sourceDir + "/LICENSE");
  int conditions = 0;
  bool started = false;
  for (std::string line; std::getline(licence, line);) {
    started = started || line.rfind("Redistribution", 0) == 0;
    if (!started || line.empty()) continue;
    ++conditions;
    EXPECT_NE(std::find(lines.begin(), lines.end(), " " + line), lines.end()) << line;
  }
  EXPECT_GT(conditions, 15);

  const std::string maintainer = debField("Maintainer");
  EXPECT_NE(maintainer.find("papercrowd"), std::string::npos) << maintainer;
  EXPECT_EQ(maintainer.find("example."), std::string::npos) << maintainer;
  // The user's README, not the developer's notes on building and testing.
  const std::string readme = deb.read("/usr/share/doc/papercrowd/README.md");
  EXPECT_NE(readme.find("F4"), std::string::npos) << "the keys are missing";
  EXPECT_NE(readme.find("papercrowd-trace"), std::string::npos) << "the tools are missing";
  for (const char* developers : {"ctest", "CI", "vcpkg", "sanitizer", "build/", "cmake"})
    EXPECT_EQ(readme.find(developers), std::string::npos) << developers;
}

// The sweeps' engine and tables are recommended, not required: the rest of the module runs
// without them.
TEST(DebContents, RecommendsDaskAndPandasForTheSweeps) {
  const std::set<std::string> recommends = dependedOn(debField("Recommends"));
  for (const char* wanted : {"python3-distributed", "python3-pandas"})
    EXPECT_EQ(recommends.count(wanted), 1u) << "Recommends lacks " << wanted;
  EXPECT_EQ(dependedOn(debField("Depends")).count("python3-distributed"), 0u);
}

// Debian's own checker finds no error in the package (its lines "E: papercrowd: tag ...").
TEST(DebContents, LintianFindsNoError) {
  const ProgramRun lintian = runProgram("lintian", "--no-tag-display-limit " + quoted(debFile));
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
  for (const std::string& line : splitLines(lintian.out))
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

TEST(DebContents, HasNoMaintainerScripts) {
  const ProgramRun control =
      runProgram("sh", "-c " + quoted("dpkg-deb --ctrl-tarfile " + debFile + " | tar --list"));
  ASSERT_EQ(control.status, 0) << control.err;
  for (const std::string& member : splitLines(control.out))
    EXPECT_TRUE(member == "./" || member == "./control" || member == "./md5sums") << member;
}

TEST(DebContents, MenuEntryIsValidAndNamesTheLauncherAndTheIcon) {
  char dir[] = "/tmp/papercrowd-menu-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(runProgram("dpkg-deb", "--extract " + quoted(debFile) + " " + dir).status, 0);
  const std::string entry = std::string(dir) + "/usr/share/applications/papercrowd.desktop";
  const ProgramRun validate = runProgram("desktop-file-validate", quoted(entry));
  EXPECT_EQ(validate.status, 0) << validate.out << validate.err;
  const std::vector<std::string> lines = splitLines(runProgram("cat", quoted(entry)).out);
  for (const char* line : {"Exec=papercrowd", "Icon=papercrowd", "Type=Application"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  // The icon is a PNG the menu can show: its signature and a square 64 x 64 header.
  std::ifstream icon(std::string(dir) + "/usr/share/icons/hicolor/64x64/apps/papercrowd.png",
                     std::ios::binary);
  unsigned char head[24] = {};
  ASSERT_TRUE(icon.read(reinterpret_cast<char*>(head), sizeof head));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
  EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 64);  // width
  EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 64);  // height
  runProgram("rm", std::string("-rf ") + dir);
}

TEST(DebInstall, AptGetInstallsTheFileWithWhatItNeeds) {
  skipUnlessRoot();
  // apt-get takes a local file by a path with a slash; --reinstall replaces an earlier build.
  const ProgramRun install = runProgram(aptGet, "install -y --reinstall " + quoted(debFile));
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_EQ(installedStatus(), "installed");
}

// The installed package, and an Xvfb for its demo.
class DebInstalled : public DemoRun {
 protected:
  DebInstalled() {
    if (geteuid() != 0) missing = "root (installing the package needs it)";
    picturePrefix = "installed-";
  }
  void SetUp() override {
    DemoRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(installedStatus(), "installed") << "the package is not installed";
  }
};

// The launcher, found on the PATH and started from an empty folder, with the display named only on
// its command line: GLUT gets the argument, the demo finds its pictures, its output and its exit
// status come through unchanged.
TEST_F(DebInstalled, LauncherStartsTheDemoBesideItsPicturesFromAnyFolder) {
  const ProgramRun which = runProgram("sh", "-c 'command -v papercrowd'");
  ASSERT_EQ(which.out, "/usr/bin/papercrowd\n");
  char emptyDir[] = "/tmp/papercrowd-anywhere-XXXXXX";
  ASSERT_NE(mkdtemp(emptyDir), nullptr);

  // Titled with the program's name, not with the path of the demo behind the launcher: no such
  // window when the arguments did not reach GLUT, the demo did not start, or the title is a path.
  startDemo("/usr/bin/papercrowd", emptyDir, {"-display", displayName(session)},
            {"DISPLAY=:nowhere"}, "papercrowd");
  // Without its pictures the demo draws nothing; textured figures are coloured, near ones in full
  // colour through the fog.
  const Footprint crowd = footprint(shot);
  EXPECT_GT(crowd.coloured, 2000) << "no figures: the demo did not find its pictures";
  EXPECT_GT(footprintIn(shot, 200, 200, 70).meanSaturation, 0.05) << "the figures are grey";
  pressKey(session, XK_F4);
  EXPECT_TRUE(waitForExit(program, demoStartMs)) << "F4 did not end it";
  EXPECT_EQ(program.exitStatus, 0);
  stopProgram(program);
  EXPECT_EQ(program.output, "96");
  rmdir(emptyDir);
}

// The launcher answers --help and --version itself, without a display; without one it says so in
// one line of its own, and how to start it, before GLUT could.
TEST_F(DebInstalled, LauncherAnswersHelpAndVersionAndExplainsAMissingDisplay) {
  for (const char* help : {"--help", "-display :0 --help"}) {
    const ProgramRun r = runProgram("env -u DISPLAY timeout 20 papercrowd", help);
    EXPECT_EQ(r.status, 0) << help << ": " << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(r.out.rfind("usage: papercrowd", 0), 0u) << r.out;
    for (const char* mentioned : {"-display", "xvfb-run", "F4", "Insert", demoDir.c_str()})
      EXPECT_NE(r.out.find(mentioned), std::string::npos) << mentioned;
  }
  const ProgramRun v = runProgram("env -u DISPLAY timeout 20 papercrowd", "--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "papercrowd " + version + "\n");
  EXPECT_TRUE(v.err.empty()) << v.err;

  // No DISPLAY at all, a DISPLAY with no server, -display naming one with no server.
  for (const char* call :
       {"env -u DISPLAY timeout 20 papercrowd", "DISPLAY=:97 timeout 20 papercrowd",
        "timeout 20 papercrowd -display :97"}) {
    const ProgramRun r = runProgram(call, "");
    EXPECT_NE(r.status, 0) << call;
    EXPECT_NE(r.status, 124) << call << ": it waited";
    EXPECT_TRUE(r.out.empty()) << call << ": " << r.out;
    ASSERT_EQ(splitLines(r.err).size(), 1u) << call << ": " << r.err;
    EXPECT_EQ(r.err.rfind("papercrowd: ", 0), 0u) << r.err;
    for (const char* mentioned : {"display", "xvfb-run papercrowd", "-display"})
      EXPECT_NE(r.err.find(mentioned), std::string::npos) << call << ": " << r.err;
  }

  // man finds every page.
  for (const std::string& name :
       {std::string("papercrowd"), toolNames[0], toolNames[1], toolNames[2]}) {
    const ProgramRun where = runProgram("man", "-w " + name);
    EXPECT_EQ(where.out, "/usr/share/man/man1/" + name + ".1.gz\n") << where.err;
  }
}

// The tools on the PATH, as the build made them: the installed trace prints what the build's does.
TEST_F(DebInstalled, ToolsAreOnThePathAndTheTraceMatchesTheBuild) {
  for (const std::string& tool : toolNames) {
    const ProgramRun which = runProgram("sh", "-c 'command -v " + tool + "'");
    EXPECT_EQ(which.out, "/usr/bin/" + tool + "\n");
  }
  const ProgramRun installed = runProgram("cd /tmp && papercrowd-trace", "--ticks 3 --every 3");
  const ProgramRun built = runProgram(buildTrace, "--ticks 3 --every 3");
  ASSERT_EQ(installed.status, 0) << installed.err;
  EXPECT_GE(splitLines(installed.out).size(), 100u) << "not one tick of the crowd";
  EXPECT_TRUE(installed.out == built.out) << "the installed trace differs from the build's";
}

// The Python module where Debian's python3 finds it, from any folder: one step of the crowd is
// the build's trace of tick 1.
TEST_F(DebInstalled, PythonModuleImportsAndStepsTheCrowd) {
  const ProgramRun run = runProgram(
      "cd /tmp && env -u PYTHONPATH /usr/bin/python3",
      "-c 'import papercrowd as pc; c = pc.Crowd(); c.step(1); "
      "print(pc.__file__); print(\"1 0\", *(\"%.17g\" % v for v in [*c.q[0], *c.p[0]]))'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = splitLines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0], "/usr/lib/python3/dist-packages/papercrowd/__init__.py");
  const ProgramRun built = runProgram(buildTrace, "--ticks 1");
  ASSERT_FALSE(splitLines(built.out).empty());
  std::vector<std::string> records;
  for (const std::string& line : splitLines(built.out))
    if (line.rfind("1 0 ", 0) == 0) records.push_back(line);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(lines[1], records[0]) << "the installed module steps another crowd";
}

// The sweeps' Python part is installed beside the module (-B: no bytecode left behind).
TEST_F(DebInstalled, PythonSweepRunsAGrid) {
  const ProgramRun run =
      runProgram("cd /tmp && env -u PYTHONPATH /usr/bin/python3",
                 "-B -c 'import papercrowd; t = papercrowd.sweep.sweep({\"record\": [0, 57]}, 3, "
                 "client=\"in-process\"); print(len(t), list(t[\"finite\"]))'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2 [True, True]\n");
}

TEST(DebRemove, AptGetRemoveLeavesNothingOfItBehind) {
  skipUnlessRoot();
  const ProgramRun remove = runProgram(aptGet, "remove -y papercrowd");
  ASSERT_EQ(remove.status, 0) << remove.out << remove.err;
  const std::string status = installedStatus();
  EXPECT_TRUE(status.empty() || status == "not-installed") << "dpkg still keeps: " << status;
  for (const DebEntry& e : debEntries()) {
    // Shared folders (/usr/bin, /usr/share/icons ...) stay; the package's own must go too.
    const bool ours = e.mode[0] != 'd' || e.path.find("papercrowd") != std::string::npos;
    if (ours) {
      EXPECT_FALSE(exists(e.path)) << e.path << " is left behind";
    }
  }
}

}  // namespace
