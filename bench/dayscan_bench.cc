// Times the program on a board of four large node logs against
// `grep -c -F -- ------------------` over the same logs, and shows the
// program's peak memory.
//
//   dayscan_bench [DIR [MIB_PER_LOG [ROUNDS]]]
//
// The logs are made in DIR (default /tmp/dayscan-bench) with today's date
// and kept there for the next run on the same day. The program runs with
// waiting input on a pipe, as under `yes | dayscan OUT`, so that every pause
// ends at once; both programs write into pipes that are read and dropped.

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

namespace {

constexpr int kNodes = 4;
constexpr int kTodayRecordsPerLog = 250;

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

// Makes the board unless the logs of today and this size are there already.
void MakeBoard(const std::string& dir, int mib, const dayscan::Date& today) {
  std::string made = std::to_string(today.month) + "/" + std::to_string(today.day) + "/" +
                     std::to_string(today.year) + " " + std::to_string(mib) + "\n";
  if (ReadText(dir + "/MADE") == made)
    return;
  std::printf("making %d logs of %d MiB in %s ...\n", kNodes, mib, dir.c_str());
  std::fflush(stdout);
  dayscan::LogShape shape;
  shape.bytes = static_cast<std::int64_t>(mib) << 20;
  shape.today_records = kTodayRecordsPerLog;
  shape.today = today;
  for (int node = 1; node <= kNodes; ++node) {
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
            "bench\r\nboard\r\n" + dir + "\r\n" + std::to_string(kNodes) + "\r\nYES\r\nYES\r\n");
  WriteText(dir + "/MADE", made);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp/dayscan-bench";
  int mib = argc > 2 ? std::atoi(argv[2]) : 128;
  int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::perror(dir.c_str());
    return 1;
  }
  MakeBoard(dir, mib, dayscan::LocalDate());

  std::vector<std::string> program = {DAYSCAN_EXE, "OUT"};
  std::vector<std::string> grep = {"grep", "-c", "-F", "--", "------------------"};
  for (int node = 1; node <= kNodes; ++node)
    grep.push_back(LogPath(dir, node));
  std::string keys;
  for (int n = 0; n < 16 << 10; ++n)
    keys += "y\n";

  // The warm-up brings the logs into the page cache for both.
  ChildRun first = Run(program, dir, keys);
  ChildRun counted = Run(grep, dir, "");
  std::vector<double> program_times, grep_times, ratios;
  double peak_mib = first.peak_mib;
  for (int round = 1; round <= rounds; ++round) {
    ChildRun scan = Run(program, dir, keys);
    ChildRun search = Run(grep, dir, "");
    if (scan.status != 0 || search.status != 0) {
      std::fprintf(stderr, "exit status %d (program), %d (grep)\n", scan.status, search.status);
      return 1;
    }
    program_times.push_back(scan.seconds);
    grep_times.push_back(search.seconds);
    ratios.push_back(scan.seconds / search.seconds);
    peak_mib = std::max(peak_mib, scan.peak_mib);
    std::printf("round %d: program %.3f s, grep %.3f s, ratio %.3f\n", round, scan.seconds,
                search.seconds, scan.seconds / search.seconds);
  }

  double total_mib = 0;
  for (int node = 1; node <= kNodes; ++node)
    total_mib += static_cast<double>(ReadText(LogPath(dir, node)).size()) / (1 << 20);
  std::string bulletin = ReadText(dir + "/OUT.BBS");
  std::printf("logs: %d of %.1f MiB, %.1f MiB in all; separator lines per log (grep):\n%s", kNodes,
              total_mib / kNodes, total_mib, counted.output.c_str());
  std::printf("bulletin: %zu bytes, %ld lines\n", bulletin.size(),
              static_cast<long>(std::count(bulletin.begin(), bulletin.end(), '\n')));
  std::printf("median: program %.3f s, grep %.3f s\n", Median(program_times), Median(grep_times));
  std::printf("median ratio (program / grep): %.3f (target at most 1.0)\n", Median(ratios));
  std::printf("throughput: %.0f MiB/s\n", total_mib / Median(program_times));
  std::printf("peak resident memory: %.1f MiB (target at most 16)\n", peak_mib);
  return 0;
}
