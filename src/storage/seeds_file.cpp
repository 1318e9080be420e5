/*
 * Turns the seeds list from the bytes of its file into one QString with '\n' breaks, and back.
 * Reading fetches the bytes with ReadRegularFile, lets DecodeSeedsFile pick the encoding from the
 * first bytes, then applies the limits on lines. The encoding is returned beside the text so that
 * it can be given back to WriteSeedsFile, where EncodingToWrite settles the final choice before
 * EncodeSeedsFile builds the bytes. Both directions pass through UnifyBreaks.
 */
#include "storage/seeds_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include "files/regular_file.h"
#include "storage/atomic_file.h"
#include "storage/seeds_list.h"
#include "storage/set_aside.h"
#include "text/windows1252.h"

namespace trels {
namespace {

// None of the marks holds a zero byte, so a constructor that stops at the first zero still takes
// each one whole.
const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LEMark("\xFF\xFE");
const QByteArray Utf16BEMark("\xFE\xFF");

// Absolute, so that a message about a relative path still tells where the file is.
QString ShownPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// UTF-16 code units as they stand, unpaired surrogates included, so that the
// text goes back out unchanged. A last odd byte is half a unit: it becomes
// U+FFFD rather than vanishing.
QString DecodeUtf16(const QByteArray& bytes, bool bigEndian) {
    QString text;
    text.reserve(bytes.size() / 2 + 1);
    // Of five bytes, i takes 0 and 2, and byte 4 is left for the odd-size test below.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // Without unsigned char, a byte of 0x80 or more could be negative, and its sign bits would
        // overwrite the other half of the unit.
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
        text += QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    if (bytes.size() % 2 != 0) text += QChar::ReplacementCharacter;
    return text;
}

// Works unit by unit like DecodeUtf16, so unpaired surrogates pass through. The mark is not
// written here; EncodeSeedsFile puts it in front.
QByteArray EncodeUtf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// CR LF, a lone CR and a lone LF each become one '\n'.
QString UnifyBreaks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            result += u'\n';
            // Steps over the LF of a pair so that it is not counted again: CR CR LF gives two
            // breaks, one for the lone CR and one for the pair.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

qsizetype LongestLine(const QString& text) {
    qsizetype longest = 0;
    // The test is <=, so an empty text and the empty line after a final break are still visited
    // once. For "ab\nc" (size 4) start goes 0, 3, 5 and the lengths are 2 and 1.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

TSeedsFileText DecodeSeedsFile(const QByteArray& bytes) {
    // Ansi stands unless one of the marks below matches, so an empty file is Ansi as well.
    TSeedsFileText result{QString(), TSeedsEncoding::Ansi};
    if (bytes.startsWith(Utf8Mark)) {
        result.encoding = TSeedsEncoding::Utf8;
        // Only the first mark is the file's; a second one is the start of the
        // first seed and must stay, so the decoder is told not to eat it.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        result.text = decoder.decode(QByteArrayView(bytes).sliced(Utf8Mark.size()));
    } else if (bytes.startsWith(Utf16LEMark)) {
        result.encoding = TSeedsEncoding::Utf16LE;
        result.text = DecodeUtf16(bytes.mid(Utf16LEMark.size()), false);
    } else if (bytes.startsWith(Utf16BEMark)) {
        result.encoding = TSeedsEncoding::Utf16BE;
        result.text = DecodeUtf16(bytes.mid(Utf16BEMark.size()), true);
    } else {
        // Text in UTF-8 without its mark lands here too, and its bytes C3 A9 then read as two
        // characters rather than one.
        const std::string utf8 =
            AnsiToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        result.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    // Done on the decoded text, not on the bytes: in UTF-16 a break is two bytes long, and 0D or
    // 0A can be half of some other character.
    result.text = UnifyBreaks(result.text);
    return result;
}

QByteArray EncodeSeedsFile(const QString& text, TSeedsEncoding encoding) {
    // Breaks are unified first because the replacement puts a CR before every '\n'; a CR LF
    // already in the text would otherwise come out as CR CR LF.
    QString crlf = UnifyBreaks(text);
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    switch (encoding) {
    case TSeedsEncoding::Ansi: {
        const QByteArray utf8 = crlf.toUtf8();
        // A character the code page lacks turns into '?' here without notice, which is why
        // WriteSeedsFile asks EncodingToWrite first.
        const std::string ansi =
            Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
    }
    case TSeedsEncoding::Utf8:
        return Utf8Mark + crlf.toUtf8();
    case TSeedsEncoding::Utf16LE:
        return Utf16LEMark + EncodeUtf16(crlf, false);
    case TSeedsEncoding::Utf16BE:
        return Utf16BEMark + EncodeUtf16(crlf, true);
    }
    // Reached only by a value that is none of the enumerators. With no default label, a compiler
    // can warn when an encoding is added without its case.
    return {};
}

std::optional<TSeedsFileText> ReadSeedsFile(const QString& path, QString* errorText,
                                            bool* tooLarge) {
    // Both outputs are reset before anything else, so a message or flag from an earlier call
    // cannot be taken for this one's.
    if (errorText) errorText->clear();
    if (tooLarge) *tooLarge = false;
    std::string bytes;
    std::string reason;
    switch (
        ReadRegularFile(QFile::encodeName(path).toStdString(), SeedsFileMaxBytes, bytes, reason)) {
    case TFileRead::Read: {
        TSeedsFileText file = DecodeSeedsFile(QByteArray::fromStdString(bytes));
        // The limits on lines need the decoded text, so they come after the byte limit. A list of
        // exactly SeedsFileMaxLines lines with a final break passes, as SeedLineCount leaves out
        // the empty rest.
        if (SeedLineCount(file.text) > SeedsFileMaxLines)
            reason = "it holds more than " + std::to_string(SeedsFileMaxLines) + " lines";
        else if (LongestLine(file.text) > SeedsFileMaxLineLength)
            reason = "a line in it is longer than " + std::to_string(SeedsFileMaxLineLength) +
                     " characters";
        else
            return file;
        // Only the two refusals above get here, since an accepted file has already returned.
        if (tooLarge) *tooLarge = true;
        break;
    }
    case TFileRead::Missing:
        // errorText stays empty here, which tells a missing file from one that exists but could
        // not be read.
        return std::nullopt;
    case TFileRead::TooLarge:
        if (tooLarge) *tooLarge = true;
        break;
    case TFileRead::NotRegular:
    case TFileRead::Failed:
        break;
    }
    if (errorText)
        *errorText = QStringLiteral("The seeds file \"%1\" could not be read: %2")
                         .arg(ShownPath(path), QString::fromStdString(reason));
    return std::nullopt;
}

TSeedsEncoding EncodingToWrite(const QString& text, TSeedsEncoding encoding) {
    // The other encodings are kept untested. A list once moved to UTF-8 therefore stays there: its
    // mark makes the next read return Utf8.
    if (encoding != TSeedsEncoding::Ansi) return encoding;
    // Every character the code page holds comes back from its byte unchanged
    // (the five undefined bytes as their C1 controls); anything else would
    // come back as '?'.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // U+00E9 becomes the byte E9 and comes back equal, so Ansi is kept; U+0142 comes back as '?',
    // the strings differ, and UTF-8 is chosen.
    return AnsiToUtf8(Utf8ToAnsi(view)) == view ? TSeedsEncoding::Ansi : TSeedsEncoding::Utf8;
}

bool WriteSeedsFile(const QString& path, const QString& text, TSeedsEncoding encoding,
                    QString* errorText) {
    QString reason;
    if (WriteFileAtomically(path, EncodeSeedsFile(text, EncodingToWrite(text, encoding)), &reason))
        return true;
    if (errorText)
        *errorText = QStringLiteral("The seeds file \"%1\" could not be written: %2")
                         .arg(ShownPath(path), reason);
    return false;
}

std::optional<QString> SetSeedsFileAside(const QString& path) {
    return RenameAside(path, QStringLiteral(".too-big"));
}

} // namespace trels
