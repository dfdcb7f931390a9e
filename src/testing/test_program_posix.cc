#include "testing/test_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace dayscan {

namespace {

// In the child, before the program starts: only calls that are safe after
// a fork in a process that may have threads.
[[noreturn]] void StartProgram(const std::vector<char*>& argv, int input, int output, int errors,
                               const ProgramSetup& setup) {
  if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
      dup2(errors, STDERR_FILENO) < 0)
    _exit(126);
  // A closed pipe then fails the write, as for a caller that ignores
  // SIGPIPE, rather than ending the program before it can say so.
  if (setup.output == OutputTo::kClosedPipe)
    signal(SIGPIPE, SIG_IGN);
  if (setup.unprivileged && (setgid(65534) != 0 || setuid(65534) != 0))
    _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

// The unprivileged user may not enter the directories above the build (a
// home directory of mode 0700, a clone in a `mktemp -d` directory), so it
// runs a copy of the program from a directory of its own that it may enter.
struct ProgramCopy {
  explicit ProgramCopy(const std::string& program) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "dayscan-program-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return;
    directory = pattern;
    std::error_code error;
    fs::path copy = fs::path(directory) / fs::path(program).filename();
    fs::copy_file(program, copy, error);
    if (!error && chmod(directory.c_str(), 0755) == 0 && chmod(copy.c_str(), 0755) == 0)
      path = copy.string();
  }
  ~ProgramCopy() {
    std::error_code ignored;
    if (!directory.empty())
      std::filesystem::remove_all(directory, ignored);
  }
  std::string directory;
  std::string path;  // empty when the copy could not be made
};

}  // namespace

bool CanRunProgram(const ProgramSetup& setup) {
  return !setup.unprivileged || geteuid() == 0;
}

int StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const ProgramSetup& setup, const std::string& output_path,
                 const std::string& errors_path) {
  std::optional<ProgramCopy> copy;
  if (setup.unprivileged) {
    chmod(".", 0777);
    copy.emplace(program);
    if (copy->path.empty())
      return -1;
  }

  // Input waiting on a pipe ends each pause; the pipe holds far more than
  // the pauses of a run take.
  int input[2];
  if (pipe(input) != 0)
    return -1;
  std::string lines(4096, '\n');
  if (write(input[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
    return -1;
  close(input[1]);

  int output = -1;
  int reader = -1;
  if (setup.output == OutputTo::kFile) {
    output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else if (setup.output == OutputTo::kFullDisk) {
    output = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else {
    int channel[2];
    if (pipe(channel) == 0) {
      reader = channel[0];
      output = channel[1];
    }
  }
  int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (reader >= 0)
    close(reader);  // before the fork, so that no process holds it open

  std::vector<std::string> words = {copy ? copy->path : program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  int exit_status = -1;
  if (output >= 0 && errors >= 0) {
    pid_t child = fork();
    if (child == 0)
      StartProgram(argv, input[0], output, errors, setup);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
      exit_status = WEXITSTATUS(status);
  }
  for (int fd : {input[0], output, errors}) {
    if (fd >= 0)
      close(fd);
  }
  return exit_status;
}

}  // namespace dayscan
