// Times the program on two boards against `grep -c -F -- ------------------`
// and, when it is installed, `rg -c -F -- ------------------` over the same
// logs, and shows the program's peak memory. One board has four node logs of
// MIB_PER_LOG MiB, the other one log of four times that.
//
//   dayscan_bench [DIR [MIB_PER_LOG [ROUNDS [PROGRAM]]]]
//
// The boards are made below DIR (default /tmp/dayscan-bench) with today's
// date and kept there for the next run on the same day. PROGRAM (default:
// the program built beside the benchmark) may be another build, to compare.
// The program runs with waiting input on a pipe, as under `yes | dayscan
// OUT`, so that every pause ends at once; all write into pipes that are
// read and dropped. Run it under `taskset` to time fewer cores.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log_generator.h"
#include "platform/cores.h"

namespace {

constexpr int kTodayRecords = 1000;

struct ChildRun {
  double seconds = 0;
  double peak_mib = 0;
  int status = -1;
  std::string output;
};

// Runs `argv` in `dir` with `input` waiting on its standard input and its
// output read through a pipe.
ChildRun Run(const std::vector<std::string>& argv,
             const std::string& dir,
             const std::string& input) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  // The pipe holds 64 KiB; what is waiting there is all the program reads.
  std::string waiting = input.substr(0, 32 << 10);
  if (write(in[1], waiting.data(), waiting.size()) != static_cast<ssize_t>(waiting.size())) {
    std::perror("write");
    std::exit(1);
  }
  close(in[1]);

  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]);
    close(out[0]);
    close(out[1]);
    if (chdir(dir.c_str()) != 0)
      _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  ChildRun run;
  char buffer[1 << 16];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0)
      run.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mib = usage.ru_maxrss / 1024.0;  // KiB on this system
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string LogPath(const std::string& dir, int node) {
  char name[32];
  std::snprintf(name, sizeof name, "/ACTIVITY.%03d", node);
  return dir + name;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Makes a board of `logs` logs of `mib` MiB unless it is there already, of
// today and this size; a thousand records of today in all, at the logs' ends.
void MakeBoard(const std::string& dir, int logs, int mib, const dayscan::Date& today) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::perror(dir.c_str());
    std::exit(1);
  }
  std::string made = std::to_string(today.month) + "/" + std::to_string(today.day) + "/" +
                     std::to_string(today.year) + " " + std::to_string(logs) + " x " +
                     std::to_string(mib) + "\n";
  if (ReadText(dir + "/MADE") == made)
    return;
  std::printf("making %d log(s) of %d MiB in %s ...\n", logs, mib, dir.c_str());
  std::fflush(stdout);
  dayscan::LogShape shape;
  shape.bytes = static_cast<std::int64_t>(mib) << 20;
  shape.today_records = kTodayRecords / logs;
  shape.today = today;
  for (int node = 1; node <= logs; ++node) {
    shape.seed = static_cast<std::uint32_t>(node);
    if (!dayscan::WriteNodeLog(LogPath(dir, node), shape)) {
      std::perror(LogPath(dir, node).c_str());
      std::exit(1);
    }
  }
  std::string codes;
  for (int n = 1; n <= 18; ++n)
    codes += "@0" + std::string(1, "123456789ABCDEF0"[n % 16]) + "@\r\n";
  WriteText(dir + "/Dayscan.Dat", codes);
  WriteText(dir + "/DAYSCAN.CFG",
            "bench\r\nboard\r\n" + dir + "\r\n" + std::to_string(logs) + "\r\nYES\r\nYES\r\n");
  WriteText(dir + "/MADE", made);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// What the rounds on one board gave.
struct Figures {
  std::vector<std::vector<double>> times;  // by command, then round
  double peak_mib = 0;
  std::string counted;  // what grep counted
};

