#pragma once

// What the benchmarks share: a command timed from its spawn to its reap,
// and a board of made-up node logs kept for the next run of the same day.

#include <string>
#include <vector>

#include "example/log_generator.h"

namespace bench {

struct ChildRun {
  double seconds = 0;
  double peak_mib = 0;  // peak resident memory, from wait4's rusage
  int status = -1;
  std::string output;
};

/// Runs `argv` in `dir` with `input` waiting on its standard input (at most
/// 32 KiB of it, all a pipe holds) and its output read through a pipe.
ChildRun Run(const std::vector<std::string>& argv, const std::string& dir,
             const std::string& input);

/// Whether `command --version` runs.
bool Installed(const std::string& command);

double Median(std::vector<double> values);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

/// The log of `node` in `dir`: ACTIVITY.001 and on.
std::string LogPath(const std::string& dir, int node);

/// Makes a board of `logs` logs of `shape` in `dir` (the configuration, the
/// colour codes and the logs, seeded by their node), unless it is there
/// already, of today and this shape; `made` describes the shape.
void MakeBoard(const std::string& dir, int logs, dayscan::LogShape shape, const std::string& made);

/// Keys enough to end every pause of a run, as under `yes | dayscan OUT`.
std::string Keys();

}  // namespace bench
