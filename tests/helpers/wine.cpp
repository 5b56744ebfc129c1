#include "helpers/wine.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace brimtal::testing {

namespace {

const std::string kWindowsBuild = BRIMTAL_WINDOWS_BUILD_DIR;

// Starts a Wine server that stays while programs run and stops 5 s after the last one, unless
// one is running already (scripts/with-wine-server keeps one for all of ./test).
void KeepAWineServer() {
  setenv("WINEPREFIX", (kWindowsBuild + "/wine-prefix").c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  // Wine's own services start with the first program and live as long as the server: they
  // must not hold a test's output pipes open, so a first program starts them here.
  if (std::system("wineserver -p5 >/dev/null 2>&1") == 0)
    static_cast<void>(std::system("wine cmd.exe /c exit </dev/null >/dev/null 2>&1"));
}

}  // namespace

std::string WindowsProgram(std::string& reasonMissing) {
  const std::string program = kWindowsBuild + "/src/brimtal.exe";
  if (!std::filesystem::exists(program)) {
    reasonMissing = "no Windows build at " + program + " (scripts/windows-build makes it)";
    return std::string();
  }
  if (std::system("command -v wine >/dev/null 2>&1") != 0) {
    reasonMissing = "Wine is not installed (scripts/ensure-packages test installs it)";
    return std::string();
  }
  return program;
}

ProgramResult RunUnderWine(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder) {
  static const bool once = (KeepAWineServer(), true);
  static_cast<void>(once);
  std::vector<std::string> wineArgs = {program};
  wineArgs.insert(wineArgs.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/wine", wineArgs, workingFolder);
}

std::string WindowsForm(const std::string& path) {
  std::string windows = "Z:" + std::filesystem::absolute(path).string();
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

}  // namespace brimtal::testing
