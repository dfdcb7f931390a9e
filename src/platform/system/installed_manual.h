#pragma once

#include <string>

namespace dayscan {

/// Where the sysop's manual of this installation is, found from the place
/// of the running program itself, so that every prefix names its own: on
/// POSIX systems share/doc/dayscan/README.md beside the bin/ that holds the
/// program, on Windows README.TXT at the top of the unpacked .zip, beside
/// bin\ (or beside the program). Empty when the program's place cannot be
/// told or no manual is there.
std::string InstalledManual();

}  // namespace dayscan
