// The seeds file and the seeds list over arbitrary bytes: decoding and
// encoding round-trip exactly, and a game start follows the list rules.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "storage/seeds_file.h"
#include "storage/seeds_list.h"

using namespace trels;

namespace {

// What a start must do to the list, told the plain way.
QStringList ExpectedAfterStart(QStringList lines, const QString& seed) {
    if (!lines.contains(seed)) lines.append(seed);
    if (lines.size() > SeedListCap) lines.removeFirst();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TSeedsFileText read = DecodeSeedsFile(bytes);
    FUZZ_CHECK(!read.text.contains(u'\r'));

    // What the game writes, it reads back exactly, and writes again the same.
    const QByteArray written = EncodeSeedsFile(read.text, read.encoding);
    const TSeedsFileText again = DecodeSeedsFile(written);
    FUZZ_CHECK(again.encoding == read.encoding);
    FUZZ_CHECK(again.text == read.text);
    FUZZ_CHECK(EncodeSeedsFile(again.text, again.encoding) == written);

    // A start with one of the listed seeds, or with a seed that is not listed.
    const QStringList lines = SeedLines(read.text);
    FUZZ_CHECK(lines.size() == SeedLineCount(read.text));
    const QString seed = lines.isEmpty() ? QStringLiteral("new")
                         : size % 2      ? lines[static_cast<qsizetype>(size / 2) % lines.size()]
                                         : lines.back() + QStringLiteral(" new");
    const QString after = RecordSeed(read.text, seed);
    FUZZ_CHECK(SeedLines(after) == ExpectedAfterStart(lines, seed));

    // A click anywhere picks a whole listed line, or the empty line below.
    const int caret = static_cast<int>(size * 7 % static_cast<std::size_t>(read.text.size() + 1));
    const QString picked = SeedLineAt(read.text, caret);
    FUZZ_CHECK(picked.isEmpty() || lines.contains(picked));
    return 0;
}
