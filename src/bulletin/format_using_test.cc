#include "bulletin/format_using.h"

#include <gtest/gtest.h>
#include <string>

#include <cmath>
#include <limits>

#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr int kChannel = 5;
constexpr char kOut[] = "OUT.TXT";

struct Case {
  const char* form;
  std::vector<FieldValue> values;
  std::string line;  // without its CR LF
};

std::string Described(const std::vector<FieldValue>& values) {
  std::string text;
  for (const FieldValue& value : values) {
    if (const std::string_view* s = std::get_if<std::string_view>(&value))
      text += "\"" + std::string(*s) + "\" ";
    else if (const std::int16_t* n = std::get_if<std::int16_t>(&value))
      text += std::to_string(*n) + "i ";
    else
      text += std::to_string(std::get<float>(value)) + "f ";
  }
  return text;
}

// Runs FormatUsing into a file and returns what reached the file, also when
// it failed; `failure_code` gets the failure's code, or 0.
std::string Formatted(const char* form, const std::vector<FieldValue>& values,
                      int* failure_code = nullptr) {
  Files files;
  OpenForWriting(files, kChannel, kOut);
  int code = 0;
  try {
    FormatUsing(files, kChannel, form, values);
  } catch (const Failure& failure) {
    code = failure.code;
  }
  CloseAll(files);
  if (failure_code)
    *failure_code = code;
  return ReadFile(kOut);
}

TEST(FormatUsing, FillsFields) {
  const std::string name23 = "ABCDEFGHIJKLMNOPQRSTUVW";
  const std::string field17 = "\\" + std::string(15, ' ') + "\\";
  const Case cases[] = {
      // Text fields: left-aligned, filled or cut to the width.
      {"\\ \\", {"1"}, "1  "},
      {"\\ \\", {"12"}, "12 "},
      {"\\ \\", {""}, "   "},
      {"\\ \\", {"1234"}, "123"},
      {"\\\\", {"abc"}, "ab"},
      {field17.c_str(), {name23}, "ABCDEFGHIJKLMNOPQ"},
      // Numeric fields: right-aligned, rounded halves away from zero.
      {"###", {5.0f}, "  5"},
      {"###", {0.0f}, "  0"},
      {"###", {123.0f}, "123"},
      {"###", {2.5f}, "  3"},
      {"###", {0.5f}, "  1"},
      {"###", {1.49f}, "  1"},
      {"###", {-2.5f}, " -3"},
      {"###", {-0.4f}, "  0"},
      {"##", {-5.0f}, "-5"},
      {"###", {std::int16_t{42}}, " 42"},
      {"######", {std::int16_t{-32768}}, "-32768"},
      // Overflow: "%" and every digit, the sign included.
      {"#", {12.0f}, "%12"},
      {"##", {241.0f}, "%241"},
      {"##", {-12.0f}, "%-12"},
      {"###", {1234567.0f}, "%1234567"},
      {"##", {999999.0f}, "%999999"},
      {"#", {12345678.0f}, "%12345678"},
      {"#", {1e10f}, "%10000000000"},
      {"#####", {std::int16_t{-32768}}, "%-32768"},
      // Past the integers of 64 bits, every digit of the float all the same.
      {"#", {1e18f}, "%999999984306749440"},
      {"#", {-3.4e38f}, "%-339999995214436424907732413799364296704"},
      // Literal text around and between fields.
      {"##h##m   ", {2.0f, 5.0f}, " 2h 5m   "},
      {"##h##m   ", {17.0f, 49.0f}, "17h49m   "},
      {"x\\ \\   n/a   |", {"a"}, "xa     n/a   |"},
      {"@0B@\\ \\@07@", {"1"}, "@0B@1  @07@"},
      {"a\\b\\ \\", {"x"}, "a\\bx  "},
      {"\\ x\\ \\", {"y"}, "\\ xy  "},
      {"!&_ +## ##- $$## **## ##,## ##^^^^",
       {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},
       "!&_ + 1  2- $$ 3 ** 4  5, 6  7^^^^"},
      // Fewer values than fields: the line stops before the first empty one.
      {"A\\ \\B##C", {"z"}, "Az  B"},
      {"lead ##", {}, "lead "},
      // More values than fields: the template starts over on the same line.
      {"<\\ \\>", {"a", "b"}, "<a  ><b  >"},
      {"[##]", {1.0f, 2.0f, 3.0f}, "[ 1][ 2][ 3]"},
      {"\\ \\=##;", {"a", 1.0f, "b"}, "a  = 1;b  ="},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.form, c.values), c.line + "\r\n")
        << "template \"" << c.form << "\" with " << Described(c.values);
  }
}

TEST(FormatUsing, FailureKeepsThePartWritten) {
  struct FailureCase {
    const char* form;
    std::vector<FieldValue> values;
    int code;
    std::string written;
  };
  const FailureCase cases[] = {
      {"ab##c", {"x"}, kTypeMismatch, "ab"},
      {"ab\\ \\c", {5.0f}, kTypeMismatch, "ab"},
      {"ab\\ \\c", {std::int16_t{5}}, kTypeMismatch, "ab"},
      {"\\ \\-##", {"x", "y"}, kTypeMismatch, "x  -"},
      {"\\ \\;", {"a", 1.0f}, kTypeMismatch, "a  ;"},
      {"no field", {"x"}, kIllegalFunctionCall, ""},
      {"(##)", {std::numeric_limits<float>::quiet_NaN()}, kOverflow, "("},
      {"(##)", {std::numeric_limits<float>::infinity()}, kOverflow, "("},
  };
  ScopedTempDir dir;
  for (const FailureCase& c : cases) {
    int code = 0;
    EXPECT_EQ(Formatted(c.form, c.values, &code), c.written)
        << "template \"" << c.form << "\" with " << Described(c.values);
    EXPECT_EQ(code, c.code) << "template \"" << c.form << "\"";
  }
}

}  // namespace
}  // namespace dayscan
