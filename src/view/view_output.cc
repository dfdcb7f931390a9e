#include "view/view_output.h"

namespace dayscan {

namespace {

// While undecided the pending text may grow to kMostHeld, a screen of
// coloured rows on the tallest terminals, after which the keys are taken
// all the same.
constexpr std::size_t kMostHeld = 1 << 20;

}  // namespace

bool FlushOutput(ViewOutput& output) {
  if (!output.failed && !output.pending.empty() && !output.write(output.pending, output.reason))
    output.failed = true;
  output.pending.clear();
  return !output.failed;
}

bool PutOutput(ViewOutput& output, std::string_view text) {
  if (output.failed)
    return false;
  output.pending += text;
  if (output.undecided && output.pending.size() >= kMostHeld)
    return ReadyForKey(output);
  if (!output.undecided && output.pending.size() >= kOutputWriteSize)
    return FlushOutput(output);
  return true;
}

bool ReadyForKey(ViewOutput& output) {
  if (output.undecided) {
    output.undecided = false;
    if (output.hold_keys)
      output.hold_keys();
  }
  return FlushOutput(output);
}

}  // namespace dayscan
