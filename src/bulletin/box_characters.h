#pragma once

// The code page 437 characters of the bulletin's rules and boxes.

namespace dayscan {

inline constexpr char kLineChar = '\xC4';         // ─
inline constexpr char kDownTopLeft[] = "\xD6";    // ╓
inline constexpr char kDownTopRight[] = "\xB7";   // ╖
inline constexpr char kUpBottomLeft[] = "\xD3";   // ╙
inline constexpr char kUpBottomRight[] = "\xBD";  // ╜
inline constexpr char kUprightLine[] = "\xBA";    // ║
inline constexpr char kUpFromLine[] = "\xD0";     // ╨
inline constexpr char kDownFromLine[] = "\xD2";   // ╥
inline constexpr char kCheckMark[] = "\xFB";      // √

}  // namespace dayscan
