/*
 * Turns failures into exceptions and their codes into words: both raising functions end in one
 * throw of a Failure, whose code DescribeFailure maps to a fixed phrase.
 */
#include "platform/support/failure.h"

#include <utility>

namespace dayscan {

void RaiseFailure(int code, std::string what) {
  throw Failure{code, std::move(what)};
}

void RaiseTooFewLines(const std::string& name, int lines, int needed) {
  // Name "log" with 1 line and 3 needed gives "log: 1 line, 3 needed"; a count of 0 takes the
  // plural.
  RaiseFailure(kInputPastEnd, name + ": " + std::to_string(lines) +
                                  (lines == 1 ? " line, " : " lines, ") + std::to_string(needed) +
                                  " needed");
}

const char* DescribeFailure(int code) {
  switch (code) {
    case kIllegalFunctionCall: return "illegal function call";
    case kOverflow: return "overflow";
    case kOutOfMemory: return "out of memory";
    case kTypeMismatch: return "type mismatch";
    case kLineBufferOverflow: return "line buffer overflow";
    case kFileNotFound: return "file not found";
    case kBadFileMode: return "bad file mode";
    case kFileAlreadyOpen: return "file already open";
    case kDeviceIoError: return "device I/O error";
    case kDiskFull: return "disk full";
    case kInputPastEnd: return "input past end of file";
    case kBadFileName: return "bad file name";
    case kFileInUse: return "file in use";
    case kAccessRefused: return "path/file access error";
    case kPathNotFound: return "path not found";
  }
  // A plain int may hold a code without a case, so such codes get this phrase instead of a null
  // pointer.
  return "unexpected failure";
}

}  // namespace dayscan
