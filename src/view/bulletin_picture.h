#pragma once

// A bulletin as a picture in the PC text-mode font. Built with libansilove
// where it is found (bulletin_picture_ansilove.cc), else without
// (bulletin_picture_unavailable.cc); the choice is CMake's.

#include <cstddef>
#include <string>

#include "view/bulletin_grid.h"

namespace dayscan {

/// Cell size of the picture's font in pixels: the VGA text mode's 9 by 16.
inline constexpr int kPictureCellWidth = 9;
inline constexpr int kPictureCellHeight = 16;

/// The most rows a picture is drawn of. The drawing holds the whole picture,
/// about 12 KiB a row, so this bounds its memory (about 130 MiB at most);
/// it is five times the rows of a busy day's bulletin.
inline constexpr std::size_t kMostPictureRows = 10000;

/// True when this build can draw pictures.
bool PicturesAvailable();

/// The grid as binary text-mode cells: a character byte and an attribute
/// byte (background in the high half, foreground in the low) for each of
/// 80 columns of every row, unwritten cells blank in light grey on black.
std::string TextModeCells(const BulletinGrid& grid);

/// The PNG of the grid; false with the reason in `error` when it cannot be
/// drawn.
bool DrawBulletinPicture(const BulletinGrid& grid, std::string& png, std::string& error);

}  // namespace dayscan
