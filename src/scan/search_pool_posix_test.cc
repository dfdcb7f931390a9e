#include "scan/search_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "scan/log_search.h"
#include "scan/scan_test_util.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

int ThreadsOfThisProcess() {
  int threads = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ++threads;
  return threads;
}

// A log of many small pieces, its one record of today at its end.
std::string LogOfManyPieces() {
  std::string log;
  for (int n = 0; n < 200; ++n)
    log += TestRecord(OtherDayHeader("OLD"));
  return log + TestRecord(TodayHeader("ANN"));
}

constexpr SearchShape kSmallPieces{.threads = 4, .piece_bytes = 256, .read_bytes = 64};

// A run of many logs makes its search threads once, at the first log, and
// each log is searched as on threads of its own.
TEST(SearchPool, ThreadsMadeOnceForEveryLog) {
  ScopedTempDir dir;
  const std::string log = LogOfManyPieces();
  WriteFile("LOG", log);
  Files files;
  OpenForReading(files, 1, "LOG");
  const std::int64_t length = FileLength(files, 1);
  const std::int64_t expected =
      LogSearch(PositionalReader(files, 1), length, kTestStamp, SearchShape{.threads = 1})
          .NextReadingPlace(0);

  const int before = ThreadsOfThisProcess();
  SearchPool pool(kSmallPieces.threads);
  EXPECT_EQ(ThreadsOfThisProcess(), before) << "threads made before a log needs them";
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE("log " + std::to_string(n + 1));
    LogSearch search(PositionalReader(files, 1), length, kTestStamp, kSmallPieces, {}, &pool);
    EXPECT_EQ(search.NextReadingPlace(0), expected);
    EXPECT_EQ(ThreadsOfThisProcess(), before + kSmallPieces.threads - 1);
  }
}

// A log the scan is done with while pieces of it are still being searched:
// its search ends only once no thread reads it any more, so the next log's
// search never meets what is left of it.
TEST(SearchPool, LogDoneWithWhileItsPiecesAreSearched) {
  ScopedTempDir dir;
  WriteFile("LOG", LogOfManyPieces());
  Files files;
  OpenForReading(files, 1, "LOG");
  SearchPool pool(kSmallPieces.threads);
  std::atomic<bool> done_with{false};
  std::atomic<int> late_reads{0};
  PositionalRead read = PositionalReader(files, 1);
  for (int n = 0; n < 50; ++n) {
    done_with = false;
    {
      LogSearch search(
          [&](char* data, std::size_t size, std::int64_t offset) {
            if (done_with)
              ++late_reads;
            return read(data, size, offset);
          },
          FileLength(files, 1), kTestStamp, kSmallPieces, {}, &pool);
      if (n % 2 == 1)
        search.NextReadingPlace(0);
    }
    done_with = true;
  }
  EXPECT_EQ(late_reads, 0);
}

}  // namespace
}  // namespace dayscan
