#include "storage/character_set.h"

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include "storage/atomic_file.h"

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

TCharSetLoadResult LoadGlyphStrip(const QString& path, QImage& strip) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        strip = NewGlyphStrip();
        return {
            TCharSetLoad::Missing,
            QStringLiteral("The character set file \"%1\" does not exist.").arg(ShownPath(path))};
    }

    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage sheet = reader.read();
    if (sheet.isNull()) {
        return {TCharSetLoad::Unreadable,
                QStringLiteral("The character set file \"%1\" could not be read as a PNG image: %2")
                    .arg(ShownPath(path), reader.errorString())};
    }
    // Non-premultiplied ARGB keeps the colour of every pixel, transparent ones
    // included; CopyGlyph then drops the alpha.
    if (sheet.format() != QImage::Format_ARGB32 && sheet.format() != QImage::Format_RGB32)
        sheet = sheet.convertToFormat(QImage::Format_ARGB32);

    QImage loaded = NewGlyphStrip();
    for (int i = 0; i < LoadedGlyphs; ++i)
        CopyGlyph(sheet, CellOrigin(i % SheetColumns), CellOrigin(i / SheetColumns), loaded,
                  i * GlyphPixels, 0);
    strip = loaded;
    return {TCharSetLoad::Loaded, QString()};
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

bool ExportGlyphSheet(const QImage& strip, const QString& path, QString* errorText) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    QString reason;
    // An RGB32 image without a colour space is written as plain 8-bit RGB.
    if (!writer.write(MakeGlyphSheet(strip))) {
        reason = writer.errorString();
    } else if (WriteFileAtomically(path, png, &reason)) {
        return true;
    }
    if (errorText)
        *errorText = QStringLiteral("The character set could not be exported to \"%1\": %2")
                         .arg(ShownPath(path), reason);
    return false;
}

} // namespace trels
