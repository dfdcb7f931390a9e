// Times the scan on each shape of log beside `rg -c -F STAMP` and a reader
// that only reads the same logs with `pread` (pread_reader, the machine's
// limit) with as many threads as the scan uses, on all the cores the
// benchmark may use and then on two of them. Each command is timed from its
// spawn to its reap, the commands taken in turn, the median of the rounds
// shown with the medians of each round's ratios.
//
//   scan_shapes_bench [DIR [ROUNDS [PROGRAM]]]
//
// The boards are made below DIR (default /tmp/dayscan-shapes) with today's
// date and kept there for the next run on the same day. Each record is a
// separator line, a header line whose stamp holds two "/", 2 to 10 lines
// of what the caller did and a closing line: about 330 bytes.
//
// Also shown: the program's peak resident memory, the cost of one listed
// caller ((all of today - none of today) / callers, on logs of one size)
// and the fixed cost of a run (a log of a few records).

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_run.h"
#include "example/log_generator.h"
#include "platform/system/cores.h"
#include "platform/system/date.h"
#include "scan/log_search.h"

namespace {

using bench::Median;

constexpr std::int64_t kMiB = 1 << 20;

struct Shape {
  std::string name;  // of its directory
  std::string title;
  int logs;
  std::int64_t bytes;          // a log's
  std::int64_t today_records;  // a log's
  bool spread = false;
};

// Every record of today: the log holds nothing else.
constexpr std::int64_t AllToday(std::int64_t bytes) {
  return bytes / 330;
}

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"four", "4 logs of 128 MiB, 500 of today at the end of each", 4, 128 * kMiB, 500},
      {"spread", "1 log of 512 MiB, 2,000 of today spread through it", 1, 512 * kMiB, 2000, true},
      {"all", "32 MiB, every record of today", 1, 32 * kMiB, AllToday(32 * kMiB)},
      {"none", "32 MiB, none of today", 1, 32 * kMiB, 0},
      {"tiny", "a log of 10 records (the fixed cost)", 1, 3300, 5},
  };
  return shapes;
}

struct Timed {
  std::vector<double> program, rg, reader;  // by round
  double peak_mib = 0;
};

std::vector<std::string> WithLogs(std::vector<std::string> argv, const std::string& dir, int logs) {
  for (int node = 1; node <= logs; ++node)
    argv.push_back(bench::LogPath(dir, node));
  return argv;
}

// rg ends with status 1 when it finds nothing: in the log of no record of
// today.
double TimeOne(const std::vector<std::string>& argv, const std::string& dir,
               const std::string& input, double* peak_mib = nullptr) {
  bench::ChildRun run = bench::Run(argv, dir, input);
  if (run.status != 0 && !(run.status == 1 && argv[0] == "rg")) {
    std::fprintf(stderr, "%s: exit status %d\n", argv[0].c_str(), run.status);
    std::exit(1);
  }
  if (peak_mib)
    *peak_mib = std::max(*peak_mib, run.peak_mib);
  return run.seconds;
}

// A warm-up round brings the logs into the page cache, then `rounds` rounds
// of the three commands in turn.
Timed TimeShape(const Shape& shape, const std::string& dir, int rounds, const std::string& program,
                const std::string& stamp, bool rg, int threads) {
  const std::string keys = bench::Keys();
  const std::vector<std::string> rg_argv =
      WithLogs({"rg", "-c", "-F", "--", stamp}, dir, shape.logs);
  const std::vector<std::string> reader_argv =
      WithLogs({PREAD_READER_EXE, std::to_string(threads)}, dir, shape.logs);
  Timed timed;
  for (int round = 0; round <= rounds; ++round) {
    double peak = 0;
    double program_s = TimeOne({program, "OUT"}, dir, keys, &peak);
    double rg_s = rg ? TimeOne(rg_argv, dir, "") : 0;
    double reader_s = TimeOne(reader_argv, dir, "");
    if (round == 0)
      continue;
    timed.program.push_back(program_s);
    timed.rg.push_back(rg_s);
    timed.reader.push_back(reader_s);
    timed.peak_mib = std::max(timed.peak_mib, peak);
  }
  return timed;
}

