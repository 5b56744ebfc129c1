// Any source text, converted in memory as fixed or as free form, one routine or every routine:
// no crash, the rewritten file is the text less its earlier blocks with the new blocks put in,
// a second run over the result changes nothing, and the API unit (its length checks and its
// look at XERBLA's record too) is the same whether a quick look at the routine's lines spares
// it the reading of its statements or not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/conversion_run.h"
#include "converter/export_block.h"
#include "converter/pascal/pascal_api_unit.h"
#include "helpers/memory_source_store.h"
#include "support/text_utils.h"

namespace {

// The file is named after the routine its header names, so that headers get past the name check.
std::string FileNameFor(const std::string& text, const std::string& extension) {
  const std::string upper = brimtal::UpperCase(std::string_view(text).substr(0, 4096));
  for (const char* keyword : {"SUBROUTINE", "FUNCTION"}) {
    size_t at = upper.find(keyword);
    if (at == std::string::npos) continue;
    at += std::string(keyword).size();
    while (at < upper.size() && upper[at] == ' ') ++at;
    size_t end = at;
    while (end < upper.size() && ((upper[end] >= 'A' && upper[end] <= 'Z') || (upper[end] >= '0' && upper[end] <= '9') || upper[end] == '_'))
      ++end;
    if (end > at) return text.substr(at, end - at) + extension;
  }
  return "dgemm" + extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool freeForm = size > 1 && (data[size - 2] & 1);
  const std::string path = "src/" + FileNameFor(text, freeForm ? ".f90" : ".f");
  brimtal::testing::MemorySourceStore store;
  brimtal::testing::RecordingHost host;
  store.files[path] = text;
  brimtal::RunOptions options;
  options.target = (size > 0 && (data[size - 1] & 1)) ? brimtal::OutputTarget::Gnu : brimtal::OutputTarget::Default;
  options.acceptPrefixes = size > 0 && (data[size - 1] & 2);
  options.allRoutines = size > 0 && (data[size - 1] & 4);
  brimtal::ConversionRun run(store, host, options);

  const std::string first = run.RunToText("src/*.f");
  const std::string rewritten = store.files[path];
  const brimtal::SourceForm form = freeForm ? brimtal::SourceForm::Free : brimtal::SourceForm::Fixed;
  if (options.allRoutines) {
    // Every routine its block: taking the blocks out gives the text less its blocks back.
    std::string expected, back;
    for (std::string_view piece : brimtal::WithoutExportBlocks(text, form, true)) expected.append(piece);
    for (std::string_view piece : brimtal::WithoutExportBlocks(rewritten, form, true)) back.append(piece);
    if (store.rewrites > 0 ? back != expected : rewritten != text) __builtin_trap();
  } else if (store.rewrites > 0) {
    std::string expected;
    for (std::string_view piece : brimtal::WithoutExportBlocks(text, form)) expected.append(piece);
    if (rewritten.size() < expected.size() || rewritten.compare(rewritten.size() - expected.size(), expected.size(), expected) != 0)
      __builtin_trap();
    const std::string_view start = brimtal::BlockStart(form);
    if (rewritten.compare(0, start.size(), start) != 0) __builtin_trap();
  } else if (rewritten != text) {
    __builtin_trap();
  }

  const std::string second = run.RunToText("src/*.f");
  if (second != first || store.files[path] != rewritten) __builtin_trap();

  std::string apiUnits[2];
  for (const bool readEveryStatement : {false, true}) {
    brimtal::testing::MemorySourceStore apiStore;
    apiStore.files[path] = text;
    brimtal::RunOptions apiOptions = options;
    apiOptions.readEveryStatement = readEveryStatement;
    brimtal::ConversionRun apiRun(apiStore, host, apiOptions);
    apiRun.RunToText("src/*.f");
    const brimtal::UnitParts parts = apiRun.PartsForUnit();
    // With the XERBLA that returns or not, as the input's third byte from the end says.
    const bool returningXerbla = size > 2 && (data[size - 3] & 1);
    apiUnits[readEveryStatement] =
        brimtal::BuildPascalApiUnit(parts, brimtal::BuildPascalUnit(parts), "lapack", returningXerbla).unit.AfterHeading();
  }
  if (apiUnits[0] != apiUnits[1]) __builtin_trap();
  return 0;
}
