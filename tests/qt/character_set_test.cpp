// Loading the glyph strip from real PNG sheets and exporting it again.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <png.h>
#include <vector>

#include "storage/character_set.h"
#include "test_files.h"

using namespace trels;

namespace {

// The full alpha byte matters: OR-ing a pixel with Black makes it opaque and leaves its colour
// alone.
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;

// Every pixel of every slot differs from its neighbours and from the same
// pixel of any other slot.
QImage PatternStrip() {
    QImage strip = NewGlyphStrip();
    for (int y = 0; y < GlyphPixels; ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const int slot = x / GlyphPixels;
            // Red holds the low byte of the slot, green its two high bits above the row, blue the
            // column. Slot 600, row 3, column 5 gives red 88, green 2 * 64 + 3 = 131 and blue 80.
            strip.setPixel(x, y, qRgb(slot & 0xFF, (slot >> 8) * 64 + y, (x % GlyphPixels) * 16));
        }
    return strip;
}

// A colour that tells where in a sheet it came from.
QRgb SheetColour(int x, int y) {
    // The low bytes of x and y go to red and green, their high bits share blue. Position (300,
    // 260) gives red 44, green 4, blue 17, so sheets wider or taller than 256 still have no
    // repeated colour.
    return qRgb(x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8));
}

// Qt chooses the PNG colour type and bit depth from the image's format, which is why the tests
// that depend on them read the header back.
QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The image as an interlaced (Adam7) 8-bit RGB PNG, written by libpng, since
// Qt writes no interlaced files.
QByteArray EncodeInterlacedPng(const QImage& image) {
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            // The I/O pointer is the &bytes passed above; libpng hands over the file in pieces,
            // which are appended in order.
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows(std::size_t(image.height()));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            rows[std::size_t(y)].insert(
                rows[std::size_t(y)].end(),
                {png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
        }
        // The pointer is taken once the row is complete, since insert may move its data. The outer
        // vector was sized beforehand, so later rows do not disturb it.
        pointers.push_back(rows[std::size_t(y)].data());
    }
    // For an interlaced image this call goes over the rows once per pass, so all row pointers must
    // be ready before it.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The defaults of -1 occur in no real header, so a file without the PNG signature cannot match an
// expected depth, colour type or interlace value.
struct PngHeader {
    quint32 width = 0, height = 0;
    int bitDepth = -1, colourType = -1, interlace = -1;
    bool hasTransparencyChunk = false;
};

// Reads IHDR and looks through the chunks of a PNG file for tRNS.
PngHeader ReadPngHeader(const QByteArray& png) {
    PngHeader header;
    if (!png.startsWith("\x89PNG\r\n\x1a\n")) return header;
    // Chunks start after the 8-byte signature, and each has a 4-byte length and a 4-byte type
    // before its data. The condition makes sure those 8 bytes are there to read.
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const char* data = png.constData() + at + 8;
        if (type == "IHDR") {
            header.width = qFromBigEndian<quint32>(data);
            header.height = qFromBigEndian<quint32>(data + 4);
            // IHDR holds width and height in 4 bytes each, then depth at 8 and colour type at 9;
            // bytes 10 and 11 are the compression and filter methods, and 12 is the interlace
            // method.
            header.bitDepth = static_cast<unsigned char>(data[8]);
            header.colourType = static_cast<unsigned char>(data[9]);
            header.interlace = static_cast<unsigned char>(data[12]);
        }
        if (type == "tRNS") header.hasTransparencyChunk = true;
        // The 12 bytes are length, type and the checksum after the data. IHDR has 13 bytes of
        // data, so the walk goes from 8 to 33.
        at += 12 + qsizetype(length);
    }
    return header;
}

