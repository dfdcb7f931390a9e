/*
 * Turns the list's lines into sorted, distinct names in the run state, then looks callers up
 * there; both sides pass through ComparedName, so they match whatever their outer blanks or a-to-z
 * case.
 */
#include "scan/exclusion_list.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/files/byte_order_mark.h"
#include "platform/files/files.h"
#include "platform/support/utf8_text.h"

namespace dayscan {

std::string ComparedName(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return "";
  // Blanks inside stay: "  Ann Lee " has first 2 and last 8, so 7 characters are kept.
  std::string compared(name.substr(first, name.find_last_not_of(' ') - first + 1));
  for (char& c : compared) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return compared;
}

void ReadExclusionList(RunState& run) {
  Files& files = run.files;
  if (ProbeFile(files, kInputChannel, kExclusionFile).length <= 0)
    return;
  run.summary.exclusion_list_read = true;
  SkipByteOrderMark(files, kInputChannel);
  Utf8Evidence encoding;
  std::vector<std::string>& names = run.excluded_callers;
  while (!AtEndOfFile(files, kInputChannel)) {
    const std::string_view line = ReadLine(files, kInputChannel);
    encoding.Add(line);
    // Tested before blanks are removed, so " ;x" is not skipped but becomes the name ";X".
    if (line.empty() || line.front() == ';')
      continue;
    // A line of blanks alone gets this far and is dropped here.
    if (std::string name = ComparedName(line); !name.empty())
      names.push_back(std::move(name));
  }
  CloseChannel(files, kInputChannel);
  // Sorted, so that each caller record costs a binary search.
  std::sort(names.begin(), names.end());
  // Unique drops only neighbouring duplicates, so it must follow the sort.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (encoding.HoldsUtf8())
    run.notes.push_back(Utf8FileNote(kExclusionFile));
}

bool OnExclusionList(const RunState& run, std::string_view caller_name) {
  const std::vector<std::string>& names = run.excluded_callers;
  return !names.empty() &&
         std::binary_search(names.begin(), names.end(), ComparedName(caller_name));
}

}  // namespace dayscan
