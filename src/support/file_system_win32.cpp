// The file-system seam on Windows. Paths are byte strings in the ANSI code page (what the
// command line and the console give), turned into wide strings at every call; files are
// always opened binary.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "support/file_error.h"
#include "support/file_listing.h"
#include "support/file_part.h"
#include "support/file_system.h"

namespace brimtal {

namespace {

// System errors without an errno counterpart travel as this base plus their code, so that
// their reason is the system's own text.
constexpr int kSystemErrorBase = 0x10000;
constexpr uint64_t kFileTimeUnitsFrom1601To1970 = 116444736000000000ULL;
// Past this length a path goes to the system in its long form ("\\?\C:\...").
constexpr size_t kShortPathLimit = MAX_PATH - 12;
// The attributes a rewrite carries over to the new file.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

int ErrorFrom(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return -ENOENT;
    case ERROR_ACCESS_DENIED: return -EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return -EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return -ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return -ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return -ENAMETOOLONG;
    case ERROR_DIRECTORY: return -ENOTDIR;
    case ERROR_INVALID_PARAMETER: return -EINVAL;
    case ERROR_NOT_SAME_DEVICE: return -EXDEV;
    case ERROR_WRITE_PROTECT: return -EROFS;
    default: return code < 0x7FFF0000 - kSystemErrorBase ? -(kSystemErrorBase + static_cast<int>(code)) : -EIO;
  }
}

int LastError() { return ErrorFrom(::GetLastError()); }

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle ToFileHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

std::wstring Wide(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// False when a character has no counterpart in the code page: such a name cannot be given back.
bool Narrow(const wchar_t* wide, std::string& text) {
  const int size = static_cast<int>(std::wcslen(wide));
  text.assign(static_cast<size_t>(::WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr)), '\0');
  BOOL lossy = FALSE;
  ::WideCharToMultiByte(CP_ACP, 0, wide, size, text.data(), static_cast<int>(text.size()), nullptr, &lossy);
  return !lossy;
}

// The path as the system takes it: long paths in their "\\?\" form, which has no length limit.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (wide.size() < kShortPathLimit || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  std::wstring full(static_cast<size_t>(::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr)), L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return wide;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void Describe(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& created, const FILETIME& accessed,
              const FILETIME& written, FileInfo& info) {
  info.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder
              : (attributes & FILE_ATTRIBUTE_DEVICE)  ? EntryKind::Other
                                                      : EntryKind::RegularFile;
  info.size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  info.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.permissions = attributes & kKeptAttributes;
  info.creationTime = FileTimeValue(created);
  info.lastAccessTime = FileTimeValue(accessed);
  info.lastWriteTime = FileTimeValue(written);
}

