#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dayscan {

/// The Unicode glyph that code page 437 shows for `byte`; control bytes
/// have glyphs too (1 is a smiling face, 27 a left arrow), 0 is a blank.
char32_t Cp437Glyph(std::uint8_t byte);

/// Appends the glyph of `byte` in UTF-8.
void AppendGlyph(std::string& out, std::uint8_t byte);

/// The glyphs of `text` in UTF-8.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace dayscan
