#pragma once

#include <cstdint>
#include <string>

#include "platform/console/console.h"

namespace dayscan {

/// The eighteen parameters of one box, in their order. `DrawBox` writes
/// three of them back: `RightCol` (80 becomes 81), `ShadowOn` and `TitleOn`
/// (0 once drawn).
struct BoxParameters {
  float TopRow = 1;
  float LeftCol = 1;
  float BottomRow = 1;
  float RightCol = 3;  // the lines end at RightCol - 1, or RightCol + 1 with margin
  std::int16_t FrameFore = 7;
  std::int16_t FrameBack = 0;
  std::int16_t ShadowOn = 0;
  std::int16_t TitleOn = 0;
  std::string TitleText;
  std::int16_t NoMargin = 1;
  std::int16_t ShadowFore = 8;
  std::int16_t ShadowBack = 0;
  std::int16_t SideShadowChar = 219;
  std::int16_t ShadowWidth = 1;
  std::int16_t BottomShadowChar = 223;
  std::int16_t TitleFore = 15;
  std::int16_t TitleBack = -1;  // -1: on FrameBack between the style's title pieces
  std::int16_t BoxStyle = 1;    // 0 to 7
};

/// Draws the frame (or a single-row bar when TopRow equals BottomRow), then
/// the shadow, then the title.
void DrawBox(Console& console, BoxParameters& box);

}  // namespace dayscan
