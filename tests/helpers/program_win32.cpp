// Runs a program the Windows way: CreateProcessW with both output streams on pipes, each
// read by a thread of its own so that neither can fill up and hold the program.
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "helpers/program.h"

namespace brimtal::testing {

namespace {

// One argument as the C runtime splits a command line again: quoted, with the backslashes
// before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  // Plain arguments pass unchanged; an empty one must become a pair of quotes, or it would vanish
  // from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: one backslash and a quote become three
    // backslashes and a quote, while a backslash before a letter stays single.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled because the closing quote follows them; a single one would
  // escape that quote and run the argument into the next.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The first call only measures. With an explicit size no terminating null is counted, so the
  // string has exactly the converted length.
  std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// Reads until the last write end is closed, and closes the pipe itself: the caller must not use
// the handle afterwards.
void Drain(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink.append(buffer, n);
  ::CloseHandle(pipe);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingFolder) {
  // Made absolute against the caller's folder, as the program may be started in another one.
  const std::wstring application = std::filesystem::absolute(Wide(program)).wstring();
  std::wstring commandLine = Quoted(application);
  for (const std::string& arg : args) commandLine += L" " + Quoted(Wide(arg));

  // The child can use only inheritable handles. Both pipe ends are created so, and the read ends
  // are then taken out again because they belong to this side.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(&outRead, &outWrite, &inherited, 0) || !::CreatePipe(&errRead, &errWrite, &inherited, 0))
    throw std::runtime_error("CreatePipe");
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                               nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::wstring folder = Wide(workingFolder);
  // CreateProcessW may write into the command line, so it gets the buffer of a non-const string.
  // An empty folder becomes null, which means the caller's current folder.
  const BOOL started = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  ::CloseHandle(input);
  ProgramResult result;
  if (!started) {
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    // The same status as the POSIX version gives when the program cannot be executed.
    result.exitStatus = 127;
    return result;
  }
  // Error output is read on a second thread while this one reads standard output; reading them in
  // turn could block the program on a full pipe.
  std::thread errors(Drain, errRead, std::ref(result.err));
  Drain(outRead, result.out);
  // result.err belongs to the thread until this join.
  errors.join();
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  result.exitStatus = static_cast<int>(code);
  return result;
}

}  // namespace brimtal::testing
