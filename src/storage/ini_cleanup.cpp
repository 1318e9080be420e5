#include "storage/ini_cleanup.h"

#include <QSettings>
#include <algorithm>
#include <cctype>
#include <vector>

#include "storage/ini_save.h"

namespace trels {
namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");

bool Readable(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';')) return true;
    if (trimmed.startsWith('[')) return trimmed.contains(']');
    return trimmed.contains('=');
}

bool ContinuesOnNextLine(QByteArrayView line) {
    qsizetype backslashes = 0;
    for (qsizetype i = line.size(); i > 0 && line[i - 1] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 1;
}

// One "key=value" line of a file (with the lines that continue it) and the
// section it stands in.
struct TIniEntry {
    QByteArrayView section; // the "[...]" line, or empty before the first
    QByteArrayView lines;
};

// Calls visit with every "key=value" entry of content, in file order.
template <class Visit> void ForEachIniEntry(const QByteArray& content, Visit visit) {
    QByteArrayView section;
    qsizetype entryStart = -1; // of the entry that the lines continue
    qsizetype at = 0;
    while (at < content.size()) {
        qsizetype end = content.indexOf('\n', at);
        end = end < 0 ? content.size() : end + 1;
        QByteArrayView line = QByteArrayView(content).sliced(at, end - at);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (entryStart < 0) {
            const QByteArrayView trimmed = line.trimmed();
            if (trimmed.startsWith('['))
                section = trimmed;
            else if (!trimmed.isEmpty() && !trimmed.startsWith(';') && trimmed.contains('='))
                entryStart = at;
        }
        const bool bContinued = ContinuesOnNextLine(line);
        if (entryStart >= 0 && !bContinued) {
            visit(TIniEntry{section, QByteArrayView(content).sliced(entryStart, end - entryStart)});
            entryStart = -1;
        }
        at = end;
    }
}

// A key's name with everything left out that the reader may spell in more
// than one way (separators, case), hashed: two lines the reader takes as the
// same key give the same number here, unless one spells a character as an
// escape. Lines that give the same number are then read one by one to tell
// them apart.
std::size_t LooseKeyName(const TIniEntry& entry) {
    QByteArrayView group = entry.section;
    if (group.startsWith('[')) {
        // A section line left without its bracket reads to the line's end.
        const qsizetype close = group.indexOf(']');
        group = close > 0 ? group.sliced(1, close - 1) : group.sliced(1);
    }
    if (group.trimmed().compare("General", Qt::CaseInsensitive) == 0) group = {};
    std::size_t hash = 14695981039346656037u; // FNV-1a
    const auto add = [&hash](QByteArrayView text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && !std::isalnum(byte)) continue;
            hash = (hash ^ static_cast<unsigned char>(std::tolower(byte))) * 1099511628211u;
        }
    };
    add(group);
    add(entry.lines.first(entry.lines.indexOf('=')));
    return hash;
}

} // namespace

TIniRepeats RepeatedIniValues(TIniScratch& scratch, const QByteArray& content) {
    std::vector<std::size_t> names;
    ForEachIniEntry(content, [&](const TIniEntry& entry) { names.push_back(LooseKeyName(entry)); });
    // The names that stand more than once, sorted.
    std::vector<std::size_t> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> repeated;
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] == sorted[i - 1] && (repeated.empty() || repeated.back() != sorted[i]))
            repeated.push_back(sorted[i]);
    if (repeated.empty()) return {}; // every key once: the usual file
    QList<TIniEntry> candidates;
    bool bTooMany = false;
    std::size_t index = 0;
    ForEachIniEntry(content, [&](const TIniEntry& entry) {
        const std::size_t name = names[index++];
        if (bTooMany || !std::binary_search(repeated.begin(), repeated.end(), name)) return;
        bTooMany = candidates.size() >= IniRepeatedLinesLimit;
        if (!bTooMany) candidates.append(entry);
    });
    if (bTooMany) return {};

    TIniRepeats byKey;
    for (const TIniEntry& entry : candidates) {
        QByteArray alone = entry.section.toByteArray();
        if (!alone.isEmpty()) alone += '\n';
        alone += entry.lines;
        const QString path = scratch.Copy(alone);
        if (path.isEmpty()) return {};
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        if (settings.status() != QSettings::NoError || keys.size() != 1) continue;
        const QVariant value = settings.value(keys.first());
        byKey[keys.first()].append(value.typeId() == QMetaType::QString
                                       ? std::optional<QString>(value.toString())
                                       : std::nullopt);
    }
    TIniRepeats repeats;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it->size() > 1) repeats.insert(it.key(), *it);
    return repeats;
}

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
