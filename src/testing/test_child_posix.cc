/*
 * Runs a function in a forked copy of the test process and brings its report back over a pipe, and
 * the way it ended through its wait status.
 */
#include "testing/test_child.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstddef>

namespace dayscan {

bool CanRunInChild(const ChildLimits& limits) {
  return !limits.unprivileged || geteuid() == 0;
}

ChildResult RunInChild(const ChildLimits& limits,
                       const std::function<int(std::string& report)>& body) {
  if (limits.unprivileged)
    chmod(".", 0777);
  int channel[2];
  if (pipe(channel) != 0)
    return {};
  pid_t child = fork();
  if (child < 0)
    return {};
  if (child == 0) {
    close(channel[0]);
    if (limits.output_in_report)
      dup2(channel[1], STDOUT_FILENO);
    if (limits.file_size_limit >= 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(limits.file_size_limit),
                   static_cast<rlim_t>(limits.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The group goes first, since a process that has become user 65534 may no longer change it. A
    // failed switch ends the child before `body` could run with the old rights.
    if (limits.unprivileged && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(99);
    std::string report;
    int status = body(report);
    if (write(channel[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
      _exit(98);
    _exit(status);
  }
  // While the parent held this end open, the read loop below would never see the end of the
  // report.
  close(channel[1]);
  ChildResult result;
  char chunk[4096];
  for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;)
    result.report.append(chunk, static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  // The wait comes after the reading: a child whose report overfills the pipe blocks in its write
  // until the parent reads.
  if (waitpid(child, &status, 0) != child)
    return result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.end_signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace dayscan
