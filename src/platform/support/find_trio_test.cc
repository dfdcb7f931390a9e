#include "platform/support/find_trio.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace dayscan {
namespace {

// Every finder this processor runs finds what the one-by-one reference
// finds: matches at every place of buffers of every length up to a few
// vector widths, so that each loop's last step and the tail after it are
// met, and near misses (two of the three bytes) everywhere else.
TEST(FindTrio, EveryFinderFindsWhatTheReferenceFinds) {
  const Trio trio{{'/', '0', '4'}, {0, 1, 2}};
  const Trio spread{{'0', '/', '7'}, {0, 2, 7}};
  std::mt19937 random(7);
  for (const Trio& t : {trio, spread}) {
    for (std::size_t size = 0; size < 100; ++size) {
      for (int round = 0; round < 40; ++round) {
        std::string data(size, 'x');
        // Bytes of the trio strewn about, so that near misses abound.
        for (char& c : data)
          c = "x/047"[random() % 5];
        if (size > t.at[2] && round % 2 == 0) {
          const std::size_t p = random() % (size - t.at[2]);
          for (int i = 0; i < 3; ++i)
            data[p + t.at[i]] = t.bytes[i];
        }
        const std::size_t expected = FindTrioOneByOne(data.data(), data.size(), t);
        for (TrioFinder find : TrioFinders())
          ASSERT_EQ(find(data.data(), data.size(), t), expected) << data;
        ASSERT_EQ(FastestTrioFinder()(data.data(), data.size(), t), expected) << data;
      }
    }
  }
}

// A match that would reach past the end is no match.
TEST(FindTrio, AMatchCutShortByTheEndIsNone) {
  const Trio trio{{'0', '/', '7'}, {0, 2, 7}};
  const std::string data = std::string(40, '.') + "01/04/2";
  for (TrioFinder find : TrioFinders())
    EXPECT_EQ(find(data.data(), data.size(), trio), data.size());
  const std::string whole = data + "7";
  for (TrioFinder find : TrioFinders())
    EXPECT_EQ(find(whole.data(), whole.size(), trio), 40u);
}

}  // namespace
}  // namespace dayscan
