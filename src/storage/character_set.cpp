#include "storage/character_set.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include "files/regular_file.h"
#include "storage/atomic_file.h"
#include "storage/sheet_png.h"
#include "world/page_memory.h"

namespace trels {
namespace {

constexpr int SheetColumns = 16;
constexpr int LoadedGlyphs = SheetColumns * SheetColumns;      // the slots a sheet fills
constexpr int SheetWidth = SheetColumns * SheetCellPixels + 1; // 273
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

constexpr int StripWidth = GlyphSlots * GlyphPixels;
constexpr std::size_t StripRowBytes = std::size_t{StripWidth} * sizeof(QRgb); // 64 KB
constexpr std::size_t StripBytes = StripRowBytes * GlyphPixels;

// One row of a black strip in a memory file, written once per run. Slots 256
// to 1023, three quarters of every strip, only ever hold black: a strip that
// maps this row as its every row, copy-on-write, costs memory and page faults
// only for the pages that are written (the loaded glyphs) or read. -1 where
// the system has no memory files.
int BlackRowFile() {
    static const int file = [] {
        const int fd = memfd_create("trels-black-strip-row", MFD_CLOEXEC);
        if (fd < 0) return -1;
        static constexpr auto page = [] {
            std::array<QRgb, 1024> black{};
            black.fill(Black);
            return black;
        }();
        constexpr std::size_t pieces = StripRowBytes / sizeof page;
        std::array<iovec, pieces> parts{};
        for (iovec& part : parts)
            part = {const_cast<QRgb*>(page.data()), sizeof page};
        if (pwritev(fd, parts.data(), static_cast<int>(parts.size()), 0) !=
            static_cast<ssize_t>(StripRowBytes)) {
            close(fd);
            return -1;
        }
        return fd;
    }();
    return file;
}

// A black strip whose rows all map the black row file; null when that fails.
QImage MappedBlackStrip() {
    const int fd = BlackRowFile();
    if (fd < 0) return QImage();
    void* base =
        mmap(nullptr, StripBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return QImage();
    auto* rows = static_cast<unsigned char*>(base);
    for (int y = 0; y < GlyphPixels; ++y) {
        if (mmap(rows + y * StripRowBytes, StripRowBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
            munmap(base, StripBytes);
            return QImage();
        }
    }
    return QImage(
        rows, StripWidth, GlyphPixels, static_cast<qsizetype>(StripRowBytes), QImage::Format_RGB32,
        [](void* memory) { munmap(memory, StripBytes); }, base);
}

} // namespace

QImage NewGlyphStrip() {
    QImage strip = MappedBlackStrip();
    if (!strip.isNull()) return strip;
    strip = QImage(StripWidth, GlyphPixels, QImage::Format_RGB32);
    strip.fill(Black);
    return strip;
}

bool GlyphStripFromPng(const QByteArray& png, QImage& strip, QString* reason) {
    // Only the 16 x 16 cells of glyphs 0 to 255 are read; the rest of a
    // larger sheet is never decoded. Each sheet row goes straight into the
    // strip: row y holds pixel row y % 17 - 1 of the glyphs of sheet row
    // y / 17, and the grid lines in between are skipped.
    QImage loaded = NewGlyphStrip();
    for (int y = 0; y < GlyphPixels; ++y)
        PopulateForWriting(loaded.scanLine(y), LoadedGlyphs * GlyphPixels * sizeof(QRgb));
    const auto take = [&loaded](int y, const unsigned char* rgb, int pixels) {
        const int glyphRow = y % SheetCellPixels - 1;
        if (glyphRow < 0) return;
        auto* to = reinterpret_cast<QRgb*>(loaded.scanLine(glyphRow));
        const int first = y / SheetCellPixels * SheetColumns;
        for (int column = 0; column < SheetColumns; ++column) {
            const int x0 = CellOrigin(column);
            const int x1 = std::min(x0 + GlyphPixels, pixels);
            QRgb* glyph = to + (first + column) * GlyphPixels;
            for (int x = x0; x < x1; ++x)
                glyph[x - x0] = qRgb(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
        }
    };
    if (!DecodeSheetPng(png, CellOrigin(SheetColumns), take, reason)) return false;
    strip = loaded;
    return true;
}

TCharSetLoadResult LoadGlyphStrip(const QString& path, QImage& strip) {
    std::string bytes;
    std::string why;
    const TFileRead read =
        ReadRegularFile(QFile::encodeName(path).toStdString(), SheetPngMaxBytes, bytes, why);
    const bool bFolder = QFileInfo(path).isDir();
    if (read == TFileRead::Missing || bFolder) {
        strip = NewGlyphStrip();
        return {TCharSetLoad::Missing,
                (bFolder ? QStringLiteral("The character set file \"%1\" is a folder, not a file.")
                         : QStringLiteral("The character set file \"%1\" does not exist."))
                    .arg(ShownPath(path))};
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

bool ExportReplacesOtherFile(const QString& path) {
    static constexpr char PngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    const std::string target = WriteTargetOf(QFile::encodeName(path).toStdString());
    // Non-blocking: a pipe at the name is never waited on (the export
    // refuses it anyway).
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT && errno != ENOTDIR;
    struct stat info = {};
    char start[sizeof PngSignature] = {};
    bool bOther = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bOther = ::read(fd, start, sizeof start) != static_cast<ssize_t>(sizeof start) ||
                 !std::equal(start, start + sizeof start, PngSignature);
    ::close(fd);
    return bOther;
}

} // namespace trels