// The strip that loading sheet must give: glyph i from the cell at column
// i mod 16, row i div 16, opaque, black where the cell lies outside the sheet,
// and slots 256 to 1023 black.
void CompareStripWithSheet(const QImage& strip, const QImage& sheet) {
    // A failing check returns from this helper only, not from the test that called it, so both
    // callers make it their last step.
    QCOMPARE(strip.size(), QSize(16384, 16));
    QCOMPARE(strip.format(), QImage::Format_RGB32);
    for (int slot = 0; slot < GlyphSlots; ++slot)
        for (int y = 0; y < GlyphPixels; ++y)
            for (int x = 0; x < GlyphPixels; ++x) {
                // Cells are 17 pixels apart: one grid pixel, then 16 of glyph. Slot 35 is column
                // 3, row 2, so its first pixel is at (52, 35).
                const int sx = 17 * (slot % 16) + 1 + x;
                const int sy = 17 * (slot / 16) + 1 + y;
                // The OR sets alpha and keeps the stored colour, so a transparent pixel is
                // expected with its own red, green and blue, not blended with a background.
                const QRgb expected = slot < 256 && sheet.rect().contains(sx, sy)
                                          ? (sheet.pixel(sx, sy) | Black)
                                          : Black;
                const QRgb actual = strip.pixel(slot * GlyphPixels + x, y);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("slot %1 pixel (%2, %3): %4 instead of %5")
                                         .arg(slot)
                                         .arg(x)
                                         .arg(y)
                                         .arg(actual, 8, 16)
                                         .arg(expected, 8, 16)));
            }
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name without the ending, which then runs once per row.
class CharacterSetTest : public QObject {
    Q_OBJECT

  private slots:
    void newStripsAreBlackAndTheirOwn();
    void exportWritesRgbSheetWithRedGrid();
    void exportThenLoadRestoresTheLoadableGlyphs();
    void loadsEveryCellInsideTheSheet_data();
    void loadsEveryCellInsideTheSheet();
    void loadsAnInterlacedSheet_data();
    void loadsAnInterlacedSheet();
    void missingAndUnreadableFiles_data();
    void missingAndUnreadableFiles();
    void failedExportNamesTheFileAndKeepsTheOldOne_data();
    void failedExportNamesTheFileAndKeepsTheOldOne();
    void exportInterruptedMidWriteKeepsTheOldFile();
};

// New strips share their black rows until written: writing one, in a loaded
// slot or in a black one, changes no other strip, old or new.
void CharacterSetTest::newStripsAreBlackAndTheirOwn() {
    // The reference is filled here by hand, so that it does not depend on the function under test.
    QImage black(16384, 16, QImage::Format_RGB32);
    black.fill(Black);
    QImage written = NewGlyphStrip();
    const QImage other = NewGlyphStrip();
    QCOMPARE(written, black);
    // One pixel each in slot 5, which loading can fill, and in slot 900, which stays black after a
    // load, then the last column of the strip.
    for (const int x : {5 * 16 + 3, 900 * 16 + 15, 16383}) {
        written.setPixel(x, 7, Red);
        QCOMPARE(written.pixel(x, 7), Red);
    }
    // A slot takes 16 * 4 = 64 bytes of a row and a row 65536 bytes, so this is the first byte of
    // slot 1023 in row 15. On a little-endian machine that byte is blue, as the last check
    // expects.
    written.bits()[1023 * 64 + 15 * 65536] = 0x7F; // through the raw row, as drawing reads it
    QCOMPARE(other, black);
    // A strip made after the writes must be black too, which fails if a write went through to the
    // shared rows.
    QCOMPARE(NewGlyphStrip(), black);
    QCOMPARE(written.pixel(5 * 16 + 3, 7), Red);
    QCOMPARE(written.pixel(1023 * 16, 15), qRgb(0, 0, 0x7F));
}

