/*
 * Makes up node logs from a seed. MakeLog walks through the 365 days before today, oldest first,
 * and has AppendRecord add each record to a buffer, which goes to a callback whenever it reaches
 * 64 KiB. MakeNodeLog joins these pieces in a string and WriteNodeLog writes them to a file, so a
 * large log need not be held in memory. One Random serves the whole log, so a draw added in one
 * record changes those after it.
 */
#include "example/log_generator.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "example/log_stamp.h"

namespace dayscan {

namespace {

// AppendRecord draws from these arrays with their sizes written as numbers: 8 names, 5 cities and
// 7 speeds. An entry added here is not picked until the number there grows too.
constexpr const char* kNames[] = {"JOHN DOE",     "JANE SMITH", "OLD TIMER", "MARY JONES",
                                  "BOB WILLIAMS", "SUE BROWN",  "AL DAVIS",  "KIM LEE"};
constexpr const char* kCities[] = {"ANYTOWN, ST", "SMALLVILLE, KS", "@0B@SPRINGFIELD@07@, IL",
                                   "RIVERSIDE, CA", "LAKEWOOD, OH"};
constexpr const char* kSpeeds[] = {"1200", "2400", "9600", "14400", "14400", "19200", "300"};

// A small generator of its own, so that a seed gives the same log anywhere.
struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a short period, so only the upper 24 are
    // handed out.
    return state >> 8;
  }
  // `n` must be above 0, as it divides; the result runs from 0 to n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

std::string Clock(int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minute / 60 % 24, minute % 60);
  return text;
}

// One record: separator, header line, activity lines, closing line.
void AppendRecord(std::string& log, Random& random, const Date& date) {
  // The latest start is 22:59, and at most 10 activity lines add up to 3 minutes each, so a record
  // closes by 23:29 on the day it began.
  int start = random.Below(23 * 60);
  std::string time = Clock(start);
  bool local = random.Below(20) == 0;
  log += "------------------------------------------------------------------------\r\n";
  log += time + " " + kNames[random.Below(8)] + " [" + std::to_string(1 + random.Below(900)) +
         "] - " + kCities[random.Below(5)];
  if (local)
    log += " on local " + MakeTodayStamp(date) + " " + time + ":00\r\n";
  else
    log += std::string(" at ") + kSpeeds[random.Below(7)] + " on " + MakeTodayStamp(date) + " " +
           time + ":00\r\n";

  int minute = start;
  for (int lines = 2 + random.Below(9); lines > 0; --lines) {
    minute += random.Below(4);
    log += Clock(minute);
    switch (random.Below(8)) {
      case 0: log += " Message left in conference " + std::to_string(random.Below(10)); break;
      case 1: log += " NEWGAME" + std::to_string(random.Below(99)) + ".ZIP uploaded"; break;
      case 2: log += " UTILS" + std::to_string(random.Below(99)) + ".ZIP downloaded"; break;
      case 3: log += " DOOR #: " + std::to_string(random.Below(20)) + " opened"; break;
      case 4: log += " ONELINER: Hello all"; break;
      case 5: log += " Read " + std::to_string(random.Below(50)) + " messages"; break;
      case 6: log += " New user added"; break;
      default: log += " Bulletin menu"; break;
    }
    log += "\r\n";
  }
  // The first minute counts too: a record that starts and ends at 10:00 was online for 1 minute.
  int on = minute - start + 1;
  log += Clock(minute) + " Logged: " + std::to_string(on) + " min, was online " +
         std::to_string(on) + " min\r\n";
}

// Produces the log in pieces: the records of past days, newest last, then
// those of today.
void MakeLog(const LogShape& shape, const std::function<bool(const std::string&)>& put) {
  Random random{shape.seed};
  std::string piece;
  // An average record is about 330 bytes; spread the days to fill the size.
  const std::int64_t past_records =
      std::max<std::int64_t>(shape.bytes / 330 - shape.today_records, 0);
  const std::int64_t spread = shape.spread_today ? shape.today_records : 0;
  std::int64_t spread_made = 0;
  auto append = [&](const Date& date) {
    AppendRecord(piece, random, date);
    if (piece.size() < (1 << 16))
      return true;
    bool good = put(piece);
    piece.clear();
    return good;
  };
  int days = 365;
  for (int d = 0; d < days; ++d) {
    const Date date = DaysBefore(shape.today, days - d);
    // Multiplying before dividing spreads the remainder over the year: with 3167 past records, day
    // 0 gets numbers 0 to 7 and day 1 gets 8 to 16, which is 8 records and then 9.
    for (std::int64_t r = past_records * d / days; r < past_records * (d + 1) / days; ++r) {
      if (!append(date))
        return;
      // One of today's after every past_records / spread of the others.
      for (; spread_made < spread && spread_made * past_records < (r + 1) * spread; ++spread_made)
        if (!append(shape.today))
          return;
    }
  }
  // Writes today's records that were not spread: all of them without spread_today, or when there
  // are no past records to stand between.
  for (std::int64_t r = spread_made; r < shape.today_records; ++r)
    if (!append(shape.today))
      return;
  // A piece that failed has already ended the run above, so this last call cannot hide an earlier
  // failure from WriteNodeLog.
  put(piece);
}

}  // namespace

std::string MakeNodeLog(const LogShape& shape) {
  std::string log;
  MakeLog(shape, [&log](const std::string& piece) {
    log += piece;
    return true;
  });
  return log;
}

bool WriteNodeLog(const std::string& path, const LogShape& shape) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool good = true;
  MakeLog(shape, [&](const std::string& piece) {
    good = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    return good;
  });
  // The file is closed first, whatever `good` says, and a failure to write out the last buffered
  // bytes counts as well.
  return std::fclose(file) == 0 && good;
}

}  // namespace dayscan
