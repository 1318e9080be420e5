#pragma once
// Decoding a character-set sheet from PNG bytes with libpng, in bounded
// memory and time whatever the file claims: only the top-left part that a
// sheet can use is kept, ancillary chunks are skipped unread, and images far
// larger than any sheet are refused before their pixels are decoded.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace trels {

constexpr int SheetPngMaxSide = 8192;         // pixels, either way
constexpr qint64 SheetPngMaxBytes = 32 << 20; // 32 MiB on disk

// The top-left min(width, keepSide) x min(height, keepSide) pixels of the PNG
// image in bytes, as Format_RGB32 with the colours as stored (no gamma or
// colour-space conversion; alpha dropped). A null image when the bytes are not
// a decodable PNG or the image is larger than SheetPngMaxSide either way;
// error then says why.
QImage DecodeSheetPng(const QByteArray& bytes, int keepSide, QString* error);

} // namespace trels