// Runs the commands in turn on the board, `rounds` times after a warm-up,
// and prints the medians of their times and of the program's time over
// each other's in the same round.
void Measure(const std::string& title, const std::string& dir, int logs,
             const std::vector<std::vector<std::string>>& commands,
             const std::vector<std::string>& names, int rounds) {
  std::vector<std::vector<std::string>> argvs = commands;
  for (std::size_t n = 1; n < argvs.size(); ++n) {
    for (int node = 1; node <= logs; ++node)
      argvs[n].push_back(LogPath(dir, node));
  }
  std::string keys;
  for (int n = 0; n < 16 << 10; ++n)
    keys += "y\n";
  Figures figures;
  figures.times.resize(argvs.size());
  // The warm-up brings the logs into the page cache for all.
  for (std::size_t n = 0; n < argvs.size(); ++n) {
    ChildRun warm = Run(argvs[n], dir, n == 0 ? keys : "");
    if (n == 0)
      figures.peak_mib = warm.peak_mib;
    if (n == 1)
      figures.counted = warm.output;
  }
  std::printf("\n%s\n", title.c_str());
  for (int round = 1; round <= rounds; ++round) {
    std::printf("round %d:", round);
    for (std::size_t n = 0; n < argvs.size(); ++n) {
      ChildRun run = Run(argvs[n], dir, n == 0 ? keys : "");
      if (run.status != 0) {
        std::fprintf(stderr, "exit status %d (%s)\n", run.status, names[n].c_str());
        std::exit(1);
      }
      figures.times[n].push_back(run.seconds);
      if (n == 0)
        figures.peak_mib = std::max(figures.peak_mib, run.peak_mib);
      std::printf(" %s %.3f s", names[n].c_str(), run.seconds);
    }
    std::printf("\n");
  }
  double total_mib = 0;
  for (int node = 1; node <= logs; ++node)
    total_mib += static_cast<double>(ReadText(LogPath(dir, node)).size()) / (1 << 20);
  std::string bulletin = ReadText(dir + "/OUT.BBS");
  std::printf("logs: %d of %.1f MiB, %.1f MiB in all; separator lines (grep):\n%s", logs,
              total_mib / logs, total_mib, figures.counted.c_str());
  std::printf("bulletin: %zu bytes, %ld lines\n", bulletin.size(),
              static_cast<long>(std::count(bulletin.begin(), bulletin.end(), '\n')));
  std::printf("median:");
  for (std::size_t n = 0; n < argvs.size(); ++n)
    std::printf(" %s %.3f s", names[n].c_str(), Median(figures.times[n]));
  std::printf("\n");
  for (std::size_t n = 1; n < argvs.size(); ++n) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
      ratios.push_back(figures.times[0][round] / figures.times[n][round]);
    std::printf("median ratio (program / %s): %.3f (target at most 1.0)\n", names[n].c_str(),
                Median(ratios));
  }
  std::printf("throughput: %.0f MiB/s\n", total_mib / Median(figures.times[0]));
  std::printf("peak resident memory: %.1f MiB (target at most 16)\n", figures.peak_mib);
}

bool Installed(const std::string& command) {
  return Run({command, "--version"}, "/", "").status == 0;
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
  const dayscan::Date today = dayscan::LocalDate();
  MakeBoard(dir + "/four", 4, mib, today);
  MakeBoard(dir + "/one", 1, 4 * mib, today);

  std::vector<std::vector<std::string>> commands = {
      {program, "OUT"}, {"grep", "-c", "-F", "--", "------------------"}};
  std::vector<std::string> names = {"program", "grep"};
  if (Installed("rg")) {
    commands.push_back({"rg", "-c", "-F", "--", "------------------"});
    names.push_back("rg");
  } else {
    std::printf("rg is not installed: the program is timed against grep alone\n");
  }
  std::printf("program: %s; cores usable: %d\n", program.c_str(), dayscan::UsableCores());
  Measure("four logs of " + std::to_string(mib) + " MiB", dir + "/four", 4, commands, names,
          rounds);
  Measure("one log of " + std::to_string(4 * mib) + " MiB", dir + "/one", 1, commands, names,
          rounds);
  return 0;
}