void CharacterSetTest::exportWritesRgbSheetWithRedGrid() {
    QTemporaryDir dir;
    const QString path = dir.filePath("exportcs.png");
    const QImage strip = PatternStrip();
    QString error;
    QVERIFY2(ExportGlyphSheet(strip, path, &error), qPrintable(error));

    const QByteArray png = ReadAll(path);
    const PngHeader header = ReadPngHeader(png);
    // 16 cells of 17 pixels and a closing grid line make 273; the 64 rows that hold 1024 slots
    // make 64 * 17 + 1 = 1089.
    QCOMPARE(header.width, 273u);
    QCOMPARE(header.height, 1089u);
    QCOMPARE(header.bitDepth, 8);
    // Colour type 2 is plain RGB; together with the absent tRNS chunk it means the file carries no
    // transparency.
    QCOMPARE(header.colourType, 2);
    QCOMPARE(header.interlace, 0);
    QVERIFY(!header.hasTransparencyChunk);

    const QImage sheet = QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            QRgb expected = Red;
            // Multiples of 17 in either direction are grid. Sheet pixel (20, 40) lies in column 1,
            // row 2, hence slot 33, at glyph pixel (2, 5).
            if (x % 17 != 0 && y % 17 != 0) {
                const int slot = (y / 17) * 16 + x / 17;
                expected = strip.pixel(slot * 16 + (x % 17 - 1), y % 17 - 1);
            }
            if (sheet.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("sheet pixel (%1, %2)").arg(x).arg(y)));
        }
}

void CharacterSetTest::exportThenLoadRestoresTheLoadableGlyphs() {
    QTemporaryDir dir;
    const QString path = dir.filePath("exportcs.png");
    // The export has to replace a file that is already there, even one that is no image.
    WriteAll(path, "an older file of that name");
    const QImage original = PatternStrip();
    QString error;
    QVERIFY2(ExportGlyphSheet(original, path, &error), qPrintable(error));

    QImage strip = NewGlyphStrip();
    const TCharSetLoadResult result = LoadGlyphStrip(path, strip);
    QCOMPARE(result.status, TCharSetLoad::Loaded);
    // Slots 0 to 255 are compared with the original; the rest are checked separately below,
    // because they do not survive the round trip.
    QCOMPARE(strip.copy(0, 0, 256 * 16, 16), original.copy(0, 0, 256 * 16, 16));
    // Rows 16 to 63 of the sheet hold slots 256 to 1023; loading ignores them.
    QImage black(768 * 16, 16, QImage::Format_RGB32);
    black.fill(Black);
    QCOMPARE(strip.copy(256 * 16, 0, 768 * 16, 16), black);
}

