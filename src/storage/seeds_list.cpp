#include "storage/seeds_list.h"

#include <algorithm>

namespace trels {
namespace {

constexpr QChar Break = u'\n';

bool EndsWithBreak(const QString& text) {
    return text.endsWith(Break);
}

} // namespace

int SeedLineCount(const QString& text) {
    if (text.isEmpty()) return 0;
    return static_cast<int>(text.count(Break)) + (EndsWithBreak(text) ? 0 : 1);
}

QStringList SeedLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(Break);
    if (EndsWithBreak(text)) lines.removeLast();
    return lines;
}

bool SeedListed(const QString& text, const QString& seed) {
    return SeedLines(text).contains(seed, Qt::CaseSensitive);
}

QString AppendSeed(const QString& text, const QString& seed) {
    if (text.isEmpty() || EndsWithBreak(text)) return text + seed + Break;
    // The last line has no break of its own: the seed goes on a new line, and an
    // empty seed needs a break after it too, or it would not count as a line.
    QString result = text + Break + seed;
    if (seed.isEmpty()) result += Break;
    return result;
}

QString DeleteFirstSeedLine(const QString& text) {
    const qsizetype end = text.indexOf(Break);
    return end < 0 ? QString() : text.mid(end + 1);
}

QString RecordSeed(const QString& text, const QString& seed) {
    QString result = SeedListed(text, seed) ? text : AppendSeed(text, seed);
    if (SeedLineCount(result) > SeedListCap) result = DeleteFirstSeedLine(result);
    return result;
}

QString SeedLineAt(const QString& text, int pos) {
    const qsizetype at = std::clamp<qsizetype>(pos, 0, text.size());
    const qsizetype start = at == 0 ? 0 : text.lastIndexOf(Break, at - 1) + 1;
    qsizetype end = text.indexOf(Break, at);
    if (end < 0) end = text.size();
    return text.mid(start, end - start);
}

} // namespace trels
