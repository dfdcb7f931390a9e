#include "bulletin/rip_bulletin.h"

#include <string_view>

#include "platform/files/byte_order_mark.h"
#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "platform/support/utf8_text.h"

namespace dayscan {

namespace {

// A template needs its six lines, the seventh that the text bulletin takes
// the place of, and at least one after it.
constexpr int kTemplateLines = 8;

void CopyLine(Files& files, int from, int to) {
  Write(files, to, ReadLine(files, from), true);
}

// Line `number` of the template; a template that ends before it is too
// short, and says how many lines it has.
std::string_view TemplateLine(Files& files, int number, Utf8Evidence& encoding) {
  if (AtEndOfFile(files, kRipTemplateChannel))
    RaiseTooFewLines(kRipTemplate, number - 1, kTemplateLines);
  std::string_view line = ReadLine(files, kRipTemplateChannel);
  encoding.Add(line);
  return line;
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
  // The template is open on its channel from the probe. The text bulletin
  // is read back from the new file this run wrote, never by its name.
  OpenWrittenForReading(files, kTextBulletinChannel, run.BulletinPath);
  // An output name of "DAYSCAN" in this directory would put the RIP
  // bulletin in place of the template.
  if (SameFile(run.files, run.RipPath, kRipTemplate))
    RaiseFailure(kBadFileName, "it is the template");
  OpenForReplacing(files, kRipBulletinChannel, run.RipPath);
  SkipByteOrderMark(files, kRipTemplateChannel);
  Utf8Evidence encoding;
  for (int line = 1; line <= 6; ++line)
    Write(files, kRipBulletinChannel, TemplateLine(files, line, encoding), true);
  // The seventh line only marks where the text bulletin goes.
  TemplateLine(files, 7, encoding);
  CopyRemainingLines(files, kTextBulletinChannel, kRipBulletinChannel);
  CloseChannel(files, kTextBulletinChannel);
  // The eighth line must be there; the lines after it are copied to the
  // template's end.
  for (int line = kTemplateLines;; ++line) {
    Write(files, kRipBulletinChannel, TemplateLine(files, line, encoding), true);
    if (AtEndOfFile(files, kRipTemplateChannel))
      break;
  }
  if (encoding.HoldsUtf8())
    run.notes.push_back(Utf8FileNote(kRipTemplate));
}

}  // namespace dayscan
