// A bulletin replaced keeps who else may read it: its ACL entries and its
// extended attributes, set with the system's own tools.

#include "platform/files/access_rights.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kGrant[] = "user:nobody:r--";
constexpr char kNote[] = "user.board.note=\"kept\"";

// Gives `path` an ACL entry and a user attribute; false, with the reason,
// where the tools or the file system lack them.
bool MarkFile(const std::string& path, std::string* why) {
  if (RunCommand("command -v setfacl && command -v setfattr").status != 0) {
    *why = "needs setfacl and setfattr (packages acl and attr)";
    return false;
  }
  CommandResult acl = RunCommand("setfacl -m u:nobody:r " + ShellQuote(path) + " 2>&1");
  CommandResult note =
      RunCommand("setfattr -n user.board.note -v kept " + ShellQuote(path) + " 2>&1");
  if (acl.status != 0 || note.status != 0) {
    *why = "the temporary directory's file system takes no ACLs or user attributes: " + acl.output +
           note.output;
    return false;
  }
  return true;
}

std::string Acl(const std::string& path) {
  return RunCommand("getfacl -cp " + ShellQuote(path) + " 2>&1").output;
}

// The user attributes, without the line that names the file.
std::string Attributes(const std::string& path) {
  std::string dump = RunCommand("getfattr -d " + ShellQuote(path) + " 2>&1").output;
  return dump.substr(std::min(dump.find('\n') + 1, dump.size()));
}

// The old file read through its descriptor, or by name where this user may
// not open it (write permission only), and a file without attributes.
TEST(AccessRights, CopiedOntoTheNewFile) {
  struct Case {
    const char* what;
    const char* mode;  // of the old file, once marked
    bool marked;
  } cases[] = {
      {"a file this user reads", "644", true},
      {"a file this user may not open for reading", "200", true},
      {"a file without attributes", "644", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteFile("OLD", "old");
    std::string why;
    if (c.marked && !MarkFile("OLD", &why))
      GTEST_SKIP() << why;
    ASSERT_EQ(RunCommand(std::string("chmod ") + c.mode + " OLD").status, 0);
    int fd = open("NEW", O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(KeepAccessRights(AT_FDCWD, "OLD", fd), 0);
    close(fd);
    EXPECT_EQ(Attributes("NEW"), Attributes("OLD"));
    if (c.marked) {
      EXPECT_NE(Acl("NEW").find(kGrant), std::string::npos) << Acl("NEW");
    }
  }
}

// After a whole run both bulletins have what the old ones had.
TEST(AccessRights, KeptByARun) {
  ScopedTempDir dir;
  WriteBoard("1", {});
  WriteFile("OUT.BBS", "yesterday's bulletin\r\n");
  WriteFile("OUT.RIP", "yesterday's RIP bulletin\r\n");
  std::string rip_template;
  for (int line = 0; line < 8; ++line)
    rip_template += "RIP\r\n";
  WriteFile("DAYSCAN.RIP", rip_template);
  std::string why;
  if (!MarkFile("OUT.BBS", &why) || !MarkFile("OUT.RIP", &why))
    GTEST_SKIP() << why;
  Console console;
  RunInProcess(console, "OUT", LocalDate());
  for (const char* bulletin : {"OUT.BBS", "OUT.RIP"}) {
    SCOPED_TRACE(bulletin);
    EXPECT_NE(ReadFile(bulletin).find("@PAUSE@"), std::string::npos);
    EXPECT_NE(Acl(bulletin).find(kGrant), std::string::npos) << Acl(bulletin);
    EXPECT_NE(Attributes(bulletin).find(kNote), std::string::npos) << Attributes(bulletin);
  }
}

}  // namespace
}  // namespace dayscan
