#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dayscan {

/// The Unicode glyph that code page 437 shows for `byte`; control bytes
/// have glyphs too (1 is a smiling face, 27 a left arrow), 0 is a blank.
char32_t Cp437Glyph(std::uint8_t byte);

/// The ASCII character that stands in for the glyph of `byte` where the
/// terminal cannot show it: box lines as - | + =, blocks as #, letters
/// without their accents. Never a control byte.
char Cp437StandIn(std::uint8_t byte);

/// Appends the glyph of `byte` in UTF-8, or its ASCII stand-in when `ascii`.
void AppendGlyph(std::string& out, std::uint8_t byte, bool ascii = false);

/// The glyphs of `text` in UTF-8.
std::string Cp437ToUtf8(std::string_view text);
/// The ASCII stand-ins of `text`.
std::string Cp437ToAscii(std::string_view text);

}  // namespace dayscan