void CharacterSetTest::loadsEveryCellInsideTheSheet_data() {
    QTest::addColumn<QImage>("sheet");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<int>("bitDepth");

    // The callback writes the pixel itself instead of returning a colour, because the grey and
    // 16-bit formats need their own way of storing it.
    const auto filled = [](QSize size, QImage::Format format, auto colourAt) {
        QImage image(size, format);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                colourAt(image, x, y);
        return image;
    };
    const auto rgb = [](QImage& image, int x, int y) { image.setPixel(x, y, SheetColour(x, y)); };
    const QSize full(273, 273);

    // The last two values of each row are the colour type and bit depth that the encoded file must
    // have.
    QTest::newRow("8-bit RGB") << filled(full, QImage::Format_RGB32, rgb) << 2 << 8;
    QTest::newRow("RGBA, transparent and half-transparent pixels")
        << filled(full, QImage::Format_ARGB32,
                  [](QImage& image, int x, int y) {
                      // Alpha is 0 where x + y divides by 3, otherwise 128 in odd columns and 255
                      // in even ones. The colour below it stays in place, so a loader that blends
                      // or clears such pixels fails.
                      const int alpha = (x + y) % 3 == 0 ? 0 : (x % 2 ? 128 : 255);
                      image.setPixel(x, y, (SheetColour(x, y) & 0xFFFFFF) | uint(alpha) << 24);
                  })
        << 6 << 8;
    QImage palette(full, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Each fifth entry is fully transparent yet has a colour of its own, which the strip must
    // show.
    for (int i = 0; i < 256; ++i)
        table << qRgba(i, 255 - i, (i * 7) & 0xFF, i % 5 == 0 ? 0 : 255);
    palette.setColorTable(table);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            palette.setPixel(x, y, uint(x + 3 * y) % 256);
    QTest::newRow("palette with transparent entries") << palette << 3 << 8;
    QTest::newRow("8-bit grey") << filled(full, QImage::Format_Grayscale8,
                                          [](QImage& image, int x, int y) {
                                              image.scanLine(y)[x] = uchar(x + 2 * y);
                                          })
                                << 0 << 8;
    QTest::newRow("16-bit grey") << filled(full, QImage::Format_Grayscale16,
                                           [](QImage& image, int x, int y) {
                                               // Multiplying by 257 puts the same value in both
                                               // bytes: 200 becomes 0xC8C8. Reduced to 8 bits it is
                                               // 200 again, whether the reduction cuts or rounds.
                                               reinterpret_cast<quint16*>(image.scanLine(y))[x] =
                                                   quint16((x + 2 * y) % 256 * 257);
                                           })
                                 << 0 << 16;
    QTest::newRow("16-bit RGBA") << filled(full, QImage::Format_RGBA64,
                                           [](QImage& image, int x, int y) {
                                               const QRgb c = SheetColour(x, y);
                                               // Here too 257 widens 8 bits without loss, and
                                               // alternate pixels are fully transparent with their
                                               // colour kept.
                                               image.setPixelColor(
                                                   x, y,
                                                   QColor::fromRgba64(
                                                       qRed(c) * 257, qGreen(c) * 257,
                                                       qBlue(c) * 257, (x + y) % 2 ? 0 : 65535));
                                           })
                                 << 6 << 16;
    QTest::newRow("larger than the grid: surplus ignored")
        << filled(QSize(400, 500), QImage::Format_RGB32, rgb) << 2 << 8;
    // Column 5 starts at x = 86 and keeps 14 of its 16 pixels; row 3 starts at y = 52 and keeps 8.
    // What lies beyond must come out black.
    QTest::newRow("100 x 60: the part of each cell inside")
        << filled(QSize(100, 60), QImage::Format_RGB32, rgb) << 2 << 8;
    // Row 0 of the sheet is grid, so slots 0 to 15 get their first nine rows and the remaining
    // seven are black.
    QTest::newRow("one cell row, cut mid-glyph")
        << filled(QSize(273, 10), QImage::Format_RGB32, rgb) << 2 << 8;
    // Glyph pixels begin at (1, 1), so nothing of this sheet is used and the whole strip must be
    // black, though the load counts as a success.
    QTest::newRow("1 x 1: only a grid pixel")
        << filled(QSize(1, 1), QImage::Format_RGB32, rgb) << 2 << 8;
}

void CharacterSetTest::loadsEveryCellInsideTheSheet() {
    QFETCH(QImage, sheet);
    QFETCH(int, colourType);
    QFETCH(int, bitDepth);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelscs.png");
    const QByteArray png = EncodePng(sheet);
    // The fixture really is a PNG of the colour type the row names.
    QCOMPARE(ReadPngHeader(png).colourType, colourType);
    QCOMPARE(ReadPngHeader(png).bitDepth, bitDepth);
    WriteAll(path, png);

    // The strip starts out full of pattern, so a pixel the loader fails to overwrite or blacken
    // shows up in the comparison.
    QImage strip = PatternStrip();
    const TCharSetLoadResult result = LoadGlyphStrip(path, strip);
    QCOMPARE(result.status, TCharSetLoad::Loaded);
    CompareStripWithSheet(strip, sheet);
}

void CharacterSetTest::loadsAnInterlacedSheet_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("273 x 273") << QSize(273, 273);
    QTest::newRow("larger than the grid") << QSize(300, 700);
    // This size cuts through cells both ways: column 5 keeps 4 pixels and row 2 keeps 6.
    QTest::newRow("smaller than the grid") << QSize(90, 41);
}

