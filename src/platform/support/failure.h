#pragma once

#include <string>

namespace dayscan {

/// Failure codes. Error recovery tells 75 and 76 apart, and waits while a
/// file is in use (70); every other code is handled alike, and the numbers
/// only name the failure in a report.
enum FailureCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kLineBufferOverflow = 23,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kFileInUse = 70,
  kAccessRefused = 75,
  kPathNotFound = 76,
};

/// A failed operation, thrown by the platform layer and the steps above it.
struct Failure {
  int code;
  std::string what;
};

[[noreturn]] void RaiseFailure(int code, std::string what);
/// A read past the end of the file `name`, which has `lines` lines where
/// `needed` are read.
[[noreturn]] void RaiseTooFewLines(const std::string& name, int lines, int needed);

/// A short English name of the code, for the one-line report.
const char* DescribeFailure(int code);

}  // namespace dayscan
