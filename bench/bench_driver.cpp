// Times two commands alternately over the same tree and reports medians of wall and CPU
// time, their ratio, the median ratio within pairs of runs and the peak memory of the first; then, for trees replicated several
// times, the time per file of the first command.
//
//   bench_driver [--no-sync] [--fresh-from PRISTINE | --repeated] RUNS TOOL BASELINE FOLDER PATTERN...
//   bench_driver --scaling RUNS TOOL FILES FOLDER PATTERN...       (one size of the scaling run)
//   bench_driver --against-no-sync --fresh-from PRISTINE [--tool-option OPTION]... RUNS TOOL FOLDER PATTERN...
//   bench_driver [--tool-option OPTION]... --all-routines RUNS TOOL ONE_PRISTINE ONE_FOLDER EACH_PRISTINE
//                EACH_FOLDER ONE_PATTERN... -- EACH_PATTERN...
//   bench_driver --option-cost --fresh-from PRISTINE [--tool-option OPTION]... [--extra-option OPTION]... RUNS TOOL
//                FOLDER PATTERN...
// --no-sync is passed on to both commands. --fresh-from copies PRISTINE over FOLDER before
// every run of the tool and of the baseline (untimed, flushed), so that each is a first run
// that writes every file, and both start from the same state.
// --repeated times the tool over a tree it has converted already (it then writes nothing)
// against the baseline's plain read (--read-only).
// --against-no-sync times first runs of the tool that flush to the disk against first runs
// with --no-sync, each on a fresh copy, in pairs; then tells how much disk space the rewritten
// files take, which a run needs on top of the tree at its peak (every new text is written
// before any original is replaced). --tool-option passes an option to the tool.
// --all-routines times first runs of the tool with --all-routines over a tree of files that
// hold many routines each against first runs over the same routines one file each, in pairs,
// each on a fresh copy.
// --option-cost times first runs of the tool with the --extra-option options against first runs
// without them, each on a fresh copy, in pairs, and tells what the options cost in CPU time.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Measure {
  double wall = 0, cpu = 0, user = 0;
  long peakKb = 0;
  // Pages of memory touched for the first time: on a virtual machine each can cost as much CPU
  // as thousands of instructions.
  long pageFaults = 0;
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
  m.user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  m.peakKb = usage.ru_maxrss;
  m.pageFaults = usage.ru_minflt + usage.ru_majflt;
  return m;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of folder whose bytes differ from those of the same path under pristine: their
// sizes, and the disk space they take.
void ChangedFilesSize(const std::string& folder, const std::string& pristine, double& bytes, double& allocated) {
  namespace fs = std::filesystem;
  bytes = allocated = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    const std::string original = pristine + "/" + fs::relative(entry.path(), folder).string();
    if (!fs::exists(original) || Bytes(path) == Bytes(original)) continue;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) continue;
    bytes += static_cast<double>(status.st_size);
    allocated += static_cast<double>(status.st_blocks) * 512.0;
  }
}

// First runs that flush against first runs with --no-sync, in pairs, each on a fresh copy.
int AgainstNoSync(int runs, const std::vector<std::string>& toolCommand, const std::string& folder,
                  const std::string& pristine) {
  std::vector<std::string> noSync = toolCommand;
  noSync.insert(noSync.begin() + 1, "--no-sync");
  const std::vector<std::string> restore = {"/bin/sh", "-c", "cp -a \"$0\"/. . && sync", pristine};
  std::vector<double> flushWall, flushCpu, plainWall, plainCpu, pairedWall;
  long flushPeakKb = 0, plainPeakKb = 0;
  for (int i = 0; i < runs; ++i) {
    // Every other pair starts with the run without flushing, so that neither always comes first.
    Measure a, b;
    for (int which = 0; which < 2; ++which) {
      const bool flushing = (which == 0) == (i % 2 == 0);
      RunOnce({"/bin/sh", "-c", "rm -rf ./* ./.[!.]*"}, folder);
      RunOnce(restore, folder);
      (flushing ? a : b) = RunOnce(flushing ? toolCommand : noSync, folder);
    }
    flushWall.push_back(a.wall);
    flushCpu.push_back(a.cpu);
    plainWall.push_back(b.wall);
    plainCpu.push_back(b.cpu);
    pairedWall.push_back(a.wall / b.wall);
    flushPeakKb = std::max(flushPeakKb, a.peakKb);
    plainPeakKb = std::max(plainPeakKb, b.peakKb);
  }
  std::printf("-- first run flushing to the disk against --no-sync (a fresh copy each time)\n");
  std::printf("flushing    wall %7.3f s  cpu %7.3f s   peak memory %.1f MB   (median of %d)\n", Median(flushWall),
              Median(flushCpu), static_cast<double>(flushPeakKb) / 1024.0, runs);
  std::printf("--no-sync   wall %7.3f s  cpu %7.3f s   peak memory %.1f MB\n", Median(plainWall), Median(plainCpu),
              static_cast<double>(plainPeakKb) / 1024.0);
  std::printf("ratio       wall %7.3f    (of the medians)\n", Median(flushWall) / Median(plainWall));
  std::printf("paired      wall %7.3f    (median of the ratios of each pair of runs; target: <= 1.2)\n",
              Median(pairedWall));
  double bytes = 0, allocated = 0;
  ChangedFilesSize(folder, pristine, bytes, allocated);
  std::printf("peak extra disk space: the rewritten files, %.1f MB (%.1f MB of disk blocks)\n", bytes / 1e6,
              allocated / 1e6);
  return 0;
}

