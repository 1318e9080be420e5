#pragma once
// The list of played seeds, as the seeds memo holds it: one QString with '\n'
// line breaks, one seed a line, oldest first. Lines compare as exact strings.
#include <QString>
#include <QStringList>

namespace trels {

constexpr int SeedListCap = 100;

// The number of lines; an empty last line after a final break is not counted.
int SeedLineCount(const QString& text);

// The counted lines.
QStringList SeedLines(const QString& text);

bool SeedListed(const QString& text, const QString& seed);

// Adds seed at the end: after an empty text or a final break as seed + break,
// after a last line without a break as break + seed.
QString AppendSeed(const QString& text, const QString& seed);

// The text without its first line (and that line's break).
QString DeleteFirstSeedLine(const QString& text);

// What a game start does to the list: append the seed unless it is listed, then
// delete the first line once if the list holds more than SeedListCap lines.
QString RecordSeed(const QString& text, const QString& seed);

// The line that holds character position pos (a caret offset into text); ""
// on the empty line after a final break or when the text is empty.
QString SeedLineAt(const QString& text, int pos);

} // namespace trels