// Each pass of an interlaced file fills other pixels of the same rows, so
// the rows that the loader keeps must collect all seven passes.
void CharacterSetTest::loadsAnInterlacedSheet() {
    QFETCH(QSize, size);
    QImage sheet(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            sheet.setPixel(x, y, SheetColour(x, y));
    const QByteArray png = EncodeInterlacedPng(sheet);
    // Without this check a fixture written without interlacing would pass and test nothing new.
    QCOMPARE(ReadPngHeader(png).interlace, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelscs.png");
    WriteAll(path, png);
    QImage strip = PatternStrip();
    QCOMPARE(LoadGlyphStrip(path, strip).status, TCharSetLoad::Loaded);
    CompareStripWithSheet(strip, sheet);
}

void CharacterSetTest::missingAndUnreadableFiles_data() {
    QTest::addColumn<QString>("kind"); // "none", "folder" or "file"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TCharSetLoad>("status");

    // A good sheet, from which the damaged files below are cut.
    const QByteArray png = EncodePng(MakeGlyphSheet(PatternStrip()));
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        MakeGlyphSheet(PatternStrip()).save(&buffer, "bmp");
    }
    QTest::newRow("no such file") << "none" << QByteArray() << TCharSetLoad::Missing;
    QTest::newRow("a folder of that name") << "folder" << QByteArray() << TCharSetLoad::Missing;
    QTest::newRow("text file") << "file" << QByteArray("glyphs go here\n")
                               << TCharSetLoad::Unreadable;
    // An empty file exists, so it counts as unreadable, not as missing.
    QTest::newRow("empty file") << "file" << QByteArray() << TCharSetLoad::Unreadable;
    QTest::newRow("PNG signature only") << "file" << png.left(8) << TCharSetLoad::Unreadable;
    // The header is intact here and the data breaks off later, so the loader may already have
    // decoded rows when it fails; the strip must still be unchanged.
    QTest::newRow("truncated PNG")
        << "file" << png.left(png.size() / 2) << TCharSetLoad::Unreadable;
    // The content is a valid image that Qt can write and read, but only PNG data is to be
    // accepted, whatever the file's name.
    QTest::newRow("BMP named .png") << "file" << bmp << TCharSetLoad::Unreadable;
}

void CharacterSetTest::missingAndUnreadableFiles() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(TCharSetLoad, status);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelscs.png");
    // For the kind "none" neither line applies and the path stays empty.
    if (kind == "folder") QVERIFY(QDir(dir.path()).mkdir("trelscs.png"));
    if (kind == "file") WriteAll(path, content);

    const QImage before = PatternStrip();
    QImage strip = before;
    const TCharSetLoadResult result = LoadGlyphStrip(path, strip);
    QCOMPARE(result.status, status);
    // The two failures leave different strips: a missing file gives the black one, an unreadable
    // file keeps the previous glyphs and gives a message that names the path.
    if (status == TCharSetLoad::Missing) {
        QCOMPARE(strip, NewGlyphStrip());
    } else {
        QCOMPARE(strip, before);
        QVERIFY2(result.message.contains(path), qPrintable(result.message));
    }
}

void CharacterSetTest::failedExportNamesTheFileAndKeepsTheOldOne_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("inside a missing folder") << "no such folder/exportcs.png";
    QTest::newRow("an existing folder") << "folder.png";
}

void CharacterSetTest::failedExportNamesTheFileAndKeepsTheOldOne() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Made for both rows: it is the target itself in one, and in the other the only entry the
    // folder may hold afterwards.
    QVERIFY(QDir(dir.path()).mkdir("folder.png"));
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY(!ExportGlyphSheet(PatternStrip(), path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // The listing also shows that a failed export leaves no partial or temporary file behind.
    QCOMPARE(FolderEntries(dir), QStringList{"folder.png"});
}

void CharacterSetTest::exportInterruptedMidWriteKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("exportcs.png");
    // The old sheet has black glyphs and the new one the pattern, so their bytes differ and a
    // replaced file would be noticed.
    const QByteArray old = EncodePng(MakeGlyphSheet(NewGlyphStrip()));
    WriteAll(path, old);
    QString error;
    bool written = true;
    {
        // The limit lasts only for this block, so it is gone before the checks read the folder;
        // written and error are declared outside to outlive it.
        WriteLimit limit(64);
        QVERIFY(limit.active());
        written = ExportGlyphSheet(PatternStrip(), path, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    // The old file must match byte for byte, and the listing after it must hold no leftover of the
    // broken attempt.
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(FolderEntries(dir), QStringList{"exportcs.png"});
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration it refers to.
QTEST_MAIN(CharacterSetTest)
#include "character_set_test.moc"