// First runs of the tool with --all-routines over a tree whose files hold many routines each,
// against first runs over the same routines one file each, in pairs, each on a fresh copy.
int EveryRoutineAgainstFiles(int runs, const std::vector<std::string>& oneCommand, const std::string& oneFolder,
                             const std::string& onePristine, const std::vector<std::string>& eachCommand,
                             const std::string& eachFolder, const std::string& eachPristine) {
  const auto fresh = [](const std::string& folder, const std::string& pristine) {
    RunOnce({"/bin/sh", "-c", "rm -rf ./* ./.[!.]*"}, folder);
    RunOnce({"/bin/sh", "-c", "cp -a \"$0\"/. . && sync", pristine}, folder);
  };
  std::vector<double> oneWall, oneCpu, eachWall, eachCpu, pairedCpu;
  long onePeakKb = 0, eachPeakKb = 0;
  for (int i = 0; i < runs; ++i) {
    Measure one, each;
    for (int which = 0; which < 2; ++which) {
      // Every other pair starts with the files one by one, so that neither always comes first.
      if ((which == 0) == (i % 2 == 0)) {
        fresh(oneFolder, onePristine);
        one = RunOnce(oneCommand, oneFolder);
      } else {
        fresh(eachFolder, eachPristine);
        each = RunOnce(eachCommand, eachFolder);
      }
    }
    oneWall.push_back(one.wall);
    oneCpu.push_back(one.cpu);
    eachWall.push_back(each.wall);
    eachCpu.push_back(each.cpu);
    pairedCpu.push_back(one.cpu / each.cpu);
    onePeakKb = std::max(onePeakKb, one.peakKb);
    eachPeakKb = std::max(eachPeakKb, each.peakKb);
  }
  std::printf("-- first run with --all-routines over files of many routines, against the same routines one file each\n");
  std::printf("many a file   wall %7.3f s  cpu %7.3f s   peak memory %.1f MB   (median of %d)\n", Median(oneWall),
              Median(oneCpu), static_cast<double>(onePeakKb) / 1024.0, runs);
  std::printf("one a file    wall %7.3f s  cpu %7.3f s   peak memory %.1f MB\n", Median(eachWall), Median(eachCpu),
              static_cast<double>(eachPeakKb) / 1024.0);
  std::printf("ratio         cpu %7.3f     (of the medians)\n", Median(oneCpu) / Median(eachCpu));
  std::printf("paired        cpu %7.3f     (median of the ratios of each pair of runs; target: <= 1.1)\n",
              Median(pairedCpu));
  return 0;
}

