// Times two commands alternately over the same tree and reports medians of wall and CPU
// time, their ratio, the median ratio within pairs of runs and the peak memory of the first; then, for trees replicated several
// times, the time per file of the first command.
//
//   bench_driver [--no-sync] [--fresh-from PRISTINE | --repeated] RUNS TOOL BASELINE FOLDER PATTERN...
//   bench_driver --scaling RUNS TOOL FILES FOLDER PATTERN...       (one size of the scaling run)
// --no-sync is passed on to both commands. --fresh-from copies PRISTINE over FOLDER before
// every run of the tool and of the baseline (untimed, flushed), so that each is a first run
// that writes every file, and both start from the same state.
// --repeated times the tool over a tree it has converted already (it then writes nothing)
// against the baseline's plain read (--read-only).
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Measure {
  double wall = 0, cpu = 0;
  long peakKb = 0;
};

Measure RunOnce(const std::vector<std::string>& command, const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    std::vector<char*> argv;
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "%s failed (status %d)\n", command[0].c_str(), status);
    std::exit(1);
  }
  Measure m;
  m.wall = std::chrono::duration<double>(end - start).count();
  m.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.peakKb = usage.ru_maxrss;
  return m;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bool scaling = false, noSync = false, repeated = false;
  std::string pristine;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string option = argv[first];
    if (option == "--scaling") {
      scaling = true;
    } else if (option == "--no-sync") {
      noSync = true;
    } else if (option == "--repeated") {
      repeated = true;
    } else if (option == "--fresh-from" && first + 1 < argc) {
      pristine = argv[++first];
    } else {
      break;
    }
  }
  if (argc < first + 5) {
    std::fprintf(stderr, "usage: bench_driver [--no-sync] [--fresh-from PRISTINE | --repeated] RUNS TOOL BASELINE "
                         "FOLDER PATTERN...\n"
                         "       bench_driver --scaling RUNS TOOL FILES FOLDER PATTERN...\n");
    return 2;
  }
  const int runs = std::atoi(argv[first]);
  const std::string tool = argv[first + 1];
  const std::string other = argv[first + 2];
  const std::string folder = argv[first + 3];
  std::vector<std::string> patterns(argv + first + 4, argv + argc);
  std::vector<std::string> toolCommand = {tool, "--quiet", "--output", folder + "/result.txt"};
  if (noSync) toolCommand.push_back("--no-sync");
  toolCommand.insert(toolCommand.end(), patterns.begin(), patterns.end());
  // The copy's own writes are flushed first, so that they are not timed with the tool's.
  const std::vector<std::string> restore = {"/bin/sh", "-c", "cp -a \"$0\"/. . && sync", pristine};

  if (scaling) {
    const double files = std::atof(other.c_str());
    RunOnce(toolCommand, folder);  // the first run adds the blocks; measure the steady state
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
      Measure m = RunOnce(toolCommand, folder);
      wall.push_back(m.wall);
      cpu.push_back(m.cpu);
    }
    std::printf("%8.0f files  wall %7.3f s  cpu %7.3f s  per file: wall %6.1f us  cpu %6.1f us\n", files,
                Median(wall), Median(cpu), Median(wall) / files * 1e6, Median(cpu) / files * 1e6);
    return 0;
  }

  std::vector<std::string> baselineCommand = {other};
  if (noSync) baselineCommand.push_back("--no-sync");
  if (repeated) baselineCommand.push_back("--read-only");
  baselineCommand.insert(baselineCommand.end(), patterns.begin(), patterns.end());
  RunOnce(toolCommand, folder);
  RunOnce(baselineCommand, folder);
  std::vector<double> toolWall, toolCpu, baseWall, baseCpu, pairedCpu;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    // Both start from the same state: a fresh copy, flushed, before each of them.
    if (!pristine.empty()) RunOnce(restore, folder);
    Measure a = RunOnce(toolCommand, folder);
    if (!pristine.empty()) RunOnce(restore, folder);
    Measure b = RunOnce(baselineCommand, folder);
    toolWall.push_back(a.wall);
    toolCpu.push_back(a.cpu);
    baseWall.push_back(b.wall);
    baseCpu.push_back(b.cpu);
    pairedCpu.push_back(a.cpu / b.cpu);
    peakKb = std::max(peakKb, a.peakKb);
  }
  if (!pristine.empty()) std::printf("-- first run: every file gets its block (a fresh copy each time)\n");
  if (repeated) std::printf("-- repeated run over a converted tree, against a plain read of the same files\n");
  if (noSync) std::printf("-- without flushing to the disk (--no-sync)\n");
  std::printf("brimtal   wall %7.3f s  cpu %7.3f s   (median of %d)\n", Median(toolWall), Median(toolCpu), runs);
  std::printf("%s  wall %7.3f s  cpu %7.3f s\n", repeated ? "read    " : "baseline", Median(baseWall),
              Median(baseCpu));
  std::printf("ratio     wall %7.3f    cpu %7.3f     %s\n", Median(toolWall) / Median(baseWall),
              Median(toolCpu) / Median(baseCpu), repeated ? "(floor: the plain read)" : "(target: cpu <= 1.2)");
  // The disk's own pace wanders from minute to minute: a ratio within each pair of runs, made
  // one right after the other, wanders less than the ratio of the medians.
  std::printf("paired    cpu %7.3f     (median of the ratios of each pair of runs)\n", Median(pairedCpu));
  std::printf("peak memory of brimtal: %.1f MB (target: < 50 MB)\n", static_cast<double>(peakKb) / 1024.0);
  return 0;
}
