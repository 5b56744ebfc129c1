// Whole-file reading and writing. A file's text holds its bytes one for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimtal {

class FileSystem;
struct FileInfo;

// Open modes: an access value plus a sharing value.
constexpr int kOpenRead = 0;
constexpr int kOpenWrite = 1;
constexpr int kOpenReadWrite = 2;
constexpr int kShareCompat = 0;
constexpr int kShareExclusive = 16;
constexpr int kShareDenyWrite = 32;
constexpr int kShareDenyRead = 48;
constexpr int kShareDenyNone = 64;

constexpr int kReadAttempts = 10;
constexpr int kReadRetryWaitMs = 100;

// The whole content of the file. A missing path or a folder gives an empty text at once.
// An attempt that fails is retried after 100 ms, up to 10 attempts; the error of the last
// one is raised as a FileError (the text is then empty). Sharing is not enforced here.
void ReadFileText(const std::string& path, int openMode, std::string& text);
// The same through the given file system instead of the current one.
void ReadFileText(FileSystem& fs, const std::string& path, int openMode, std::string& text);
// The same, telling which file was read as it was when it was read (an empty FileInfo for a
// missing file), so that a later change to it can be noticed.
void ReadFileText(FileSystem& fs, const std::string& path, int openMode, std::string& text, FileInfo* read);

// Replaces the file's content with the text without ever leaving it half-written: the text
// goes to a temporary file beside the target, which is written whole, flushed to the disk,
// given the target's
// permissions and renamed over it (a symbolic link is followed to the file it names).
// A read-only target is refused. Any failure removes the temporary file, leaves the target
// as it was and raises a FileError naming the path and the system's reason.
void WriteFileText(const std::string& text, const std::string& path);
// The same with the text given in pieces, written one after the other.
using TextPieces = std::vector<std::string_view>;
void WriteFileText(const TextPieces& pieces, const std::string& path);
void WriteFileText(FileSystem& fs, const TextPieces& pieces, const std::string& path);

// The first half of a safe write, for callers that put the file in place themselves: the
// text in a new temporary file beside the target, written whole, given the permissions and
// owner of the original (nullptr when the target does not exist yet) and closed. A read-only
// original or a folder is refused. Returns 0, or a negative error number with no temporary
// file left; written, when given, tells about the temporary file.
enum class AfterWriting { Close, Sync };
int WriteTemporaryBeside(FileSystem& fs, const std::string& target, const FileInfo* original, const TextPieces& text,
                         AfterWriting after, std::string& temporary, FileInfo* written = nullptr);

// On by default: every write is flushed to the disk before it replaces the target, so that
// the new content survives a power cut too (a ReplacementBatch made durable flushes all its
// files together). Off, the rewrite is still atomic for every other failure.
bool DurableWrites();
void SetDurableWrites(bool durable);

}  // namespace brimtal
