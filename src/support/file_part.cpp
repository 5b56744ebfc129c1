/*
 * Cuts a path into drive, folder and file name, and hands back the part asked for. The drive comes
 * off first, so that its colon or the separators of a share name are not taken for the folder's.
 * PatternFolder makes its cut on the whole pattern instead, drive included.
 */
#include "support/file_part.h"

#include "support/text_utils.h"

namespace brimtal {

namespace {

size_t LastSeparatorOrColon(std::string_view text) {
  // i stands one past the character looked at, because an unsigned index could not count below 0
  // to end the loop.
  for (size_t i = text.size(); i > 0; --i) {
    char c = text[i - 1];
    if (IsFolderSeparator(c) || c == ':') return i - 1;
  }
  return std::string_view::npos;
}

size_t NextSeparator(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if (IsFolderSeparator(text[i])) return i;
  return std::string_view::npos;
}

}  // namespace

void FilePart(std::string_view path, int kind, std::string& result) {
  // One trailing separator is dropped, so "C:\SRC\" has the file name "SRC" and the folder "\".
  if (!path.empty() && IsFolderSeparator(path.back())) path.remove_suffix(1);

  std::string_view drive;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
  } else if (path.size() >= 2 && IsFolderSeparator(path[0]) && IsFolderSeparator(path[1])) {
    // \\server\share: up to the separator that follows the share name.
    size_t afterServer = NextSeparator(path, 2);
    // Without a share, or with nothing after it, npos makes the whole path the drive.
    size_t afterShare = afterServer == std::string_view::npos ? afterServer : NextSeparator(path, afterServer + 1);
    drive = path.substr(0, afterShare);
  }
  std::string_view rest = path.substr(drive.size());

  size_t cut = LastSeparatorOrColon(rest);
  std::string_view fileName = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  std::string_view folder = rest.substr(0, rest.size() - fileName.size());
  // The last dot counts: "a.b.f" gives ".f", and ".profile" is all extension with an empty bare
  // name.
  size_t dot = fileName.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);

  switch (kind) {
    case kPartDrive: result = std::string(drive); break;
    case kPartFolder: result = std::string(folder); break;
    case kPartBareName:
      result = std::string(fileName);
      ShortenBy(result, static_cast<long long>(extension.size()));
      break;
    case kPartExtension: result = std::string(extension); break;
    case kPartFileName: result = std::string(fileName); break;
    case kPartDriveAndFolder: result = std::string(drive) + std::string(folder); break;
    default: break;
  }
}

std::string FilePart(std::string_view path, int kind) {
  std::string result;
  FilePart(path, kind, result);
  return result;
}

std::string PatternFolder(std::string_view pattern) {
  size_t cut = LastSeparatorOrColon(pattern);
  return cut == std::string_view::npos ? std::string() : std::string(pattern.substr(0, cut + 1));
}

}  // namespace brimtal
