#pragma once

// The one owner of the process's signals (on Windows, of its console control
// events too): it alone installs the handlers and puts the old ones back,
// and it keeps the fixed list of what a signal that ends the process must
// undo first: the new files not yet in their place, the terminal, the run
// line. A handler runs between any two instructions of the program, so it
// calls only the functions marked "Signal-safe" here; the others may
// allocate, take locks or raise.

#include <cstddef>
#include <string>
#include <string_view>

namespace dayscan {

// --- What a signal undoes -------------------------------------------------

/// Notes `path`, a new file written beside the one it will replace, for a
/// signal to remove: the old file then stays as it was. Raises when it
/// cannot be noted (a name too long, or too many new files at once). Not
/// signal-safe.
void AddPendingFile(const std::string& path);
/// Forgets `path`: it was put in place or removed. Not signal-safe.
void DropPendingFile(const std::string& path);
/// Calls `visit` with each file noted and not forgotten. Signal-safe when
/// `visit` is.
void ForEachPendingFile(void (*visit)(const char* path));

/// What the terminal's owner does when a signal ends or stops the process:
/// puts the terminal's modes and screen back as they were, and says whether
/// standard output shows the screen now (then no run line is written over
/// it). It must be signal-safe, and runs as often as signals come.
using TerminalPutBack = bool (*)();
/// Registers the terminal's put-back; nullptr for none. Not signal-safe.
void SetTerminalPutBack(TerminalPutBack put_back);
/// Runs the registered put-back: true when standard output shows the
/// screen, false when it does not or none is registered. Signal-safe.
bool PutTerminalBackNow();

/// From now on a signal that ends the process writes `start`, "ended by"
/// and the signal's name, the exit status it gives, and `end`, as one line
/// to plain output, so that a log of many runs shows that one was cut short,
/// by what, and what it left. Not signal-safe.
void SetSignalRunLine(std::string_view start, std::string_view end);
/// Changes what the line says last, as the run goes on. Not signal-safe.
void SetSignalRunLineEnd(std::string_view end);
/// No line from now on: the run has written its own. Signal-safe.
void ClearSignalRunLine();
/// The line for `signal_name` and `status`, with its line end, into `out`
/// (cut short to `size`); its length, 0 when none is set. Signal-safe.
std::size_t SignalRunLine(const char* signal_name, int status, char* out, std::size_t size);

// --- The handlers ---------------------------------------------------------

/// Installs, once, the handlers of every signal that ends the process (on
/// Windows, the console's control events and the faults the C library
/// reports as signals): each removes the pending files, puts the terminal
/// back, writes the run line where nothing is drawn and ends the process by
/// the same signal. A signal the caller ignores stays ignored, the faults
/// excepted. On POSIX systems also the stops (the terminal back, then the
/// stop) and the resizes, both noted for ResumedOrResized. Not signal-safe.
void InstallSignalHandlers();
/// Puts back every handler that was there before this file installed its
/// own; the next InstallSignalHandlers installs them again. Not
/// signal-safe.
void RestoreSignalHandlers();

/// A closed output is a failed write that the caller reports, not a signal
/// that ends the process. Not signal-safe.
void IgnoreClosedOutput();
/// A closed output ends the process as the other end signals do, the
/// terminal back first; unless the caller ignores it. Not signal-safe.
void EndOnClosedOutput();

/// Whether a resize or a return from a stop came since the last
/// TakeResumedOrResized: the whole screen is to be drawn again and the keys
/// taken again. Always false on Windows, whose console sends no such
/// signal. Signal-safe.
bool ResumedOrResized();
/// As ResumedOrResized, and forgets it. Signal-safe.
bool TakeResumedOrResized();

/// For as long as it lives, the signals that would end the run (on Windows,
/// the console's control events) and those whose handlers touch the
/// terminal wait: one that comes meanwhile takes effect once it goes. For
/// steps that must not be cut in two, and for changes to what the handlers
/// read. Not signal-safe.
class EndSignalsHeld {
 public:
  EndSignalsHeld();
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

  /// What was held before, in the system's own form, for a wait that lets
  /// the held signals in (signals_posix.h).
  const void* before() const { return before_; }

 private:
  alignas(16) unsigned char before_[128] = {};
};

}  // namespace dayscan
