/*
 * Creates the example board from the built-in list of files, stamping the given date into the log
 * templates. Failures travel up as text, with an empty string for success, and the first one ends
 * the work. Files written before a failure stay, so another try on that directory is refused as
 * not empty.
 */
#include "example/example_board.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "example/log_stamp.h"

namespace dayscan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemplateExtension = ".in";

// The name must be longer than the extension, so a file called just ".in" is no template.
bool IsTemplate(std::string_view name) {
  return name.size() > kTemplateExtension.size() &&
         name.substr(name.size() - kTemplateExtension.size()) == kTemplateExtension;
}

// Why `directory` cannot take the board; empty when it is new or empty.
std::string WhyNotUsable(const fs::path& directory) {
  std::error_code error;
  fs::file_status status = fs::status(directory, error);
  if (!fs::exists(status))
    return "";
  if (!fs::is_directory(status))
    return "it is not a directory";
  fs::directory_iterator entries(directory, error);
  if (error)
    return error.message();
  // A default-constructed iterator is the end, so inequality means at least one entry.
  if (entries != fs::directory_iterator())
    return "it is not empty, and nothing in it is replaced";
  return "";
}

// Writes a file that must not exist yet.
std::string WriteNewFile(const fs::path& path, std::string_view content) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link counts as existing and is not written
  // through.
  if (fs::exists(fs::symlink_status(path, error)))
    return path.string() + ": exists already";
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffer, so a full disk may show only now; the stream is tested afterwards
  // for that reason.
  out.close();
  if (!out)
    return path.string() + ": cannot be written";
  return "";
}

}  // namespace

std::string SetUpExampleBoard(const std::string& directory, const Date& today) {
  const fs::path board = directory;
  if (std::string why = WhyNotUsable(board); !why.empty())
    return directory + ": " + why;
  std::error_code error;
  fs::create_directories(board, error);
  if (error)
    return directory + ": " + error.message();
  // The bulletins are written here.
  fs::create_directory(board / "DISPLAY", error);
  if (error)
    return (board / "DISPLAY").string() + ": " + error.message();
  for (const ExampleFile& file : ExampleFiles()) {
    std::string_view name = file.name;
    fs::path path = board / fs::path(std::string(name)).make_preferred();
    fs::create_directories(path.parent_path(), error);
    if (error)
      return path.parent_path().string() + ": " + error.message();
    std::string why;
    if (IsTemplate(name)) {
      // Drops just the last extension: "A.001.in" is written as "A.001".
      path.replace_extension();
      why = WriteNewFile(path, StampLog(file.content, today));
    } else {
      why = WriteNewFile(path, file.content);
    }
    if (!why.empty())
      return why;
  }
  return "";
}

}  // namespace dayscan
