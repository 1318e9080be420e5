#pragma once
// Settings files that a player edited by hand: the lines the INI reader would
// stop at, found and left out so that every other value still counts.
#include <QByteArray>

namespace trels {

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

} // namespace trels
