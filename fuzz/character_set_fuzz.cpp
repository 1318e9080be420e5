// The character-set loader over arbitrary file bytes: it never crashes,
// never takes unbounded memory or time, and a sheet it loads survives an
// export and a reload glyph for glyph.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "storage/character_set.h"

using namespace trels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage before = NewGlyphStrip();
    QImage strip = before;
    QString reason;
    if (!GlyphStripFromPng(bytes, strip, &reason)) {
        FUZZ_CHECK(strip == before); // a failed load leaves the strip alone
        FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    FUZZ_CHECK(strip.size() == QSize(GlyphSlots * GlyphPixels, GlyphPixels));
    FUZZ_CHECK(strip.format() == QImage::Format_RGB32);
    const QImage unloaded =
        NewGlyphStrip().copy(256 * GlyphPixels, 0, 768 * GlyphPixels, GlyphPixels);
    FUZZ_CHECK(strip.copy(256 * GlyphPixels, 0, 768 * GlyphPixels, GlyphPixels) == unloaded);

    const QByteArray exported = EncodeGlyphSheetPng(strip);
    FUZZ_CHECK(!exported.isEmpty());
    QImage reloaded = NewGlyphStrip();
    FUZZ_CHECK(GlyphStripFromPng(exported, reloaded, &reason));
    FUZZ_CHECK(reloaded == strip);
    return 0;
}
