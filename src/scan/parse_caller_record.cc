#include "scan/parse_caller_record.h"

namespace dayscan {

void ParseCallerRecord(RunState&, std::string_view) {}

}  // namespace dayscan
