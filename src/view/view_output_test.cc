#include "view/view_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace dayscan {
namespace {

// Standard output recorded: each write, and where the keys were taken.
struct Recorded {
  Recorded() {
    output.write = [this](std::string_view text, std::string& reason) {
      if (fails) {
        reason = "No space left on device";
        return false;
      }
      events.push_back(std::string(text));
      return true;
    };
    output.hold_keys = [this] { events.push_back("<keys held>"); };
  }
  ViewOutput output;
  bool fails = false;
  std::vector<std::string> events;
};

TEST(ViewOutputTest, HeldUntilAWaitIsCertain) {
  // Undecided: nothing goes out until a key is waited for, and then the
  // keys are taken first; a view that never waits never takes them.
  Recorded waits;
  waits.output.undecided = true;
  EXPECT_TRUE(PutOutput(waits.output, "first "));
  EXPECT_TRUE(PutOutput(waits.output, "screen"));
  EXPECT_TRUE(waits.events.empty());
  EXPECT_TRUE(ReadyForKey(waits.output));
  EXPECT_TRUE(PutOutput(waits.output, "next"));
  EXPECT_TRUE(ReadyForKey(waits.output));
  EXPECT_EQ(waits.events, (std::vector<std::string>{"<keys held>", "first screen", "next"}));

  Recorded never;
  never.output.undecided = true;
  PutOutput(never.output, "short");
  EXPECT_TRUE(FlushOutput(never.output));
  EXPECT_EQ(never.events, std::vector<std::string>{"short"});

  // Far more than a screen: the keys are taken all the same.
  Recorded tall;
  tall.output.undecided = true;
  const std::string row(1000, 'x');
  for (int n = 0; n < 2000; ++n)
    PutOutput(tall.output, row);
  ASSERT_FALSE(tall.events.empty());
  EXPECT_EQ(tall.events[0], "<keys held>");
}

TEST(ViewOutputTest, GatheredIntoLargerWritesAndFailuresKept) {
  Recorded recorded;
  const std::string row(100, 'x');
  for (int n = 0; n < 1000; ++n)
    EXPECT_TRUE(PutOutput(recorded.output, row));
  EXPECT_TRUE(FlushOutput(recorded.output));
  std::string all;
  for (const std::string& write : recorded.events)
    all += write;
  EXPECT_EQ(all.size(), 100000u);
  EXPECT_LE(recorded.events.size(), all.size() / kOutputWriteSize + 1);
  for (std::size_t n = 0; n + 1 < recorded.events.size(); ++n)
    EXPECT_GE(recorded.events[n].size(), kOutputWriteSize);

  recorded.fails = true;
  PutOutput(recorded.output, "lost");
  EXPECT_FALSE(FlushOutput(recorded.output));
  EXPECT_EQ(recorded.output.reason, "No space left on device");
  recorded.fails = false;
  EXPECT_FALSE(PutOutput(recorded.output, "after"));
  EXPECT_FALSE(FlushOutput(recorded.output));
}

}  // namespace
}  // namespace dayscan