std::vector<double> Ratios(const std::vector<double>& over, const std::vector<double>& under) {
  std::vector<double> ratios;
  for (std::size_t n = 0; n < over.size(); ++n)
    ratios.push_back(under[n] > 0 ? over[n] / under[n] : 0);
  return ratios;
}

void PrintRow(const Shape& shape, const Timed& timed, bool rg) {
  const double mib = static_cast<double>(shape.logs * shape.bytes) / kMiB;
  const double program = Median(timed.program);
  char rg_ms[32] = "-";
  char ratio[32] = "-";
  if (rg) {
    std::snprintf(rg_ms, sizeof rg_ms, "%.2f ms", Median(timed.rg) * 1e3);
    std::snprintf(ratio, sizeof ratio, "%.2f", Median(Ratios(timed.program, timed.rg)));
  }
  std::printf("| %s | %.2f ms | %s | %.2f ms | %s | %.2f | %.1f MiB |\n", shape.title.c_str(),
              program * 1e3, rg_ms, Median(timed.reader) * 1e3, ratio,
              Median(Ratios(timed.reader, timed.program)), timed.peak_mib);
  std::printf("|   (%.0f MiB: the program %.1f GiB/s, the reader %.1f GiB/s) |\n", mib,
              mib / 1024 / program, mib / 1024 / Median(timed.reader));
  std::fflush(stdout);
}

void TimeAllShapes(const std::string& root, int rounds, const std::string& program,
                   const std::string& stamp, bool rg) {
  // As many as the scan picks on these cores.
  const int threads = dayscan::MachineSearchShape().threads;
  std::printf("\n%d cores usable, the scan and the reader on %d threads\n", dayscan::UsableCores(),
              threads);
  std::printf(
      "| shape | program | rg | pread reader | program / rg | share of the reader's "
      "throughput | peak RSS |\n|---|---|---|---|---|---|---|\n");
  double all = 0, none = 0;
  for (const Shape& shape : Shapes()) {
    Timed timed = TimeShape(shape, root + "/" + shape.name, rounds, program, stamp, rg, threads);
    PrintRow(shape, timed, rg);
    if (shape.name == "all")
      all = Median(timed.program);
    if (shape.name == "none")
      none = Median(timed.program);
  }
  std::printf("a listed caller: %.3f us ((all - none) / %lld callers)\n",
              (all - none) / static_cast<double>(AllToday(32 * kMiB)) * 1e6,
              static_cast<long long>(AllToday(32 * kMiB)));
}

// Keeps the benchmark and what it runs on the first two of its cores.
bool OnTwoCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0)
    return false;
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int core = 0, kept = 0; core < CPU_SETSIZE && kept < 2; ++core) {
    if (CPU_ISSET(core, &cores)) {
      CPU_SET(core, &two);
      ++kept;
    }
  }
  return sched_setaffinity(0, sizeof two, &two) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : "/tmp/dayscan-shapes";
  const int rounds = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 7;
  const std::string program = argc > 3 ? argv[3] : DAYSCAN_EXE;
  if (mkdir(root.c_str(), 0777) != 0 && errno != EEXIST) {
    std::perror(root.c_str());
    return 1;
  }
  const dayscan::Date today = dayscan::LocalDate();
  for (const Shape& shape : Shapes()) {
    dayscan::LogShape log;
    log.bytes = shape.bytes;
    log.today_records = shape.today_records;
    log.spread_today = shape.spread;
    log.today = today;
    bench::MakeBoard(root + "/" + shape.name, shape.logs, log,
                     shape.title + " " + std::to_string(shape.bytes));
  }
  const bool rg = bench::Installed("rg");
  if (!rg)
    std::printf("rg not found: the program is timed beside the pread reader alone\n");
  const std::string stamp = dayscan::MakeTodayStamp(today);
  std::printf("program: %s; stamp %s; median of %d rounds\n", program.c_str(), stamp.c_str(),
              rounds);
  TimeAllShapes(root, rounds, program, stamp, rg);
  if (OnTwoCores())
    TimeAllShapes(root, rounds, program, stamp, rg);
  else
    std::printf("the benchmark cannot be kept on two cores\n");
  return 0;
}
