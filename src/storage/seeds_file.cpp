#include "storage/seeds_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "storage/atomic_file.h"
#include "text/windows1252.h"

namespace trels {
namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LEMark("\xFF\xFE");
const QByteArray Utf16BEMark("\xFE\xFF");

QString ShownPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// UTF-16 code units as they stand, unpaired surrogates included, so that the
// text goes back out unchanged. A last odd byte is half a unit: it becomes
// U+FFFD rather than vanishing.
QString DecodeUtf16(const QByteArray& bytes, bool bigEndian) {
    QString text;
    text.reserve(bytes.size() / 2 + 1);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    if (bytes.size() % 2 != 0) text += QChar::ReplacementCharacter;
    return text;
}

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
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

std::optional<TSeedsFileText> ReadSeedsFile(const QString& path, QString* errorText) {
    if (errorText) errorText->clear();
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;

    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("The seeds file \"%1\" could not be read: %2")
                             .arg(ShownPath(path), info.isDir() ? QStringLiteral("it is a folder")
                                                                : file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = QStringLiteral("The seeds file \"%1\" could not be read: %2")
                             .arg(ShownPath(path), file.errorString());
        return std::nullopt;
    }

    TSeedsFileText result{QString(), TSeedsEncoding::Ansi};
    if (bytes.startsWith(Utf8Mark)) {
        result.encoding = TSeedsEncoding::Utf8;
        result.text = QString::fromUtf8(bytes.mid(Utf8Mark.size()));
    } else if (bytes.startsWith(Utf16LEMark)) {
        result.encoding = TSeedsEncoding::Utf16LE;
        result.text = DecodeUtf16(bytes.mid(Utf16LEMark.size()), false);
    } else if (bytes.startsWith(Utf16BEMark)) {
        result.encoding = TSeedsEncoding::Utf16BE;
        result.text = DecodeUtf16(bytes.mid(Utf16BEMark.size()), true);
    } else {
        const std::string utf8 =
            AnsiToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        result.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    result.text = UnifyBreaks(result.text);
    return result;
}

bool WriteSeedsFile(const QString& path, const QString& text, TSeedsEncoding encoding,
                    QString* errorText) {
    QString crlf = UnifyBreaks(text);
    crlf.replace(u'\n', QStringLiteral("\r\n"));

    QByteArray bytes;
    switch (encoding) {
    case TSeedsEncoding::Ansi: {
        const QByteArray utf8 = crlf.toUtf8();
        const std::string ansi =
            Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        bytes = QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
        break;
    }
    case TSeedsEncoding::Utf8:
        bytes = Utf8Mark + crlf.toUtf8();
        break;
    case TSeedsEncoding::Utf16LE:
        bytes = Utf16LEMark + EncodeUtf16(crlf, false);
        break;
    case TSeedsEncoding::Utf16BE:
        bytes = Utf16BEMark + EncodeUtf16(crlf, true);
        break;
    }

    QString reason;
    if (WriteFileAtomically(path, bytes, &reason)) return true;
    if (errorText)
        *errorText = QStringLiteral("The seeds file \"%1\" could not be written: %2")
                         .arg(ShownPath(path), reason);
    return false;
}

} // namespace trels
