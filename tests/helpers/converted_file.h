// One source file held in memory, converted by a run over "src/*.f", with what came of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "converter/conversion_run.h"
#include "helpers/memory_source_store.h"

namespace brimtal::testing {

class Converted {
 public:
  Converted(const std::string& fileName, const std::string& text, RunOptions options = {})
      : path_("src/" + fileName) {
    store_.files[path_] = text;
    run_ = std::make_unique<ConversionRun>(store_, host_, options);
    result_ = run_->RunToText("src/*.f");
  }
  const std::string& File() { return store_.files[path_]; }
  // The export block of the rewritten file, markers left out.
  std::string Block() {
    const std::string& file = File();
    const size_t start = file.find('\n') + 1, end = file.find("c<fin ajout VORK>\n");
    return end == std::string::npos ? std::string() : file.substr(start, end - start);
  }
  const std::string& Result() const { return result_; }
  const std::vector<std::string>& ErrorLines() const { return host_.errorLines; }
  bool Rewritten() const { return store_.rewrites > 0; }
  const ArgTable& Args() const { return run_->ArgList; }
  const Targ& Arg(const std::string& key) const {
    int index = run_->ArgList.FindArg(key);
    EXPECT_GE(index, 0) << key;
    return run_->ArgList[static_cast<size_t>(index < 0 ? 0 : index)].arg;
  }
  const ConversionRun& Run() const { return *run_; }
  // The interface text of the routine: from its comment to its declaration.
  std::string Interface() const {
    size_t start = result_.find("{");
    size_t end = result_.find("\r\n\r\n\r\nimplementation");
    return start == std::string::npos ? std::string() : result_.substr(start, end - start);
  }
  // What the run added to the implementation text.
  std::string Implementation() const { return result_.substr(result_.find("\r\nimplementation\r\n") + 18); }

 private:
  std::string path_;
  MemorySourceStore store_;
  RecordingHost host_;
  std::unique_ptr<ConversionRun> run_;
  std::string result_;
};

}  // namespace brimtal::testing
