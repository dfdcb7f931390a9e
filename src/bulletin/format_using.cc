#include "bulletin/format_using.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/support/failure.h"

namespace dayscan {

namespace {

constexpr std::size_t kNoField = std::string_view::npos;

struct Field {
  std::size_t start = kNoField;  // kNoField: no further field
  std::size_t width = 0;
  bool numeric = false;

  std::size_t end() const { return start + width; }
};

// The first field at or after `from`. Every character that opens no field
// is literal, "!", "&", "_" and the like included: the bulletin's templates
// hold them only inside colour codes, which are meant to be copied.
Field FindField(std::string_view form, std::size_t from) {
  for (std::size_t i = from; i < form.size(); ++i) {
    if (form[i] == '#') {
      std::size_t end = form.find_first_not_of('#', i);
      if (end == kNoField)
        end = form.size();
      return Field{i, end - i, true};
    }
    if (form[i] == '\\') {
      std::size_t close = form.find_first_not_of(' ', i + 1);
      if (close != kNoField && form[close] == '\\')
        return Field{i, close - i + 1, false};
    }
  }
  return Field{};
}

// The literal text from `from` up to `field`, or to the end of the template.
std::string_view LiteralUpTo(std::string_view form, std::size_t from, const Field& field) {
  return form.substr(from, (field.start == kNoField ? form.size() : field.start) - from);
}

// A text cut or filled out with blanks to the field's width; with `shown`
// kSafely, every control byte in it shows as "?".
void AppendText(std::string& line, std::string_view text, std::size_t width, TextShown shown) {
  const std::string_view cut = text.substr(0, width);
  const std::size_t at = line.size();
  line.append(cut);
  if (shown == TextShown::kSafely) {
    for (std::size_t i = at; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte < 32 || byte == 127)
        line[i] = '?';
    }
  }
  line.append(width - cut.size(), ' ');
}

// Rounds halves away from zero and right-aligns the digits. A number wider
// than its field is written whole after "%", however far it overflows: the
// sysop is better served by all the digits than by an exponent form.
void AppendNumber(std::string& line, double number, std::size_t width) {
  double whole = std::round(number);
  if (!std::isfinite(whole))
    RaiseFailure(kOverflow, "a number that is not finite");
  if (whole == 0)
    whole = 0;  // no sign for a value that rounds to zero from below
  // The digits of a whole number, as "%.0f" writes them: by integer
  // arithmetic where the number fits, which costs a caller line far less.
  char digits[400];
  const std::to_chars_result written =
      std::fabs(whole) < 1e18
          ? std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(whole))
          : std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
  const std::string_view text(digits, static_cast<std::size_t>(written.ptr - digits));
  if (text.size() > width)
    line += '%';
  else
    line.append(width - text.size(), ' ');
  line.append(text);
}

void AppendField(std::string& line, const Field& field, const FieldValue& value, TextShown shown) {
  if (const std::string_view* text = std::get_if<std::string_view>(&value)) {
    if (field.numeric)
      RaiseFailure(kTypeMismatch, "a text for a numeric field");
    AppendText(line, *text, field.width, shown);
    return;
  }
  if (!field.numeric)
    RaiseFailure(kTypeMismatch, "a number for a text field");
  if (const std::int16_t* number = std::get_if<std::int16_t>(&value))
    AppendNumber(line, *number, field.width);
  else
    AppendNumber(line, std::get<float>(value), field.width);
}

// The line as far as the values fill the template, whose first field is
// `first`.
void AppendLine(std::string& line, std::string_view form, const Field& first,
                std::span<const FieldValue> values, TextShown shown) {
  line.append(LiteralUpTo(form, 0, first));
  Field field = first;
  for (const FieldValue& value : values) {
    if (field.start == kNoField) {
      // Every field has had a value: the template starts over on this line.
      line.append(LiteralUpTo(form, 0, first));
      field = first;
    }
    AppendField(line, field, value, shown);
    Field next = FindField(form, field.end());
    line.append(LiteralUpTo(form, field.end(), next));
    field = next;
  }
}

}  // namespace

void FormatUsing(Files& files, int channel, std::string_view form,
                 std::span<const FieldValue> values, TextShown shown) {
  const Field first = FindField(form, 0);
  if (first.start == kNoField && !values.empty())
    RaiseFailure(kIllegalFunctionCall, "a template without a field");
  // Made whole and handed to the channel at once: a caller line costs one
  // write to the channel's buffer instead of one for each of its parts.
  std::string line;
  line.reserve(form.size() + 64);
  try {
    AppendLine(line, form, first, values, shown);
  } catch (const Failure&) {
    Write(files, channel, line, false);
    throw;
  }
  Write(files, channel, line, true);
}

}  // namespace dayscan
