/*
 * Starts a program as a child process with its input already in a pipe, collects its output, and
 * takes time, exit status and peak memory when it is reaped. Checking whether a tool is installed
 * is one such run. The rest prepares a directory of generated logs and settings, marked by a stamp
 * file so that a matching board is used again.
 */
#include "bench_run.h"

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

namespace bench {

ChildRun Run(const std::vector<std::string>& argv, const std::string& dir,
             const std::string& input) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  // The pipe holds 64 KiB; what is waiting there is all the program reads.
  std::string waiting = input.substr(0, 32 << 10);
  // Nothing reads the pipe before the fork, so the input must fit in it or this write would block
  // for good.
  if (write(in[1], waiting.data(), waiting.size()) != static_cast<ssize_t>(waiting.size())) {
    std::perror("write");
    std::exit(1);
  }
  // Closed before the fork so that the child inherits no write end and meets end of file after the
  // waiting bytes.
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
  // While the parent held this end, the read below would never return 0.
  close(out[1]);
  ChildRun run;
  char buffer[1 << 16];
  // Only end of file ends the loop; an interrupted read gives -1 and is tried again. Draining
  // comes before the wait, since a child blocked on a full pipe would not exit.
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
  // 126 means the directory could not be entered, 127 that the exec failed, -1 that a signal ended
  // the child.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Installed(const std::string& command) {
  return Run({command, "--version"}, "/", "").status == 0;
}

// Needs at least one value; of an even count it takes the upper middle, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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

std::string LogPath(const std::string& dir, int node) {
  char name[32];
  std::snprintf(name, sizeof name, "/ACTIVITY.%03d", node);
  return dir + name;
}

void MakeBoard(const std::string& dir, int logs, dayscan::LogShape shape, const std::string& made) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::perror(dir.c_str());
    std::exit(1);
  }
  const dayscan::Date& today = shape.today;
  std::string stamp = std::to_string(today.month) + "/" + std::to_string(today.day) + "/" +
                      std::to_string(today.year) + " " + made + "\n";
  // A missing stamp file reads as empty text, which never matches.
  if (ReadText(dir + "/MADE") == stamp)
    return;
  std::printf("making %s in %s ...\n", made.c_str(), dir.c_str());
  std::fflush(stdout);
  for (int node = 1; node <= logs; ++node) {
    shape.seed = static_cast<std::uint32_t>(node);
    if (!dayscan::WriteNodeLog(LogPath(dir, node), shape)) {
      std::perror(LogPath(dir, node).c_str());
      std::exit(1);
    }
  }
  std::string codes;
  // The index wraps at 16: n = 1 gives @02@, 15 gives @00@, 16 gives @01@.
  for (int n = 1; n <= 18; ++n)
    codes += "@0" + std::string(1, "123456789ABCDEF0"[n % 16]) + "@\r\n";
  WriteText(dir + "/Dayscan.Dat", codes);
  WriteText(dir + "/DAYSCAN.CFG",
            "bench\r\nboard\r\n" + dir + "\r\n" + std::to_string(logs) + "\r\nYES\r\nYES\r\n");
  // Written last, so a board cut short is made again.
  WriteText(dir + "/MADE", stamp);
}

std::string Keys() {
  std::string keys;
  // 16,384 keys of two bytes are 32 KiB, exactly what Run passes on.
  for (int n = 0; n < 16 << 10; ++n)
    keys += "y\n";
  return keys;
}

}  // namespace bench
