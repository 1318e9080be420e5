#pragma once
// Settings files that a player edited by hand: the lines the INI reader would
// stop at, found and left out so that every other value still counts.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace trels {

class TIniScratch;

struct TIniCleanup {
    QByteArray text; // the file without its byte-order mark and unreadable lines
    bool bChanged = false;
};

// Leaves out a UTF-8 byte-order mark at the start, and every line that is
// neither blank, a ';' comment, a "[section]" header nor a "key=value" line
// (a '#' note, a stray word, a '[' never closed). A line that continues a
// value (after one ending in an odd run of backslashes) stays. Line ends are
// kept as they were.
TIniCleanup CleanIniText(const QByteArray& content);

// Keys that content (a file the INI reader takes whole) holds more than once,
// in the reader's own form ("software/Quorvane/.../eGameSeed"), each with
// every one of its values in file order: the text of a plain string, or
// std::nullopt for a value the reader makes something else of (a list, an
// "@Variant(...)"). The reader itself keeps only the last. Each repeated line
// is read on its own in scratch, so a file with more than
// IniRepeatedLinesLimit such lines is not looked into, and gives none.
constexpr int IniRepeatedLinesLimit = 256;
using TIniRepeats = QMap<QString, QList<std::optional<QString>>>;
TIniRepeats RepeatedIniValues(TIniScratch& scratch, const QByteArray& content);

} // namespace trels
