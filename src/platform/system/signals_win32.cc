#include "platform/system/signals.h"

#include <windows.h>

#include <signal.h>

#include <iterator>

namespace dayscan {

namespace {

// The faults that the C library reports as signals, abort() among them.
constexpr int kFaults[] = {SIGABRT, SIGSEGV, SIGFPE, SIGILL};

// The handlers this file replaced, to be put back.
struct SavedHandlers {
  void (*old[std::size(kFaults)])(int) = {};
  bool installed = false;
};

SavedHandlers g_saved;

// Held by EndSignalsHeld, and by the control handler to the end: an event
// waits for the step that must not be cut in two.
SRWLOCK g_uncut = SRWLOCK_INIT;

// Signal-safe.
void RemoveQuietly(const char* path) {
  DeleteFileA(path);
}

// Ctrl-C, Ctrl-Break, a closed window, a logoff or a shutdown: the pending
// files go, the console gets its cursor and modes back, and the default
// handler ends the process. The system runs it on a thread of its own.
BOOL WINAPI OnControl(DWORD) {
  AcquireSRWLockExclusive(&g_uncut);  // never released: the process ends
  ForEachPendingFile(RemoveQuietly);  // the old bulletins stay as they were
  PutTerminalBackNow();
  return FALSE;
}

// abort() and the faults: the same, then the end the fault would give.
// Signal-safe.
void OnFault(int signal_number) {
  ForEachPendingFile(RemoveQuietly);
  PutTerminalBackNow();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void InstallSignalHandlers() {
  if (g_saved.installed)
    return;
  g_saved.installed = true;
  SetConsoleCtrlHandler(OnControl, TRUE);
  for (std::size_t at = 0; at < std::size(kFaults); ++at)
    g_saved.old[at] = signal(kFaults[at], OnFault);
}

void RestoreSignalHandlers() {
  if (!g_saved.installed)
    return;
  g_saved.installed = false;
  SetConsoleCtrlHandler(OnControl, FALSE);
  for (std::size_t at = 0; at < std::size(kFaults); ++at) {
    if (g_saved.old[at] != SIG_ERR)
      signal(kFaults[at], g_saved.old[at]);
  }
}

// Windows has no SIGPIPE: a write to a closed pipe fails.
void IgnoreClosedOutput() {}
void EndOnClosedOutput() {}

// A console tells of a resize by an input event, and has no stops.
bool ResumedOrResized() {
  return false;
}

bool TakeResumedOrResized() {
  return false;
}

EndSignalsHeld::EndSignalsHeld() {
  AcquireSRWLockExclusive(&g_uncut);
}

EndSignalsHeld::~EndSignalsHeld() {
  ReleaseSRWLockExclusive(&g_uncut);
}

}  // namespace dayscan
