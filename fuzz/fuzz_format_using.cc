// FormatUsing with a fuzzed template and values, held against a short
// statement of its rules written apart from it: the template as a list of
// pieces, each field as wide as it says, texts cut or filled to the width,
// numbers rounded halves away from zero and right-aligned, or "%" and all
// digits when they do not fit.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/format_using.h"
#include "fuzz_board.h"
#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "testing/sys_file_memory.h"

namespace dayscan {
namespace {

struct Piece {
  enum Kind { kLiteral, kText, kNumber } kind;
  std::string literal;
  std::size_t width = 0;
};

std::vector<Piece> Pieces(const std::string& form) {
  std::vector<Piece> pieces;
  auto literal = [&](char c) {
    if (pieces.empty() || pieces.back().kind != Piece::kLiteral)
      pieces.push_back(Piece{Piece::kLiteral, "", 0});
    pieces.back().literal += c;
  };
  for (std::size_t i = 0; i < form.size();) {
    std::size_t run = 0;
    while (i + run < form.size() && form[i + run] == '#')
      ++run;
    if (run > 0) {
      pieces.push_back(Piece{Piece::kNumber, "", run});
      i += run;
      continue;
    }
    if (form[i] == '\\') {
      std::size_t blanks = 0;
      while (i + 1 + blanks < form.size() && form[i + 1 + blanks] == ' ')
        ++blanks;
      if (i + 1 + blanks < form.size() && form[i + 1 + blanks] == '\\') {
        pieces.push_back(Piece{Piece::kText, "", blanks + 2});
        i += blanks + 2;
        continue;
      }
    }
    literal(form[i++]);
  }
  return pieces;
}

struct Value {
  bool is_text;
  std::string text;
  double number;
};

std::string Number(double number, std::size_t width) {
  long long whole = std::llround(number);  // halves away from zero
  std::string digits = std::to_string(whole);
  return digits.size() <= width ? std::string(width - digits.size(), ' ') + digits : "%" + digits;
}

// What the rules say the line is; `failure` is set when a value meets a
// field of the other kind, or when there is no field at all.
std::string ExpectedLine(const std::string& form, const std::vector<Value>& values, int* failure) {
  std::vector<Piece> pieces = Pieces(form);
  std::size_t fields = 0;
  for (const Piece& piece : pieces)
    fields += piece.kind != Piece::kLiteral;
  *failure = 0;
  if (fields == 0 && !values.empty()) {
    *failure = kIllegalFunctionCall;
    return "";
  }
  std::string line;
  std::size_t at = 0;
  auto literals = [&] {
    while (at < pieces.size() && pieces[at].kind == Piece::kLiteral)
      line += pieces[at++].literal;
  };
  literals();
  for (const Value& value : values) {
    if (at == pieces.size()) {
      at = 0;
      literals();
    }
    const Piece& field = pieces[at++];
    if (value.is_text != (field.kind == Piece::kText)) {
      *failure = kTypeMismatch;
      return line;
    }
    if (value.is_text) {
      std::string text = value.text.substr(0, field.width);
      line += text + std::string(field.width - text.size(), ' ');
    } else {
      line += Number(value.number, field.width);
    }
    literals();
  }
  return line + "\r\n";
}

// Input: a count of values, then per value a kind byte and its bytes, then
// the template.
std::vector<Value> TakeValues(const uint8_t*& data, size_t& size) {
  std::vector<Value> values;
  if (size == 0)
    return values;
  int count = data[0] % 12;
  ++data;
  --size;
  for (int n = 0; n < count && size >= 1; ++n) {
    uint8_t kind = data[0];
    ++data;
    --size;
    if (kind % 3 == 0) {
      std::size_t length = std::min<std::size_t>(size, kind / 3 % 30);
      values.push_back(Value{true, std::string(reinterpret_cast<const char*>(data), length), 0});
      data += length;
      size -= length;
    } else if (size >= 4) {
      int32_t raw;
      std::memcpy(&raw, data, 4);
      data += 4;
      size -= 4;
      // Quarters, so that halves and their rounding come up often.
      double number = kind % 3 == 1 ? static_cast<int16_t>(raw) : raw / 4.0;
      values.push_back(Value{false, "", number});
    }
  }
  return values;
}

}  // namespace
}  // namespace dayscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  std::vector<Value> values = TakeValues(data, size);
  std::string form(reinterpret_cast<const char*>(data), size);

  // Whole numbers that fit go as 16-bit integers, the rest in single
  // precision; the statement is given the number exactly as passed.
  std::vector<FieldValue> field_values;
  for (Value& value : values) {
    if (value.is_text) {
      field_values.emplace_back(std::string_view(value.text));
    } else if (value.number == std::floor(value.number) && std::fabs(value.number) < 32768) {
      field_values.emplace_back(static_cast<std::int16_t>(value.number));
    } else {
      float single = static_cast<float>(value.number);
      value.number = single;
      field_values.emplace_back(single);
    }
  }

  MemoryFileSystem board;
  int failure = 0;
  {
    Files files;
    files.system = std::make_shared<MemoryFiles>(board);
    OpenForWriting(files, 5, "LINE.TXT");
    try {
      FormatUsing(files, 5, form, field_values);
    } catch (const Failure& raised) {
      failure = raised.code;
    }
  }
  int expected_failure = 0;
  std::string expected = ExpectedLine(form, values, &expected_failure);
  Check(failure == expected_failure, "the same failure");
  Check(MemoryFileText(board, "LINE.TXT") == expected, "the same line");
  return 0;
}
