#pragma once

// A bulletin as a picture in the PC text-mode font. Built for libansilove
// where its header is found (bulletin_picture_ansilove.cc), else without
// (bulletin_picture_unavailable.cc); the choice is CMake's. The library and
// the image codecs it brings are loaded only when a picture is drawn, so
// that the viewer's other work starts as quickly as a program of the
// standard library alone.

#include <cstddef>
#include <memory>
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

/// True when this build can draw pictures, given the library.
bool PicturesAvailable();

/// The picture library, loaded, with the functions the drawing uses.
struct PictureLibrary;

/// Loads the picture library; null with the reason when this build has no
/// pictures or the system has not the library.
std::shared_ptr<const PictureLibrary> LoadPictureLibrary(std::string& reason);

/// The grid as binary text-mode cells: a character byte and an attribute
/// byte (background in the high half, foreground in the low) for each of
/// 80 columns of every row, unwritten cells blank in light grey on black.
std::string TextModeCells(const BulletinGrid& grid);

/// The PNG of the grid, drawn by `library`; false with the reason in
/// `error` when it cannot be drawn.
bool DrawBulletinPicture(const PictureLibrary& library, const BulletinGrid& grid, std::string& png,
                         std::string& error);
/// The same with the library loaded for this picture alone.
bool DrawBulletinPicture(const BulletinGrid& grid, std::string& png, std::string& error);

}  // namespace dayscan
