/*
 * Walks the text once, line by line, judging each line without its line end but copying it with
 * it; a line's trailing backslashes decide whether the next is kept unjudged.
 */
#include "storage/ini_cleanup.h"

namespace trels {
namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");

bool Readable(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';')) return true;
    if (trimmed.startsWith('[')) return trimmed.contains(']');
    return trimmed.contains('=');
}

bool ContinuesOnNextLine(const QByteArray& line) {
    qsizetype backslashes = 0;
    for (qsizetype i = line.size(); i > 0 && line[i - 1] == '\\'; --i)
        ++backslashes;
    // Backslashes pair up as escapes: after two the value ends, after one or three the last
    // escapes the line end.
    return backslashes % 2 == 1;
}

} // namespace

TIniCleanup CleanIniText(const QByteArray& content) {
    TIniCleanup result;
    QByteArrayView rest(content);
    if (rest.startsWith(Utf8Mark)) {
        rest = rest.sliced(Utf8Mark.size());
        result.bChanged = true;
    }
    result.text.reserve(rest.size());
    bool bContinued = false;
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf('\n');
        // A last line without a newline runs to the end of the text.
        end = end < 0 ? rest.size() : end + 1;
        const QByteArrayView whole = rest.first(end);
        rest = rest.sliced(end);
        QByteArray line = whole.toByteArray();
        // With "\r" left on, a CRLF line's closing backslash would go unseen.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (bContinued || Readable(line))
            result.text += whole;
        else
            result.bChanged = true;
        bContinued = ContinuesOnNextLine(line);
    }
    return result;
}

} // namespace trels
