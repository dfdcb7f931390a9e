#pragma once

// The records of a run: the colour codes and the settings as read from
// their files, one caller record, and the day's totals. Plain structs that
// the scan, the bulletins and the status screen fill in or read.

#include <array>
#include <cstdint>
#include <string>

namespace dayscan {

/// The 18 lines of the colour-code file, numbered from 1.
struct ColourCodeTable {
  std::array<std::string, 18> entries;
  const std::string& operator[](int number) const { return entries[number - 1]; }
};

/// The six lines of the settings file, verbatim.
struct Settings {
  std::string Unused1;
  std::string Unused2;
  std::string LogPath;
  std::string NodeCount;
  std::string IncludeLocal;
  std::string ShowTotals;
};

/// One caller record of today.
struct CallerEntry {
  std::string CallTime;
  std::string CallerName;
  std::string City;
  std::int16_t CityCodeWidth = 0;
  std::string ConnectSpeed;
  float MinutesOn = 0;
  float MessagesLeft = 0;
  float Uploads = 0;
  float Downloads = 0;
  std::string OneLinerMark;
  std::string CarrierLetter;
  std::string DoorLetter;
  std::string ForcedLetter;
  std::string NewUserLetter;
  std::string FlagLetters;
};

/// The day's counters, in the order they are set to 0.
struct DayTotals {
  float NewUsers = 0;
  float MinutesUsed = 0;
  float Calls = 0;
  float MessagesPosted = 0;
  float UploadCount = 0;
  float DownloadCount = 0;
  float Calls1200 = 0;
  float Calls2400 = 0;
  float Calls4800 = 0;
  float Calls9600 = 0;
  float Calls14400 = 0;
  float Calls19200 = 0;
};

}  // namespace dayscan
