// Writes the game's own character set as a glyph sheet: 16 x 16 cells of
// 17 x 17 pixels, each cell's first row and column a red grid line, the glyph
// in the other 16 x 16 pixels. Usage: trels-charset-gen OUTPUT.png
#include "glyph.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <exception>

namespace {

constexpr int kCellSize = charset::kGlyphSize + 1;
constexpr int kSheetSide = kCellSize * 16 + 1; // 273: the closing grid line

QImage buildSheet(const charset::GlyphSet& set) {
    QImage sheet(kSheetSide, kSheetSide, QImage::Format_RGB888);
    sheet.fill(QColor(0, 0, 0));
    const QRgb red = qRgb(255, 0, 0);
    for (int i = 0; i < kSheetSide; i += kCellSize)
        for (int j = 0; j < kSheetSide; ++j) {
            sheet.setPixel(i, j, red);
            sheet.setPixel(j, i, red);
        }
    for (int code = 0; code < charset::kGlyphCount; ++code) {
        const int left = kCellSize * (code % 16) + 1;
        const int top = kCellSize * (code / 16) + 1;
        for (int y = 0; y < charset::kGlyphSize; ++y)
            for (int x = 0; x < charset::kGlyphSize; ++x)
                sheet.setPixel(left + x, top + y, set[code].at(x, y));
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argc > 0 ? argv[0] : "trels-charset-gen");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        charset::GlyphSet set; // every glyph starts black
        charset::drawWalls(set);
        charset::drawActors(set);
        charset::drawTreasures(set);
        charset::drawPotions(set);
        charset::drawFont(set);
        const QImage sheet = buildSheet(set);

        // Written beside the target and renamed over it, so a failed run never
        // leaves a half-written sheet behind.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !sheet.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[1],
                         file.errorString().toLocal8Bit().constData());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
