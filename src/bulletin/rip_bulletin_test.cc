/*
 * Checks how BuildRipBulletin splices the text bulletin into the RIP template. BuildRip does one
 * complete build on files in a temporary directory, and the tests then compare the template and
 * both bulletins byte for byte.
 */
#include "bulletin/rip_bulletin.h"

#include <gtest/gtest.h>
#include <string>

#include "bulletin/bulletin_test_util.h"
#include "platform/files/files.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// Holds an @-code, bytes above 127 and an empty line, all of which must come through the copy
// unchanged.
const std::string kTextBulletin = "B1 @0B@\xC4\xC4\r\n\r\nB3\r\n";

// Builds the RIP bulletin from a text bulletin written to its end, and puts
// both in place.
void BuildRip() {
  // The order counts: the text bulletin must be complete before it is read back, and the probe
  // leaves the template open on the channel BuildRipBulletin reads. Both outputs are closed before
  // they are put in place.
  BulletinRun test;
  WriteTextBulletin(test.run, kTextBulletin);
  ASSERT_GT(ProbeFile(test.run.files, kRipTemplateChannel, kRipTemplate).length, 0);
  BuildRipBulletin(test.run);
  CloseAll(test.run.files);
  PutInPlace(test.run.files, test.run.RipPath);
  PutInPlace(test.run.files, test.run.BulletinPath);
}

TEST(BuildRipBulletin, TemplateWithTheTextBulletinInPlaceOfLineSeven) {
  struct Case {
    const char* what;
    std::string rip_template;
    std::string rip_bulletin;
  };
  const std::string first_six = Numbered("T", 6);
  // Lines are read without their ends and written with CR LF, so LF-only templates and an
  // unfinished last line both come out with CR LF.
  const Case cases[] = {
      {"exactly eight lines", Numbered("T", 8), first_six + kTextBulletin + "T8\r\n"},
      {"the seventh line is dropped", first_six + "SEVENTH LINE\r\nT8\r\n",
       first_six + kTextBulletin + "T8\r\n"},
      {"last line without a line end", first_six + "T7\r\nT8\r\nT9",
       first_six + kTextBulletin + "T8\r\nT9\r\n"},
      {"lines ending in LF alone", Numbered("T", 9, "\n"),
       first_six + kTextBulletin + "T8\r\nT9\r\n"},
      {"an empty eighth line", first_six + "T7\r\n\r\n", first_six + kTextBulletin + "\r\n"},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    WriteFile(kRipTemplate, c.rip_template);
    BuildRip();
    EXPECT_EQ(ReadFile(kTestRipBulletin), c.rip_bulletin) << c.what;
    EXPECT_EQ(ReadFile(kRipTemplate), c.rip_template) << c.what;
    EXPECT_EQ(ReadFile(kTestBulletin), kTextBulletin) << c.what;
  }
}

TEST(BuildRipBulletin, ExistingRipBulletinIsReplaced) {
  ScopedTempDir dir;
  WriteFile(kRipTemplate, Numbered("T", 8));
  // Forty long lines exceed the new bulletin, so any old text left behind its end would show.
  WriteFile(kTestRipBulletin, Numbered("an older and much longer RIP bulletin line ", 40));
  BuildRip();
  EXPECT_EQ(ReadFile(kTestRipBulletin), Numbered("T", 6) + kTextBulletin + "T8\r\n");
}

}  // namespace
}  // namespace dayscan