// First runs with the extra options against first runs without them, in pairs, each on a fresh
// copy: the CPU time (user and system) that the options add.
int OptionCost(int runs, const std::vector<std::string>& toolCommand, const std::vector<std::string>& extraOptions,
               const std::string& folder, const std::string& pristine) {
  std::vector<std::string> withOptions = toolCommand;
  withOptions.insert(withOptions.begin() + 1, extraOptions.begin(), extraOptions.end());
  const std::vector<std::string> restore = {"/bin/sh", "-c", "cp -a \"$0\"/. . && sync", pristine};
  std::vector<double> withCpu, withUser, withWall, withoutCpu, withoutUser, withoutWall, pairedCpu, withFaults,
      withoutFaults;
  for (int i = 0; i < runs; ++i) {
    // Every other pair starts with the run without the options, so that neither always comes first.
    Measure with, without;
    for (int which = 0; which < 2; ++which) {
      const bool extra = (which == 0) == (i % 2 == 0);
      RunOnce({"/bin/sh", "-c", "rm -rf ./* ./.[!.]*"}, folder);
      RunOnce(restore, folder);
      (extra ? with : without) = RunOnce(extra ? withOptions : toolCommand, folder);
    }
    withCpu.push_back(with.cpu);
    withUser.push_back(with.user);
    withWall.push_back(with.wall);
    withoutCpu.push_back(without.cpu);
    withoutUser.push_back(without.user);
    withoutWall.push_back(without.wall);
    pairedCpu.push_back(with.cpu / without.cpu);
    withFaults.push_back(static_cast<double>(with.pageFaults));
    withoutFaults.push_back(static_cast<double>(without.pageFaults));
  }
  std::string options;
  for (const std::string& option : extraOptions) options += " " + option;
  std::printf("-- first run with%s against the same run without (a fresh copy each time)\n", options.c_str());
  std::printf("with        cpu %7.3f s  (user %7.3f s)  wall %7.3f s   (median of %d)\n", Median(withCpu), Median(withUser),
              Median(withWall), runs);
  std::printf("without     cpu %7.3f s  (user %7.3f s)  wall %7.3f s\n", Median(withoutCpu), Median(withoutUser),
              Median(withoutWall));
  std::printf("ratio       cpu %7.3f    (of the medians)   user %7.3f\n", Median(withCpu) / Median(withoutCpu),
              Median(withUser) / Median(withoutUser));
  std::printf("paired      cpu %7.3f    (median of the ratios of each pair of runs; target: <= 1.3)\n", Median(pairedCpu));
  std::printf("page faults with %.0f, without %.0f (medians)\n", Median(withFaults), Median(withoutFaults));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool scaling = false, noSync = false, repeated = false, againstNoSync = false, optionCost = false;
  std::string pristine;
  std::vector<std::string> toolOptions, extraOptions;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string option = argv[first];
    if (option == "--scaling") {
      scaling = true;
    } else if (option == "--against-no-sync") {
      againstNoSync = true;
    } else if (option == "--option-cost") {
      optionCost = true;
    } else if (option == "--tool-option" && first + 1 < argc) {
      toolOptions.push_back(argv[++first]);
    } else if (option == "--extra-option" && first + 1 < argc) {
      extraOptions.push_back(argv[++first]);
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
  // --all-routines RUNS TOOL ONE_PRISTINE ONE_FOLDER EACH_PRISTINE EACH_FOLDER ONE_PATTERN... -- EACH_PATTERN...
  if (first < argc && std::string(argv[first]) == "--all-routines" && argc >= first + 10) {
    const int runs = std::atoi(argv[first + 1]);
    const std::string tool = argv[first + 2], onePristine = argv[first + 3], oneFolder = argv[first + 4],
                      eachPristine = argv[first + 5], eachFolder = argv[first + 6];
    std::vector<std::string> oneCommand = {tool, "--all-routines", "--quiet", "--output", oneFolder + "/../one.txt"};
    std::vector<std::string> eachCommand = {tool, "--quiet", "--output", eachFolder + "/../each.txt"};
    oneCommand.insert(oneCommand.end(), toolOptions.begin(), toolOptions.end());
    eachCommand.insert(eachCommand.end(), toolOptions.begin(), toolOptions.end());
    bool each = false;
    for (int i = first + 7; i < argc; ++i) {
      if (std::string(argv[i]) == "--") {
        each = true;
        continue;
      }
      (each ? eachCommand : oneCommand).push_back(argv[i]);
    }
    return EveryRoutineAgainstFiles(runs, oneCommand, oneFolder, onePristine, eachCommand, eachFolder, eachPristine);
  }
  if (optionCost && !pristine.empty() && argc >= first + 4) {
    const std::string folder = argv[first + 2];
    std::vector<std::string> command = {argv[first + 1], "--quiet", "--output", folder + "/../result.txt"};
    command.insert(command.end(), toolOptions.begin(), toolOptions.end());
    command.insert(command.end(), argv + first + 3, argv + argc);
    return OptionCost(std::atoi(argv[first]), command, extraOptions, folder, pristine);
  }
  if (againstNoSync && !pristine.empty() && argc >= first + 4) {
    const std::string folder = argv[first + 2];
    std::vector<std::string> command = {argv[first + 1], "--quiet", "--output", folder + "/../result.txt"};
    command.insert(command.end(), toolOptions.begin(), toolOptions.end());
    command.insert(command.end(), argv + first + 3, argv + argc);
    return AgainstNoSync(std::atoi(argv[first]), command, folder, pristine);
  }
  if (argc < first + 5) {
    std::fprintf(stderr, "usage: bench_driver [--no-sync] [--fresh-from PRISTINE | --repeated] RUNS TOOL BASELINE "
                         "FOLDER PATTERN...\n"
                         "       bench_driver --scaling RUNS TOOL FILES FOLDER PATTERN...\n"
                         "       bench_driver --against-no-sync --fresh-from PRISTINE [--tool-option OPTION]... RUNS "
                         "TOOL FOLDER PATTERN...\n"
                         "       bench_driver --option-cost --fresh-from PRISTINE [--tool-option OPTION]... "
                         "[--extra-option OPTION]... RUNS TOOL FOLDER PATTERN...\n");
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
