// Writes the game's own character set as a glyph sheet: 16 x 16 cells of
// 17 x 17 pixels, each cell's first row and column a red grid line, the glyph
// in the other 16 x 16 pixels. Usage: trels-charset-gen OUTPUT.png
// With --icon SIZE it writes the application icon instead, SIZE pixels a side,
// each of its 16 x 16 pixels a whole square block, so no size is ever blurred.
#include "glyph.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "files/replace_file.h"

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

QImage buildIcon(int size) {
    const charset::Glyph icon = charset::drawIcon();
    const int factor = size / charset::kGlyphSize;
    QImage image(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, icon.at(x / factor, y / factor));
    return image;
}

QImage buildCharacterSet() {
    charset::GlyphSet set; // every glyph starts black
    charset::drawWalls(set);
    charset::drawActors(set);
    charset::drawTreasures(set);
    charset::drawPotions(set);
    charset::drawFont(set);
    return buildSheet(set);
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--icon SIZE] OUTPUT.png\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    trels::FailWritesOverSizeLimit();
    const char* program = argc > 0 ? argv[0] : "trels-charset-gen";
    int iconSize = 0;
    if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) {
        iconSize = std::atoi(argv[2]);
        // Only whole multiples of the art keep every pixel a sharp square.
        if (iconSize < charset::kGlyphSize || iconSize % charset::kGlyphSize != 0) {
            std::fprintf(stderr, "%s: the icon size must be a multiple of %d\n", program,
                         charset::kGlyphSize);
            return 2;
        }
    } else if (argc != 2) {
        return usage(program);
    }
    try {
        const QImage image = iconSize ? buildIcon(iconSize) : buildCharacterSet();
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "%s: cannot make the PNG\n", program);
            return 1;
        }
        // Written beside the target and renamed over it, so a failed run never
        // leaves a half-written file behind.
        const auto write = [&png](std::FILE* out) {
            const auto size = static_cast<std::size_t>(png.size());
            return std::fwrite(png.constData(), 1, size, out) == size;
        };
        trels::TReplaceError error;
        if (!trels::ReplaceFile(argv[argc - 1], write, error, true)) {
            std::fprintf(stderr, "%s: %s\n", program, error.message.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
