// Source files held in memory: a run reads and rewrites them without touching a disk.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "converter/run_host.h"
#include "converter/source_store.h"

namespace brimtal::testing {

class MemorySourceStore : public SourceStore {
 public:
  std::map<std::string, std::string> files;
  int rewrites = 0;

  // Names of the files whose path starts with the pattern's folder, in map order.
  std::string ListSources(const std::string& pattern) override;
  std::string ReadSource(const std::string& path) override;
  void RewriteSource(const std::string& FullPath, const std::string& path, const TextPieces& pieces) override;
};

// Remembers what a run showed.
class RecordingHost : public RunHost {
 public:
  std::vector<std::string> processed, errorLines;
  int found = 0;
  void ShowProcessing(const std::string& fullPath) override { processed.push_back(fullPath); }
  void ShowFound() override { ++found; }
  void AddErrorLine(const std::string& line) override { errorLines.push_back(line); }
};

}  // namespace brimtal::testing
