#include "platform/system/signals_posix.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>
#include <cstddef>

#include "platform/system/end_signals_posix.h"

namespace dayscan {

namespace {

// Set by a resize and by a return from a stop; taken by the terminal.
volatile sig_atomic_t g_resumed_or_resized = 0;

// Every handler this file replaced, to be put back. Written only by
// InstallSignalHandlers, RestoreSignalHandlers and the calls they make,
// never by a handler.
struct SavedHandlers {
  struct sigaction old[NSIG] = {};
  bool saved[NSIG] = {};
  bool installed = false;
  sigset_t handled{};  // held while a handler runs
};

SavedHandlers g_saved;

// The signals whose handlers touch the terminal or the run line, and the
// system's stops for touching the terminal from the background: held off,
// such a touch goes through or fails instead of stopping the process. The
// faults are not held: the program's own come at once whatever is held.
// Not signal-safe.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : EndSignals()) {
    if (!IsFaultSignal(signal_number))
      sigaddset(&set, signal_number);
  }
  for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE, SIGTTIN, SIGTTOU})
    sigaddset(&set, signal_number);
  return set;
}

// Sets `action` for the signal, with the handled signals held while it runs
// so that no handler runs inside another. Signal-safe.
void SetAction(int signal_number, struct sigaction action) {
  action.sa_mask = g_saved.handled;
  sigaction(signal_number, &action, nullptr);
}

// Signal-safe.
void SetHandler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  SetAction(signal_number, action);
}

// Keeps the handler in place before the first change to it. Not
// signal-safe.
void SaveOld(int signal_number) {
  if (signal_number <= 0 || signal_number >= NSIG || g_saved.saved[signal_number])
    return;
  sigaction(signal_number, nullptr, &g_saved.old[signal_number]);
  g_saved.saved[signal_number] = true;
}

// Not signal-safe.
void Install(int signal_number, void (*handler)(int), int flags) {
  SaveOld(signal_number);
  SetHandler(signal_number, handler, flags);
}

// Not signal-safe.
bool Ignored(int signal_number) {
  struct sigaction previous {};
  return sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN;
}

// Signal-safe.
void RemoveQuietly(const char* path) {
  unlink(path);
}

// Where nothing is drawn, the log that output goes to says how the run
// ended. The exit status is the one a shell reports for the signal.
// Signal-safe.
void WriteSignalRunLine(int signal_number) {
  char name[16];
  SignalName(signal_number, name);
  char line[512];
  if (std::size_t size = SignalRunLine(name, 128 + signal_number, line, sizeof line))
    WriteAllToStandardOutput(line, size);
}

// Ends as the signal would, once its work is undone. Signal-safe.
void OnEndSignal(int signal_number) {
  ForEachPendingFile(RemoveQuietly);  // the old bulletins stay as they were
  if (!PutTerminalBackNow())
    WriteSignalRunLine(signal_number);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// A write past the file size limit makes the kernel send SIGXFSZ to the
// writer itself, as from its own process; the write then fails (EFBIG), and
// the run handles that as a full disk. Sent from elsewhere, it ends the run.
// Signal-safe.
void OnFileSizeSignal(int signal_number, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid())
    return;
  OnEndSignal(signal_number);
}

// Ctrl-Z: the terminal back as it was, then the stop itself; the process
// goes on from here once continued. Signal-safe.
void OnStop(int) {
  int saved_errno = errno;
  PutTerminalBackNow();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  SetHandler(SIGTSTP, OnStop, 0);
  g_resumed_or_resized = 1;
  errno = saved_errno;
}

// A resize, or a return from any stop (Ctrl-Z, a stop from outside): the
// waits end early (no restart) and the terminal is taken again.
// Signal-safe.
void OnResumeOrResize(int) {
  g_resumed_or_resized = 1;
}

}  // namespace

// Every signal whose default action ends the process. One that the caller
// ignores (nohup, a shell without job control) stays ignored. The faults
// always restore; a fault cannot be ignored. SIGPIPE is set apart: a
// failed write for the run, an end for the viewer (EndOnClosedOutput).
void InstallSignalHandlers() {
  if (g_saved.installed)
    return;
  g_saved.installed = true;
  g_saved.handled = HandledSignals();
  for (int signal_number : EndSignals()) {
    if (signal_number == SIGPIPE || (!IsFaultSignal(signal_number) && Ignored(signal_number)))
      continue;
    if (signal_number == SIGXFSZ) {
      struct sigaction action {};
      action.sa_sigaction = OnFileSizeSignal;
      action.sa_flags = SA_RESTART | SA_SIGINFO;
      SaveOld(signal_number);
      SetAction(signal_number, action);
    } else {
      Install(signal_number, OnEndSignal, SA_RESTART);
    }
  }
  if (!Ignored(SIGXCPU))
    WarnBeforeHardCpuLimit();
  if (!Ignored(SIGTSTP))
    Install(SIGTSTP, OnStop, 0);
  Install(SIGCONT, OnResumeOrResize, 0);
  Install(SIGWINCH, OnResumeOrResize, 0);
}

// The timer armed for the CPU limit stays: without a handler its signal
// ends the process, as the limit itself would.
void RestoreSignalHandlers() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (g_saved.saved[signal_number])
      sigaction(signal_number, &g_saved.old[signal_number], nullptr);
    g_saved.saved[signal_number] = false;
  }
  g_saved.installed = false;
}

void IgnoreClosedOutput() {
  SaveOld(SIGPIPE);
  signal(SIGPIPE, SIG_IGN);
}

void EndOnClosedOutput() {
  InstallSignalHandlers();
  if (!Ignored(SIGPIPE))
    Install(SIGPIPE, OnEndSignal, SA_RESTART);
}

bool ResumedOrResized() {
  return g_resumed_or_resized != 0;
}

bool TakeResumedOrResized() {
  bool taken = g_resumed_or_resized != 0;
  g_resumed_or_resized = 0;
  return taken;
}

static_assert(sizeof(sigset_t) <= sizeof(EndSignalsHeld) && alignof(sigset_t) <= 16);

EndSignalsHeld::EndSignalsHeld() {
  sigset_t held = HandledSignals();
  sigprocmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(before_));
}

EndSignalsHeld::~EndSignalsHeld() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(before_), nullptr);
}

bool WriteAllToStandardOutput(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(STDOUT_FILENO, data, size);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

int PollLettingSignalsIn(pollfd* fds, nfds_t count, const timespec* wait,
                         const EndSignalsHeld& held) {
  return ppoll(fds, count, wait, static_cast<const sigset_t*>(held.before()));
}

}  // namespace dayscan