int DescribeOpenFile(HANDLE handle, FileInfo& info) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) {  // the console, NUL, a pipe
    info = FileInfo{};
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION data{};
  if (!::GetFileInformationByHandle(handle, &data)) return LastError();
  Describe(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftCreationTime, data.ftLastAccessTime,
           data.ftLastWriteTime, info);
  info.device = data.dwVolumeSerialNumber;
  info.fileId = (static_cast<uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  return 0;
}

// A file opened to learn about it or its final path: links are followed, folders allowed.
HANDLE OpenToInspect(const std::string& path) {
  return ::CreateFileW(SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

size_t AfterLastSeparator(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? 0 : cut + 1;
}

std::string RandomSuffix() {
  static std::minstd_rand generator(static_cast<unsigned>(::GetTickCount64() ^ (::GetCurrentProcessId() << 16)));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, 'x');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

int CreateNew(const std::string& prefix, std::string& temporary, FileHandle& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + RandomSuffix();
    HANDLE handle = ::CreateFileW(SystemPath(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file = ToFileHandle(handle);
      return 0;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
  }
  return -EEXIST;
}

}  // namespace

std::string SystemReason(int errorNumber) {
  if (errorNumber < kSystemErrorBase) return std::strerror(errorNumber);
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(errorNumber - kSystemErrorBase), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "system error " + std::to_string(errorNumber - kSystemErrorBase);
  ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

int64_t ToDosDateTime(int64_t seconds) {
  if (seconds < -static_cast<int64_t>(kFileTimeUnitsFrom1601To1970 / 10000000ULL)) return 0;
  const uint64_t value = static_cast<uint64_t>(seconds) * 10000000ULL + kFileTimeUnitsFrom1601To1970;
  const FILETIME universal{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!::FileTimeToLocalFileTime(&universal, &local) || !::FileTimeToDosDateTime(&local, &date, &time)) return 0;
  return (static_cast<int64_t>(date) << 16) | time;
}

std::string NativeFolder(std::string_view folder) { return std::string(folder); }

std::string FolderOfFile(const std::string& path) {
  const size_t cut = AfterLastSeparator(path);
  if (cut == 0) return ".";
  // "C:\dir\" opens as "C:\dir", and "C:\" or "C:" as they are.
  if (cut >= 2 && path[cut - 1] != ':' && path[cut - 2] != ':' && IsFolderSeparator(path[cut - 1]))
    return path.substr(0, cut - 1);
  return path.substr(0, cut);
}

uint32_t NewFilePermissions() { return 0; }  // the attributes the new file was created with

int SystemFileSystem::Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) {
  const DWORD desired = access == OpenAccess::Read        ? GENERIC_READ
                        : access == OpenAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                          : GENERIC_WRITE;
  const DWORD shared = sharing == OpenSharing::Read    ? FILE_SHARE_READ
                       : sharing == OpenSharing::Write ? FILE_SHARE_WRITE
                       : sharing == OpenSharing::ReadWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                                           : 0;
  // Overwriting is only asked for what is no regular file (NUL, the console): opened as it is.
  HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), desired, shared, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file = ToFileHandle(handle);
  return 0;
}

int SystemFileSystem::MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) {
  const size_t cut = AfterLastSeparator(target);
  const std::string folder = target.substr(0, cut);
  int result = CreateNew(folder + "." + target.substr(cut) + ".brimtal-", temporary, file);
  if (result == -ENAMETOOLONG) result = CreateNew(folder + ".brimtal-", temporary, file);
  return result;
}

long SystemFileSystem::Read(FileHandle file, char* buffer, size_t count) {
  DWORD done = 0;
  const DWORD asked = static_cast<DWORD>(count < (1u << 30) ? count : (1u << 30));
  if (!::ReadFile(Handle(file), buffer, asked, &done, nullptr))
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : LastError();
  return static_cast<long>(done);
}

long SystemFileSystem::WriteGather(FileHandle file, const WritePiece* pieces, int count) {
  // Windows gathers only page-aligned unbuffered writes: the pieces go one after the other.
  long total = 0;
  for (int i = 0; i < count; ++i) {
    const DWORD asked = static_cast<DWORD>(pieces[i].size < (1u << 30) ? pieces[i].size : (1u << 30));
    DWORD done = 0;
    if (!::WriteFile(Handle(file), pieces[i].data, asked, &done, nullptr)) return total > 0 ? total : LastError();
    total += static_cast<long>(done);
    if (done < pieces[i].size) break;
  }
  return total;
}

int SystemFileSystem::Sync(FileHandle file) { return ::FlushFileBuffers(Handle(file)) ? 0 : LastError(); }

int SystemFileSystem::OpenFolder(const std::string& path, FileHandle& folder) {
  HANDLE handle = OpenToInspect(path);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  folder = ToFileHandle(handle);
  return 0;
}

// Flushing a whole volume takes an administrator: the files are flushed one by one.
int SystemFileSystem::SyncFileSystem(FileHandle) { return -ENOSYS; }

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the move is on the disk.
int SystemFileSystem::SyncFolder(FileHandle) { return 0; }

int SystemFileSystem::Close(FileHandle file) { return ::CloseHandle(Handle(file)) ? 0 : LastError(); }

int SystemFileSystem::FileStatus(FileHandle file, FileInfo& info) { return DescribeOpenFile(Handle(file), info); }

int SystemFileSystem::Status(const std::string& path, FileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
    const int error = LastError();
    // A device (NUL, CON) has no attributes but opens.
    HANDLE device = OpenToInspect(path);
    if (device == INVALID_HANDLE_VALUE) return error;
    const int result = DescribeOpenFile(device, info);
    ::CloseHandle(device);
    return result;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {  // a link: what it leads to
    HANDLE handle = OpenToInspect(path);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    const int result = DescribeOpenFile(handle, info);
    ::CloseHandle(handle);
    return result;
  }
  Describe(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftCreationTime, data.ftLastAccessTime,
           data.ftLastWriteTime, info);
  // Which file it is only an open handle tells; a file that cannot be opened stays unknown.
  if (info.kind == EntryKind::RegularFile) {
    HANDLE handle = OpenToInspect(path);
    BY_HANDLE_FILE_INFORMATION identity{};
    if (handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &identity)) {
      info.device = identity.dwVolumeSerialNumber;
      info.fileId = (static_cast<uint64_t>(identity.nFileIndexHigh) << 32) | identity.nFileIndexLow;
    }
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  return 0;
}

int SystemFileSystem::ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  // The system walks the links; a dangling one is replaced like a file.
  HANDLE handle = OpenToInspect(path);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  const int result = length == 0 || length >= final.size() ? LastError() : 0;
  ::CloseHandle(handle);
  if (result != 0) return result;
  final.resize(length);
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
    final = L"\\\\" + final.substr(8);
  else if (final.rfind(L"\\\\?\\", 0) == 0)
    final = final.substr(4);
  Narrow(final.c_str(), target);
  return 0;
}

int SystemFileSystem::ChangeMode(FileHandle file, uint32_t permissions) {
  if (permissions == 0) return 0;
  FILE_BASIC_INFO basic{};  // times left at zero stay as they are
  basic.FileAttributes = permissions;
  return ::SetFileInformationByHandle(Handle(file), FileBasicInfo, &basic, sizeof basic) ? 0 : LastError();
}

// The new file has the folder's inherited access rights and its creator as owner.
void SystemFileSystem::KeepOwner(FileHandle, const FileInfo&) {}

int SystemFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

int SystemFileSystem::Remove(const std::string& path) {
  return ::DeleteFileW(SystemPath(path).c_str()) ? 0 : LastError();
}

// Hidden and system entries are what the system marks so; the attributes are the system's own.
int SystemFileSystem::ListFolder(const std::string& path, std::string_view mask, std::vector<FolderEntry>& entries) {
  const bool endsInSeparator = !path.empty() && AfterLastSeparator(path) == path.size();
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(SystemPath(path + (endsInSeparator ? "*" : "\\*")).c_str(), FindExInfoBasic,
                                     &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastError();
  do {
    FolderEntry entry;
    if (!Narrow(found.cFileName, entry.name) || !MatchesWildcard(entry.name, mask)) continue;
    entry.attributes = static_cast<int>(found.dwFileAttributes);
    Describe(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftCreationTime,
             found.ftLastAccessTime, found.ftLastWriteTime, entry.info);
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : ErrorFrom(error);
}

}  // namespace brimtal
