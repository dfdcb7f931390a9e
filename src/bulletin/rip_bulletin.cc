#include "bulletin/rip_bulletin.h"

namespace dayscan {

namespace {

void CopyLine(Files& files, int from, int to) {
  Write(files, to, ReadLine(files, from), true);
}

// Copies lines up to the end of the file. The first line is read without a
// test, so a file with no line left fails here.
void CopyRemainingLines(Files& files, int from, int to) {
  do {
    CopyLine(files, from, to);
  } while (!AtEndOfFile(files, from));
}

}  // namespace

void BuildRipBulletin(RunState& run) {
  Files& files = run.files;
  CloseAll(files);
  OpenForReading(files, kTextBulletinChannel, run.BulletinPath);
  // An output name of "DAYSCAN" in this directory would empty the template
  // before it is read.
  if (SameFile(run.RipPath, kRipTemplate))
    RaiseFailure(kBadFileName, "it is the template");
  OpenForReplacing(files, kRipBulletinChannel, run.RipPath);
  OpenForReading(files, kRipTemplateChannel, kRipTemplate);
  for (int line = 1; line <= 6; ++line)
    CopyLine(files, kRipTemplateChannel, kRipBulletinChannel);
  // The seventh line only marks where the text bulletin goes.
  ReadLine(files, kRipTemplateChannel);
  CopyRemainingLines(files, kTextBulletinChannel, kRipBulletinChannel);
  CloseChannel(files, kTextBulletinChannel);
  CopyRemainingLines(files, kRipTemplateChannel, kRipBulletinChannel);
}

}  // namespace dayscan
