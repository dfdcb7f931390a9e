/*
 * Draws both the list of signals to handle and the names a handler prints from one table. Realtime
 * signals are not in it: their range is read at run time and their names are built from the
 * offset. Separately, a CPU-time timer turns a nearing hard limit into a SIGXCPU that a handler
 * can catch.
 */
#include "platform/system/end_signals_posix.h"

#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <cstddef>

#include <algorithm>

namespace dayscan {

namespace {

struct NamedSignal {
  int number;
  const char* name;
};

// Those that every system here has; the rest are added where they exist.
constexpr NamedSignal kNamed[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
    {SIGTRAP, "SIGTRAP"},     {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGUSR1, "SIGUSR1"},     {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"}, {SIGPIPE, "SIGPIPE"},
    {SIGALRM, "SIGALRM"},     {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGSYS, "SIGSYS"},
#ifdef SIGIO
    {SIGIO, "SIGIO"},
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
    {SIGPOLL, "SIGPOLL"},
#endif
#ifdef SIGPWR
    {SIGPWR, "SIGPWR"},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT"},
#endif
#ifdef SIGEMT
    {SIGEMT, "SIGEMT"},
#endif
#ifdef SIGLOST
    {SIGLOST, "SIGLOST"},
#endif
};

// The faults, and the signals that report a program's own error.
constexpr int kFaults[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

// A plain loop that allocates nothing, so that SignalName can run in a handler; text is cut to 15
// characters to leave room for the null.
void Copy(const char* text, char (&name)[16], std::size_t at = 0) {
  while (*text != '\0' && at + 1 < sizeof name)
    name[at++] = *text++;
  name[at] = '\0';
}

// The CPU time a little before `hard` seconds: a tenth of it, half a second
// at most.
timespec ShortlyBefore(rlim_t hard) {
  const long long total_ms = static_cast<long long>(hard) * 1000;
  // A limit of 2 s gives 2000 - 200 = 1800 ms; from 5 s on the margin stays at 500 ms, so 60 s
  // gives 59.5 s.
  const long long at_ms = total_ms - std::min(total_ms / 10, 500LL);
  return timespec{static_cast<time_t>(at_ms / 1000), static_cast<long>(at_ms % 1000) * 1000000L};
}

}  // namespace

const std::vector<int>& EndSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> all;
    for (const NamedSignal& named : kNamed)
      all.push_back(named.number);
#ifdef SIGRTMIN
    // With glibc SIGRTMIN is a function call, not a constant, so these cannot stand in the
    // constexpr table.
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n)
      all.push_back(n);
#endif
    return all;
  }();
  return signals;
}

bool IsFaultSignal(int signal_number) {
  return std::find(std::begin(kFaults), std::end(kFaults), signal_number) != std::end(kFaults);
}

void SignalName(int signal_number, char (&name)[16]) {
  for (const NamedSignal& named : kNamed) {
    if (named.number == signal_number) {
      Copy(named.name, name);
      return;
    }
  }
#ifdef SIGRTMIN
  if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) {
    Copy("SIGRTMIN+", name);
    int offset = signal_number - SIGRTMIN;
    // Just past the nine characters of "SIGRTMIN+"; an offset of 12 writes '1' and '2' there, an
    // offset of 3 only '3'.
    std::size_t at = 9;
    if (offset >= 10)
      name[at++] = static_cast<char>('0' + offset / 10 % 10);
    name[at++] = static_cast<char>('0' + offset % 10);
    name[at] = '\0';
    return;
  }
#endif
  Copy("signal ", name);
  // The digits follow the seven characters of "signal ", always two of them, so 7 reads "signal
  // 07".
  name[7] = static_cast<char>('0' + signal_number / 10 % 10);
  name[8] = static_cast<char>('0' + signal_number % 10);
  name[9] = '\0';
}

void WarnBeforeHardCpuLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_max == RLIM_INFINITY ||
      limit.rlim_cur < limit.rlim_max)
    return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGXCPU;
  timer_t timer;
  if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
    return;
  // The interval stays zero, so the timer fires once.
  itimerspec when{};
  when.it_value = ShortlyBefore(limit.rlim_max);
  // An all-zero it_value would disarm the timer instead of firing it.
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
    when.it_value.tv_nsec = 1;  // a limit of 0 seconds: at once
  timer_settime(timer, 0, &when, nullptr);
}

}  // namespace dayscan
