/*
 * Hands the channel and the mark's three bytes to SkipWhenNext.
 */
#include "platform/files/byte_order_mark.h"

namespace dayscan {

void SkipByteOrderMark(Files& files, int channel) {
  SkipWhenNext(files, channel, "\xEF\xBB\xBF");
}

}  // namespace dayscan
