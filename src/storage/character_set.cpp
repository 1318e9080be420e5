#include "storage/character_set.h"

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include "files/regular_file.h"
#include "storage/atomic_file.h"
#include "storage/sheet_png.h"

namespace trels {
namespace {

constexpr int SheetColumns = 16;
constexpr int LoadedGlyphs = 256;
constexpr int SheetWidth = SheetColumns * SheetCellPixels + 1;               // 273
constexpr int SheetHeight = GlyphSlots / SheetColumns * SheetCellPixels + 1; // 1089
constexpr QRgb Black = 0xFF000000;
constexpr QRgb GridRed = 0xFFFF0000;

QString ShownPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Copies the 16 x 16 block at (fromX, fromY) of from to (toX, toY) of to, both
// Format_RGB32 or Format_ARGB32. Pixels outside either image are skipped, and
// the copy is opaque whatever the source's alpha says.
void CopyGlyph(const QImage& from, int fromX, int fromY, QImage& to, int toX, int toY) {
    for (int dy = 0; dy < GlyphPixels; ++dy) {
        const int sy = fromY + dy;
        const int ty = toY + dy;
        if (sy < 0 || sy >= from.height() || ty < 0 || ty >= to.height()) continue;
        const auto* src = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
        auto* dst = reinterpret_cast<QRgb*>(to.scanLine(ty));
        for (int dx = 0; dx < GlyphPixels; ++dx) {
            const int sx = fromX + dx;
            const int tx = toX + dx;
            if (sx < 0 || sx >= from.width() || tx < 0 || tx >= to.width()) continue;
            dst[tx] = src[sx] | Black;
        }
    }
}

int CellOrigin(int index) {
    return index * SheetCellPixels + 1;
}

} // namespace

QImage NewGlyphStrip() {
    QImage strip(GlyphSlots * GlyphPixels, GlyphPixels, QImage::Format_RGB32);
    strip.fill(Black);
    return strip;
}

bool GlyphStripFromPng(const QByteArray& png, QImage& strip, QString* reason) {
    // Only the 16 x 16 cells of glyphs 0 to 255 are read; the rest of a
    // larger sheet is never decoded.
    const QImage sheet = DecodeSheetPng(png, CellOrigin(SheetColumns), reason);
    if (sheet.isNull()) return false;
    QImage loaded = NewGlyphStrip();
    for (int i = 0; i < LoadedGlyphs; ++i)
        CopyGlyph(sheet, CellOrigin(i % SheetColumns), CellOrigin(i / SheetColumns), loaded,
                  i * GlyphPixels, 0);
    strip = loaded;
    return true;
}

TCharSetLoadResult LoadGlyphStrip(const QString& path, QImage& strip) {
    std::string bytes;
    std::string why;
    const TFileRead read =
        ReadRegularFile(QFile::encodeName(path).toStdString(), SheetPngMaxBytes, bytes, why);
    if (read == TFileRead::Missing || QFileInfo(path).isDir()) {
        strip = NewGlyphStrip();
        return {
            TCharSetLoad::Missing,
            QStringLiteral("The character set file \"%1\" does not exist.").arg(ShownPath(path))};
    }
    QString reason = QString::fromStdString(why);
    if (read == TFileRead::Read &&
        GlyphStripFromPng(QByteArray::fromStdString(bytes), strip, &reason))
        return {TCharSetLoad::Loaded, QString()};
    return {TCharSetLoad::Unreadable,
            QStringLiteral("The character set file \"%1\" could not be read as a PNG image: %2")
                .arg(ShownPath(path), reason)};
}

QImage MakeGlyphSheet(const QImage& strip) {
    QImage sheet(SheetWidth, SheetHeight, QImage::Format_RGB32);
    sheet.fill(Black);
    for (int y = 0; y < SheetHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        if (y % SheetCellPixels == 0) {
            std::fill(row, row + SheetWidth, GridRed);
            continue;
        }
        for (int x = 0; x < SheetWidth; x += SheetCellPixels)
            row[x] = GridRed;
    }

    const QImage source =
        strip.format() == QImage::Format_RGB32 || strip.format() == QImage::Format_ARGB32
            ? strip
            : strip.convertToFormat(QImage::Format_ARGB32);
    for (int k = 0; k < GlyphSlots; ++k)
        CopyGlyph(source, k * GlyphPixels, 0, sheet, CellOrigin(k % SheetColumns),
                  CellOrigin(k / SheetColumns));
    return sheet;
}

QByteArray EncodeGlyphSheetPng(const QImage& strip, QString* errorText) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An RGB32 image without a colour space is written as plain 8-bit RGB.
    if (writer.write(MakeGlyphSheet(strip))) return png;
    if (errorText) *errorText = writer.errorString();
    return {};
}

bool ExportGlyphSheet(const QImage& strip, const QString& path, QString* errorText) {
    QString reason;
    const QByteArray png = EncodeGlyphSheetPng(strip, &reason);
    if (!png.isEmpty() && WriteFileAtomically(path, png, &reason)) return true;
    if (errorText)
        *errorText = QStringLiteral("The character set could not be exported to \"%1\": %2")
                         .arg(ShownPath(path), reason);
    return false;
}

} // namespace trels
