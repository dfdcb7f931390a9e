#include "scan/activity_keywords.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace dayscan {
namespace {

// Lines pieced together from the keywords, parts of them and other bytes,
// so that keywords overlap, stand at either end and are cut short: the one
// pass finds just what a search for each keyword in turn finds.
TEST(ActivityKeywords, FindWhatASearchForEachFinds) {
  const std::pair<std::string_view, unsigned> keywords[] = {
      {"DOOR #:", kDoor},           {"ONELINER:", kOneLiner},        {"left in", kLeftIn},
      {"uploaded", kUploadedSmall}, {"UPLOADED", kUploadedCapitals}, {"downloaded", kDownloaded},
      {"CARRIER", kCarrier},        {"EXCEEDED", kExceeded},         {"user added", kUserAdded},
      {"Logged", kLogged},
  };
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    for (int piece = static_cast<int>(random() % 5); piece > 0; --piece) {
      const std::string_view keyword = keywords[random() % std::size(keywords)].first;
      switch (random() % 3) {
        case 0: line += keyword; break;
        case 1: line += keyword.substr(0, random() % keyword.size()); break;
        default: line += " xDuUL"[random() % 6]; break;
      }
    }
    unsigned expected = 0;
    for (const auto& [keyword, bit] : keywords) {
      if (line.find(keyword) != std::string::npos)
        expected |= bit;
    }
    ASSERT_EQ(KeywordsIn(line), expected) << line;
  }
}

}  // namespace
}  // namespace dayscan
