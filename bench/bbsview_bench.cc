// Times the viewer's starts and its plain output beside the programs they
// should match: `bbsview --version` beside `true`, a normal bulletin shown
// on a pipe and its web page beside `cat` of it, and a big bulletin shown on
// a pipe beside `iconv -f CP437 -t UTF-8` of the same file, as a ratio.
// Every command is timed from its fork to its reap, its output read from a
// pipe and dropped, its peak resident memory from wait4; the commands are
// taken in turn in each round, and the medians of the rounds printed.
//
//   bbsview_bench [DIR [BIG_MIB [ROUNDS [VIEWER]]]]
//
// The big bulletin (default 200 MiB) is the worked example's bulletin over
// and over; it is made in DIR (default /tmp/bbsview-bench) and kept there.
// The starts are timed in ten times as many rounds as the big output
// (default 7), since each takes a millisecond or so. VIEWER (default: the
// viewer built beside the benchmark) may be another build.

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
#include <utility>
#include <vector>

namespace {

struct Spawned {
  double ms = 0;
  double cpu_ms = 0;  // user and system time
  double peak_mib = 0;
};

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// Runs `argv` with standard input from /dev/null and standard output into
// a pipe that is read and dropped; exits the benchmark unless it succeeds.
// A fork rather than a spawn that shares this process's memory: the peak
// that wait4 gives counts what the child held before its exec, and a forked
// child holds only the pages of this one's own data.
Spawned SpawnAndReap(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0)
    Fail("pipe");
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0)
    Fail("fork");
  if (child == 0) {
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  static char buffer[1 << 16];
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child)
    Fail("wait4");
  Spawned spawned;
  spawned.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  spawned.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  spawned.peak_mib = usage.ru_maxrss / 1024.0;  // KiB on Linux
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: exit status %d\n", argv[0].c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::exit(1);
  }
  return spawned;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A command and what its rounds gave.
struct Timed {
  Timed(std::string named, std::vector<std::string> command)
      : name(std::move(named)), argv(std::move(command)) {}
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> ms;
  std::vector<double> cpu_ms;
  double peak_mib = 0;
};

// Times the commands in turn, `rounds` times after a round that warms the
// page cache and the loader's.
void TimeInTurn(std::vector<Timed>& commands, int rounds) {
  for (int round = 0; round <= rounds; ++round) {
    for (Timed& command : commands) {
      Spawned spawned = SpawnAndReap(command.argv);
      if (round == 0)
        continue;
      command.ms.push_back(spawned.ms);
      command.cpu_ms.push_back(spawned.cpu_ms);
      command.peak_mib = std::max(command.peak_mib, spawned.peak_mib);
    }
  }
}

// Makes the big bulletin of `mib` MiB from `bulletin` unless it is there.
std::string MakeBigBulletin(const std::string& dir, const std::string& bulletin, int mib) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
    Fail(dir);
  std::string path = dir + "/BIG.BBS";
  const std::size_t size = static_cast<std::size_t>(mib) << 20;
  struct stat about {};
  if (stat(path.c_str(), &about) == 0 && static_cast<std::size_t>(about.st_size) == size)
    return path;
  // Its end of text (byte 26) would end the big one at the first copy.
  std::string copy = bulletin.substr(0, bulletin.find('\x1a'));
  std::string text;
  text.reserve(size + copy.size());
  while (text.size() < size)
    text += copy;
  text.resize(size);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp/bbsview-bench";
  int mib = argc > 2 ? std::atoi(argv[2]) : 200;
  int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
  const std::string viewer = argc > 4 ? argv[4] : BBSVIEW_EXE;
  const std::string normal =
      std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/worked_example.bbs";
  std::string big = MakeBigBulletin(dir, ReadText(normal), mib);

  std::vector<Timed> starts = {
      {"true", {"true"}},
      {"bbsview --version", {viewer, "--version"}},
      {"cat BULLETIN", {"cat", normal}},
      {"bbsview BULLETIN", {viewer, normal}},
      {"bbsview --html BULLETIN", {viewer, "--html", normal}},
  };
  TimeInTurn(starts, 10 * rounds);
  std::printf("viewer: %s\nBULLETIN: %s (%zu bytes)\n\n", viewer.c_str(), normal.c_str(),
              ReadText(normal).size());
  std::printf("%-26s %10s %10s %14s\n", "fork to reap", "median ms", "cpu ms", "peak RSS MiB");
  for (const Timed& command : starts)
    std::printf("%-26s %10.2f %10.2f %14.1f\n", command.name.c_str(), Median(command.ms),
                Median(command.cpu_ms), command.peak_mib);
  std::printf("(target for bbsview: at most 2 ms and 4 MiB)\n\n");

  std::vector<Timed> output = {
      {"iconv -f CP437 -t UTF-8", {"iconv", "-f", "CP437", "-t", "UTF-8", big}},
      {"bbsview", {viewer, big}},
  };
  TimeInTurn(output, rounds);
  std::vector<double> ratios;
  std::vector<double> cpu_ratios;
  for (int round = 0; round < rounds; ++round) {
    ratios.push_back(output[1].ms[round] / output[0].ms[round]);
    cpu_ratios.push_back(output[1].cpu_ms[round] / output[0].cpu_ms[round]);
  }
  std::printf("%-26s %10s %10s %14s\n", (std::to_string(mib) + " MiB on a pipe").c_str(),
              "median ms", "cpu ms", "peak RSS MiB");
  for (const Timed& command : output)
    std::printf("%-26s %10.1f %10.1f %14.1f\n", command.name.c_str(), Median(command.ms),
                Median(command.cpu_ms), command.peak_mib);
  std::printf("median ratio bbsview / iconv: %.2f (target at most 1.5); of cpu time: %.2f\n",
              Median(ratios), Median(cpu_ratios));
  return 0;
}
