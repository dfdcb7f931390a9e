/*
 * Starts a program with its three standard handles redirected and waits for its exit status.
 * StartAndWait creates inheritable handles, closes the pipe ends that the program must not
 * receive, and only then creates the process. Its own copies of the remaining handles are closed
 * once the process has ended or could not be started.
 */
#include "testing/test_program.h"

#include <windows.h>

namespace dayscan {

namespace {

HANDLE CreateInheritable(const std::string& path) {
  // The TRUE makes the handle inheritable; the child could not use it as a standard handle
  // otherwise.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The arguments quoted for the program's command line; the tests' own
// arguments hold no quotes.
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
  // Quotes keep words with spaces whole: program `my dir\t.exe` with argument `a b` gives `"my
  // dir\t.exe" "a b"`.
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments)
    line += " \"" + argument + "\"";
  return line;
}

}  // namespace

// There is no device that is always full here, and no user to switch to
// without a password.
bool CanRunProgram(const ProgramSetup& setup) {
  return !setup.unprivileged && setup.output != OutputTo::kFullDisk;
}

int StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const ProgramSetup& setup, const std::string& output_path,
                 const std::string& errors_path) {
  // Input waiting on a pipe ends each pause.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input_read = nullptr;
  HANDLE input_write = nullptr;
  // The buffer of 65536 bytes asked for has room for the 4096 newlines, so the write below can
  // finish before there is a reader.
  if (!CreatePipe(&input_read, &input_write, &inherit, 1 << 16))
    return -1;
  std::string lines(4096, '\n');
  DWORD put = 0;
  WriteFile(input_write, lines.data(), static_cast<DWORD>(lines.size()), &put, nullptr);
  // Closed before the process is created, so that the child does not inherit a writing end and
  // sees its input end after the newlines.
  CloseHandle(input_write);

  HANDLE output = INVALID_HANDLE_VALUE;
  if (setup.output == OutputTo::kFile) {
    output = CreateInheritable(output_path);
  } else {
    HANDLE reader = nullptr;
    // With the reading end gone before the program starts, its writes to standard output fail.
    if (CreatePipe(&reader, &output, &inherit, 0))
      CloseHandle(reader);
  }
  HANDLE errors = CreateInheritable(errors_path);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  int exit_status = -1;
  std::string line = CommandLine(program, arguments);
  // The program's name is taken from the first quoted word of the line, which CreateProcessA needs
  // in a writable buffer.
  if (output != INVALID_HANDLE_VALUE && errors != INVALID_HANDLE_VALUE &&
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(process.hProcess, &status))
      exit_status = static_cast<int>(status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  for (HANDLE handle : {input_read, output, errors}) {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
      CloseHandle(handle);
  }
  return exit_status;
}

}  // namespace dayscan
