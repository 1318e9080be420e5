#pragma once
// The character set: a strip of 16 x 16 glyphs in memory, and the sheet (a grid
// of 17 x 17 cells with one-pixel grid lines) that it is loaded from and
// exported to as a PNG file.
#include <QImage>
#include <QString>

namespace trels {

constexpr int GlyphPixels = 16;     // a glyph is 16 x 16
constexpr int GlyphSlots = 1024;    // the strip holds 1024 slots
constexpr int SheetCellPixels = 17; // a sheet cell with its grid line

// 16384 x 16, QImage::Format_RGB32, all black.
QImage NewGlyphStrip();

enum class TCharSetLoad { Loaded, Missing, Unreadable };

struct TCharSetLoadResult {
    TCharSetLoad status;
    QString message;
};

// Loaded: the strip is replaced by the sheet's glyphs 0..255 (slots 256..1023
// black). A sheet smaller than 273 x 273 gives whatever part of each cell lies
// inside it, the rest black; a larger one has its surplus ignored. Colours are
// copied as they stand: transparency plays no part.
// Missing: no such file; the strip is replaced by an all-black strip.
// Unreadable: the file exists but is not a decodable image; the strip is left
// untouched and message names the file and the reason.
// A folder of that name counts as missing; a pipe, a device or a file far
// larger than any sheet (see sheet_png.h) as unreadable, without waiting on
// it or reading it whole.
TCharSetLoadResult LoadGlyphStrip(const QString& path, QImage& strip);

// The same from the bytes of a PNG file: true with strip replaced, or false
// with strip untouched and reason saying why.
bool GlyphStripFromPng(const QByteArray& png, QImage& strip, QString* reason);

// The 273 x 1089 sheet of all 1024 slots: black, with red (255, 0, 0) grid
// lines at every x and y that is a multiple of 17.
QImage MakeGlyphSheet(const QImage& strip);

// MakeGlyphSheet(strip) as the bytes of an 8-bit RGB PNG file (colour type 2,
// no alpha, not interlaced); empty on failure, with errorText saying why.
QByteArray EncodeGlyphSheetPng(const QImage& strip, QString* errorText = nullptr);

// Writes MakeGlyphSheet(strip) to path as an 8-bit RGB PNG (colour type 2, no
// alpha, not interlaced), replacing the file whole or not at all. On failure
// returns false and, if errorText is given, a message that names the file.
// A folder, device, pipe or socket at path is refused; a link is written
// through.
bool ExportGlyphSheet(const QImage& strip, const QString& path, QString* errorText);

// Whether an export to path would replace a regular file (through a link
// too) that does not start as a PNG image does: a text or any other file the
// player may not mean to lose, which the game asks about first.
bool ExportReplacesOtherFile(const QString& path);

} // namespace trels
