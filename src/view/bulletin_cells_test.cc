#include "view/bulletin_picture.h"

#include <gtest/gtest.h>

#include "testing/test_util.h"
#include "view/bulletin_grid.h"
#include "view/bulletin_view.h"

namespace dayscan {
namespace {

TEST(BulletinCellsTest, EightyCellsOfCharacterAndAttributeARow) {
  std::string cells = TextModeCells(LayOutBulletin("@1E@A\r\n\r\n@7C@\xC4"));
  ASSERT_EQ(cells.size(), 3u * 80 * 2);
  EXPECT_EQ(cells.substr(0, 4), "A\x1E \x07");  // yellow on blue, then blank grey on black
  EXPECT_EQ(cells.substr(160, 2), " \x07");
  EXPECT_EQ(cells.substr(320, 2), "\xC4\x7C");
}

// Where the build has no picture library, --png says so and fails.
TEST(BulletinCellsTest, PicturesWhereTheBuildHasThem) {
  ScopedTempDir dir;
  WriteFile("a.bbs", "a\r\n");
  const char* arguments[] = {"bbsview", "--png", "a.bbs", "a.png"};
  EXPECT_EQ(ViewBulletins(4, arguments), PicturesAvailable() ? 0 : 1);
  EXPECT_EQ(FileExists("a.png"), PicturesAvailable());
  std::string png;
  std::string error;
  EXPECT_EQ(DrawBulletinPicture(LayOutBulletin("a"), png, error), PicturesAvailable());
  if (!PicturesAvailable()) {
    EXPECT_EQ(error, "pictures are not available in this build");
  }
}

}  // namespace
}  // namespace dayscan
