#include "bulletin/bulletin_heading.h"

#include <string>
#include <string_view>

#include "bulletin/box_characters.h"
#include "platform/files/byte_order_mark.h"
#include "platform/files/files.h"
#include "platform/support/utf8_text.h"

namespace dayscan {

namespace {

constexpr char kColumnHeading[] =
    "#   Caller            From                  Call  Baud  Time Msgs Ups Dns Flags";
constexpr char kNoCalls[] = "No Calls Have Been Received. You Are The First Caller!";

}  // namespace

std::string RuleLine(const RunState& run) {
  return run.colour_codes[2] + std::string(79, kLineChar);
}

void WriteBulletinHeading(RunState& run) {
  Files& files = run.files;
  OpenForReplacing(files, kBulletinChannel, run.BulletinPath);
  if (ProbeFile(files, kInputChannel, kHeaderFile).length > 0) {
    SkipByteOrderMark(files, kInputChannel);
    // Tested before each line: a header file that begins with the DOS end
    // marker (byte 26) has content but no line to read.
    Utf8Evidence encoding;
    while (!AtEndOfFile(files, kInputChannel)) {
      const std::string_view line = ReadLine(files, kInputChannel);
      encoding.Add(line);
      Write(files, kBulletinChannel, line, true);
    }
    CloseChannel(files, kInputChannel);
    if (encoding.HoldsUtf8())
      run.notes.push_back(Utf8FileNote(kHeaderFile));
  }
  Write(files, kBulletinChannel, "", true);
  Write(files, kBulletinChannel, run.colour_codes[1] + kColumnHeading, true);
  Write(files, kBulletinChannel, RuleLine(run), true);
  // The heading reaches the disk before the scan begins: a disk too full
  // for it fails here, before any log is read.
  FlushChannel(files, kBulletinChannel);
}

void WriteNoCallsLine(RunState& run) {
  if (run.totals.Calls == 0)
    Write(run.files, kBulletinChannel, run.colour_codes[18] + std::string(11, ' ') + kNoCalls,
          true);
}

}  // namespace dayscan
