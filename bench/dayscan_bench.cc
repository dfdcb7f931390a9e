// Times the program on two boards against `grep -c -F -- ------------------`
// and, when it is installed, `rg -c -F -- ------------------` over the same
// logs, and shows the program's peak memory. One board has four node logs of
// MIB_PER_LOG MiB, the other one log of four times that.
//
//   dayscan_bench [DIR [MIB_PER_LOG [ROUNDS [PROGRAM [OTHER]]]]]
//
// The boards are made below DIR (default /tmp/dayscan-bench) with today's
// date and kept there for the next run on the same day. PROGRAM (default:
// the program built beside the benchmark) may be another build; OTHER, a
// build to compare it with, is timed in the same rounds, and its bulletin
// compared with the program's.
// The program runs with waiting input on a pipe, as under `yes | dayscan
// OUT`, so that every pause ends at once; all write into pipes that are
// read and dropped. Run it under `taskset` to time fewer cores.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_run.h"
#include "example/log_generator.h"
#include "platform/system/cores.h"
#include "platform/system/date.h"

namespace {

constexpr int kTodayRecords = 1000;

using bench::ChildRun;
using bench::LogPath;
using bench::Median;
using bench::ReadText;
using bench::Run;

// Makes a board of `logs` logs of `mib` MiB unless it is there already, of
// today and this size; a thousand records of today in all, at the logs' ends.
void MakeBoard(const std::string& dir, int logs, int mib, const dayscan::Date& today) {
  dayscan::LogShape shape;
  shape.bytes = static_cast<std::int64_t>(mib) << 20;
  shape.today_records = kTodayRecords / logs;
  shape.today = today;
  bench::MakeBoard(dir, logs, shape,
                   std::to_string(logs) + " log(s) of " + std::to_string(mib) + " MiB");
}

// A command timed on a board: a build of the program, run in the board's
// directory, or a search given the board's logs as arguments.
struct Command {
  std::string name;
  std::vector<std::string> argv;
  bool searches_logs = false;
};

// What the rounds on one board gave.
struct Figures {
  std::vector<std::vector<double>> times;  // by command, then round
  std::vector<double> peak_mib;            // by command
  std::string counted;                     // what the first search counted
};

std::vector<std::string> Argv(const Command& command, const std::string& dir, int logs) {
  std::vector<std::string> argv = command.argv;
  if (command.searches_logs) {
    for (int node = 1; node <= logs; ++node)
      argv.push_back(LogPath(dir, node));
  }
  return argv;
}

// Runs the commands in turn on the board, `rounds` times after a warm-up
// round that brings the logs into the page cache for all.
Figures TimeRounds(const std::string& dir, int logs, const std::vector<Command>& commands,
                   int rounds) {
  const std::string keys = bench::Keys();
  Figures figures;
  figures.times.resize(commands.size());
  figures.peak_mib.resize(commands.size());
  for (int round = 0; round <= rounds; ++round) {
    if (round > 0)
      std::printf("round %d:", round);
    for (std::size_t n = 0; n < commands.size(); ++n) {
      const Command& command = commands[n];
      ChildRun run = Run(Argv(command, dir, logs), dir, command.searches_logs ? "" : keys);
      if (run.status != 0) {
        std::fprintf(stderr, "exit status %d (%s)\n", run.status, command.name.c_str());
        std::exit(1);
      }
      figures.peak_mib[n] = std::max(figures.peak_mib[n], run.peak_mib);
      if (round == 0) {
        if (command.searches_logs && figures.counted.empty())
          figures.counted = run.output;
        continue;
      }
      figures.times[n].push_back(run.seconds);
      std::printf(" %s %.3f s", command.name.c_str(), run.seconds);
    }
    if (round > 0)
      std::printf("\n");
  }
  return figures;
}

// Prints the medians of the times, of the program's time over each other's
// in the same round, and each build's throughput and peak memory.
void Report(const std::string& dir, int logs, const std::vector<Command>& commands,
            const Figures& figures) {
  double total_mib = 0;
  for (int node = 1; node <= logs; ++node)
    total_mib += static_cast<double>(ReadText(LogPath(dir, node)).size()) / (1 << 20);
  std::string bulletin = ReadText(dir + "/" + commands[0].argv[1] + ".BBS");
  std::printf("logs: %d of %.1f MiB, %.1f MiB in all; separator lines (grep):\n%s", logs,
              total_mib / logs, total_mib, figures.counted.c_str());
  std::printf("bulletin: %zu bytes, %ld lines\n", bulletin.size(),
              static_cast<long>(std::count(bulletin.begin(), bulletin.end(), '\n')));
  for (std::size_t n = 1; n < commands.size(); ++n) {
    if (!commands[n].searches_logs)
      std::printf("bulletin of %s: %s\n", commands[n].name.c_str(),
                  ReadText(dir + "/" + commands[n].argv[1] + ".BBS") == bulletin ? "the same"
                                                                                 : "DIFFERENT");
  }
  std::printf("median:");
  for (std::size_t n = 0; n < commands.size(); ++n)
    std::printf(" %s %.3f s", commands[n].name.c_str(), Median(figures.times[n]));
  std::printf("\n");
  for (std::size_t n = 1; n < commands.size(); ++n) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < figures.times[0].size(); ++round)
      ratios.push_back(figures.times[0][round] / figures.times[n][round]);
    std::printf("median ratio (program / %s): %.3f%s\n", commands[n].name.c_str(), Median(ratios),
                commands[n].searches_logs ? " (target at most 1.0)" : "");
  }
  for (std::size_t n = 0; n < commands.size(); ++n) {
    if (commands[n].searches_logs)
      continue;
    std::printf("%s: throughput %.0f MiB/s, peak resident memory %.1f MiB (target at most 16)\n",
                commands[n].name.c_str(), total_mib / Median(figures.times[n]),
                figures.peak_mib[n]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp/dayscan-bench";
  int mib = argc > 2 ? std::atoi(argv[2]) : 128;
  int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  std::string program = argc > 4 ? argv[4] : DAYSCAN_EXE;
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::perror(dir.c_str());
    return 1;
  }
  const struct {
    std::string dir;
    int logs;
    int mib;  // per log
    std::string title;
  } boards[] = {{dir + "/four", 4, mib, "four logs of " + std::to_string(mib) + " MiB"},
                {dir + "/one", 1, 4 * mib, "one log of " + std::to_string(4 * mib) + " MiB"}};
  const dayscan::Date today = dayscan::LocalDate();
  for (const auto& board : boards)
    MakeBoard(board.dir, board.logs, board.mib, today);

  std::vector<Command> commands = {{"program", {program, "OUT"}}};
  if (argc > 5)
    commands.push_back({"other", {argv[5], "OTHER"}});
  commands.push_back({"grep", {"grep", "-c", "-F", "--", "------------------"}, true});
  if (bench::Installed("rg"))
    commands.push_back({"rg", {"rg", "-c", "-F", "--", "------------------"}, true});
  else
    std::printf("rg is not installed: the program is timed against grep alone\n");
  std::printf("program: %s%s%s; cores usable: %d\n", program.c_str(), argc > 5 ? "; other: " : "",
              argc > 5 ? argv[5] : "", dayscan::UsableCores());
  for (const auto& board : boards) {
    std::printf("\n%s\n", board.title.c_str());
    Report(board.dir, board.logs, commands, TimeRounds(board.dir, board.logs, commands, rounds));
  }
  return 0;
}
