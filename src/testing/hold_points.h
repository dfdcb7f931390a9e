#pragma once

// For the tests: hold points, named steps of a real run at which a test
// build of the program stops until the test lets it go on. The steps are
// seen in the file operations and the pauses:
//
//   open-NAME            the file NAME opened (a node's log: open-ACTIVITY.002)
//   new-file-NAME        the new file that will replace NAME created
//   replace-NAME         the new file complete and closed, NAME not yet replaced
//   replaced-NAME        NAME replaced by the new file for good: with the
//                        bulletins, after both renames
//   line-NAME-N          line N of the file NAME read (with the block it came in)
//   pause-N              the Nth pause of the run begun
//
// NAME is the file's name without its directory. Each step reached is
// appended to DIR/steps.txt (a line step only when asked for); at a step the
// test asked for, the run writes DIR/STEP.held and waits until
// DIR/STEP.release exists. A step reached again once released goes on.
// Nothing here is built into the installed program.

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/files/file_system.h"

namespace dayscan {

struct HoldPoints {
  std::string directory;       // empty: no hold point, nothing recorded
  std::set<std::string> held;  // the steps the run stops at
  int pauses = 0;              // pauses begun so far
  std::mutex mutex;
  std::map<FileHandle, long> lines_read;  // by open file, for line-NAME-N
};

/// Reads the directory and the steps to hold at (separated by spaces) from
/// the values of DAYSCAN_HOLD_DIR and DAYSCAN_HOLDS.
void SetUpHoldPoints(HoldPoints& holds, const char* directory, const char* steps);

/// Notes that the run reached `step`, and waits there if the test asked.
void ReachStep(HoldPoints& holds, const std::string& step);

/// The system's files, with the file steps above reached through `holds`
/// (which must outlive them): the operations that are not held at go
/// through unheld.
class HeldFiles : public ProxyFiles {
 public:
  explicit HeldFiles(HoldPoints& holds);

  OpenFile Open(const std::string& name, OpenMode mode, const std::string& typed) override;
  std::size_t Read(const OpenFile& file, char* data, std::size_t size) override;
  Replacement NewFile(const std::string& name, const std::string& typed) override;
  void Replace(Replacement& replacement) override;
  void KeepReplaced(Replacement& replacement) override;

 private:
  HoldPoints& holds_;
};

}  // namespace dayscan
