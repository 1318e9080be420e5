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

// The game keeps 100 seeds, and a seed is at most as long as the seed box
// takes (32767 characters, the line edit's own limit; a stored seed is cut
// to it when read). The byte limit holds the largest list the game writes:
// 100 such seeds of characters that take three bytes each in UTF-8, with
// their line breaks and the mark. A list a hundred times longer in lines is
// still read, but a file beyond any of these limits is no list that the game
// wrote or that a player keeps by hand, and is refused: showing it would
// hold up the start for many seconds (the memo lays out every line, and one
// very long line costs more than many short ones).
constexpr int SeedsFileMaxLineLength = 32767;
constexpr qint64 SeedsFileMaxBytes = 10 << 20;
static_assert(SeedsFileMaxBytes >= 100 * (3 * qint64{SeedsFileMaxLineLength} + 2) + 3);
constexpr int SeedsFileMaxLines = 10000;

// The text and encoding of a file's bytes: the first bytes choose the
// encoding (see ReadSeedsFile), and only that first mark is dropped.
TSeedsFileText DecodeSeedsFile(const QByteArray& bytes);
// The bytes of a file that DecodeSeedsFile reads back as text (with '\n'
// breaks) in encoding.
QByteArray EncodeSeedsFile(const QString& text, TSeedsEncoding encoding);

// Reads the file. The first bytes choose the encoding (EF BB BF UTF-8, FF FE
// UTF-16 LE, FE FF UTF-16 BE, tested in that order); without a mark the bytes
// are Windows-1252. CR, LF and CR LF each become one '\n'.
// Only a regular file (or a link to one) within SeedsFileMaxBytes,
// SeedsFileMaxLines and SeedsFileMaxLineLength is read; a pipe or a device
// is never waited on.
// std::nullopt when the file does not exist or cannot be read (errorText says
// why when it exists; tooLarge, if given, is set when it was too large).
std::optional<TSeedsFileText> ReadSeedsFile(const QString& path, QString* errorText = nullptr,
                                            bool* tooLarge = nullptr);

// The encoding a list is written in: the one its file was read in, except
// that a list holding text Windows-1252 lacks goes from ANSI to UTF-8, so that
// no seed comes back as question marks (and so as another seed) next time.
TSeedsEncoding EncodingToWrite(const QString& text, TSeedsEncoding encoding);

// Writes text with CR LF line ends in EncodingToWrite(text, encoding), the
// mark first for UTF-8 and UTF-16. The file is replaced whole or not at all. On failure returns
// false and, if errorText is given, a message that names the file.
bool WriteSeedsFile(const QString& path, const QString& text, TSeedsEncoding encoding,
                    QString* errorText);

// Renames the file at path to path + ".too-big" (or ".too-big-2" and so on,
// never over an existing file) and returns the new name, or std::nullopt when
// it could not be moved.
std::optional<QString> SetSeedsFileAside(const QString& path);

} // namespace trels
