#pragma once
// The seeds file, "trelseeds.txt": the seeds list on disk, CR LF line ends,
// kept in whatever encoding it was found in.
#include <QString>
#include <optional>

namespace trels {

enum class TSeedsEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct TSeedsFileText {
    QString text; // '\n' line breaks
    TSeedsEncoding encoding;
};

// Reads the file. The first bytes choose the encoding (EF BB BF UTF-8, FF FE
// UTF-16 LE, FE FF UTF-16 BE, tested in that order); without a mark the bytes
// are Windows-1252. CR, LF and CR LF each become one '\n'.
// std::nullopt when the file does not exist or cannot be read (errorText says
// why when it exists).
std::optional<TSeedsFileText> ReadSeedsFile(const QString& path, QString* errorText = nullptr);

// Writes text with CR LF line ends in the given encoding, the mark first for
// UTF-8 and UTF-16; a character Windows-1252 lacks becomes '?' in an ANSI file.
// The file is replaced whole or not at all. On failure returns false and, if
// errorText is given, a message that names the file.
bool WriteSeedsFile(const QString& path, const QString& text, TSeedsEncoding encoding,
                    QString* errorText);

} // namespace trels
