#include "bulletin/format_using.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

// Writes `count` blanks.
void WriteBlanks(Files& files, int channel, std::size_t count) {
  static constexpr std::string_view kBlanks = "                                ";
  for (; count > kBlanks.size(); count -= kBlanks.size())
    Write(files, channel, kBlanks, false);
  Write(files, channel, kBlanks.substr(0, count), false);
}

// A text cut or filled out with blanks to the field's width, written where
// it stands rather than copied.
void WriteText(Files& files, int channel, std::string_view text, std::size_t width) {
  std::string_view shown = text.substr(0, width);
  Write(files, channel, shown, false);
  WriteBlanks(files, channel, width - shown.size());
}

// Rounds halves away from zero and right-aligns the digits. A number wider
// than its field is written whole after "%", however far it overflows: the
// sysop is better served by all the digits than by an exponent form.
std::string FillNumber(double number, std::size_t width) {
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
  std::string text(digits, written.ptr);
  if (text.size() > width)
    return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

void WriteField(Files& files, int channel, const Field& field, const FieldValue& value) {
  if (const std::string_view* text = std::get_if<std::string_view>(&value)) {
    if (field.numeric)
      RaiseFailure(kTypeMismatch, "a text for a numeric field");
    WriteText(files, channel, *text, field.width);
    return;
  }
  if (!field.numeric)
    RaiseFailure(kTypeMismatch, "a number for a text field");
  if (const std::int16_t* number = std::get_if<std::int16_t>(&value))
    Write(files, channel, FillNumber(*number, field.width), false);
  else
    Write(files, channel, FillNumber(std::get<float>(value), field.width), false);
}

}  // namespace

void FormatUsing(Files& files, int channel, std::string_view form,
                 const std::vector<FieldValue>& values) {
  const Field first = FindField(form, 0);
  if (first.start == kNoField && !values.empty())
    RaiseFailure(kIllegalFunctionCall, "a template without a field");
  Write(files, channel, LiteralUpTo(form, 0, first), false);
  Field field = first;
  for (const FieldValue& value : values) {
    if (field.start == kNoField) {
      // Every field has had a value: the template starts over on this line.
      Write(files, channel, LiteralUpTo(form, 0, first), false);
      field = first;
    }
    WriteField(files, channel, field, value);
    Field next = FindField(form, field.end());
    Write(files, channel, LiteralUpTo(form, field.end(), next), false);
    field = next;
  }
  Write(files, channel, "", true);
}

}  // namespace dayscan
