#pragma once

#include "platform/files/files.h"

namespace dayscan {

/// Reads on past a UTF-8 byte-order mark at the very start of the file open
/// on the channel, as a Windows editor saves one before the first line;
/// without a mark the reading stays where it is. Call it right after the
/// file is opened for reading.
void SkipByteOrderMark(Files& files, int channel);

}  // namespace dayscan
