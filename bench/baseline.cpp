// The floor a conversion run is measured against: list the same patterns, read every
// matched file whole and rewrite it through the same safe write path, and nothing else.
// With --read-only the files are only read: the floor of a repeated run, which rewrites
// nothing.
//   baseline [--no-sync | --read-only] PATTERN...
#include <cstdio>
#include <string>
#include <string_view>

#include "support/file_error.h"
#include "support/file_listing.h"
#include "support/file_part.h"
#include "support/file_text.h"
#include "support/text_utils.h"

int main(int argc, char** argv) {
  int first = 1;
  bool rewrite = true;
  if (argc > 1 && std::string_view(argv[1]) == "--no-sync") {
    brimtal::SetDurableWrites(false);
    first = 2;
  } else if (argc > 1 && std::string_view(argv[1]) == "--read-only") {
    rewrite = false;
    first = 2;
  }
  try {
    long files = 0;
    for (int i = first; i < argc; ++i) {
      const std::string pattern = argv[i];
      const std::string folder = brimtal::PatternFolder(pattern);
      std::string listing;
      brimtal::ListFilesText(pattern, 0, false, listing);
      std::string_view names = listing;
      while (!names.empty()) {
        const std::string path = folder + std::string(brimtal::TrimView(brimtal::SplitLine(names)));
        std::string text;
        brimtal::ReadFileText(path, brimtal::kOpenRead + brimtal::kShareDenyNone, text);
        if (rewrite) brimtal::WriteFileText(text, path);
        ++files;
      }
    }
    std::fprintf(stderr, "%ld files\n", files);
  } catch (const brimtal::FileError& error) {
    std::fprintf(stderr, "baseline: %s\n", error.what());
    return 3;
  }
  return 0;
}
