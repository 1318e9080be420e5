#pragma once
// Decoding a character-set sheet from PNG bytes with libpng, in bounded
// memory and time whatever the file claims: only the top-left part that a
// sheet can use is kept, ancillary chunks are skipped unread, and images far
// larger than any sheet are refused before their pixels are decoded.
#include <QByteArray>
#include <QString>
#include <functional>

namespace trels {

constexpr int SheetPngMaxSide = 8192;         // pixels, either way
constexpr qint64 SheetPngMaxBytes = 32 << 20; // 32 MiB on disk

// Takes the kept rows one by one, top to bottom: the row's y, then its first
// `pixels` pixels as 8-bit red, green, blue triples.
using TSheetRowSink = std::function<void(int y, const unsigned char* rgb, int pixels)>;

// Hands sink the top-left min(width, keepSide) x min(height, keepSide) pixels
// of the PNG image in bytes, with the colours as stored (no gamma or
// colour-space conversion; alpha dropped), and returns true. False when the
// bytes are not a decodable PNG or the image is larger than SheetPngMaxSide
// either way, with error saying why; sink may have had some rows by then.
bool DecodeSheetPng(const QByteArray& bytes, int keepSide, const TSheetRowSink& sink,
                    QString* error);

} // namespace trels
