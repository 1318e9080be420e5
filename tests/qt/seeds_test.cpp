// The seeds list rules and the seeds file with its encodings, on real files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "storage/seeds_file.h"
#include "storage/seeds_list.h"
#include "test_files.h"

using namespace trels;

// Checks the in-memory rules for a list of seeds and the way that list is read from and written to
// disk, comparing exact text and exact bytes. In memory the text breaks lines with a plain \n; in
// the file each break is CR LF, in the encoding that the file already had. The early tests work on
// strings alone, the later ones write real files in a temporary folder made afresh for each row,
// and one chains reading, recording a seed and writing. The macro here lets the encoding enum
// serve as a column type in the data tables.
Q_DECLARE_METATYPE(TSeedsEncoding)

namespace {

// "first..last" seeds named s<n>, each ending with a break.
QString Seeds(int first, int last) {
    QString text;
    // Both ends are included, so Seeds(1, 100) has 100 lines, and Seeds(2, 100) is the same list
    // with its first line deleted. The rows about the cap rely on this to state their results.
    for (int n = first; n <= last; ++n)
        text += QStringLiteral("s%1\n").arg(n);
    return text;
}

} // namespace

// Qt Test runs a slot named with _data first and then calls the slot of the same name once for
// each row, so the two names must stay in step. A slot without such a partner runs once.
class SeedsTest : public QObject {
    Q_OBJECT

  private slots:
    void linesOfTheText_data();
    void linesOfTheText();
    void startRecordsTheSeed_data();
    void startRecordsTheSeed();
    void clickPicksTheCaretsLine_data();
    void clickPicksTheCaretsLine();
    void readsEveryEncodingAndLineBreak_data();
    void readsEveryEncodingAndLineBreak();
    void writesCrLfInTheFilesEncoding_data();
    void writesCrLfInTheFilesEncoding();
    void listTheCodePageLacksIsWrittenAsUtf8_data();
    void listTheCodePageLacksIsWrittenAsUtf8();
    void largestListTheGameWritesIsReadBack_data();
    void largestListTheGameWritesIsReadBack();
    void fileThroughAGameStart_data();
    void fileThroughAGameStart();
    void missingAndUnreadableFiles();
    void failedWriteNamesTheFileAndKeepsTheOldOne_data();
    void failedWriteNamesTheFileAndKeepsTheOldOne();
};

// A break ends a line and does not start another: "a\n" is one line, just as "a" is, while "a\n\n"
// is two, the second of them empty. Splitting at each \n would give one line too many whenever the
// text ends with a break.
void SeedsTest::linesOfTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one empty line") << "\n" << QStringList{""};
    QTest::newRow("no final break") << "a" << QStringList{"a"};
    QTest::newRow("final break") << "a\n" << QStringList{"a"};
    QTest::newRow("empty line last") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("two empty lines") << "\n\n" << QStringList{"", ""};
    QTest::newRow("empty line inside") << "a\n\nb" << QStringList{"a", "", "b"};
}

void SeedsTest::linesOfTheText() {
    // QFETCH finds a column by the variable's name and checks its type, so renaming or retyping a
    // variable means changing its addColumn too.
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SeedLines(text), lines);
    // The count has to agree with the split in each row, because the cap is judged by the count.
    QCOMPARE(SeedLineCount(text), lines.size());
}

// Three rules meet in these rows: a seed already listed is not added again, a new one goes to the
// end, and a list that is then above the cap loses its first line, one line for each start.
void SeedsTest::startRecordsTheSeed_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("after");

    QTest::newRow("empty list") << ""
                                << "a"
                                << "a\n";
    QTest::newRow("after a final break") << "a\n"
                                         << "b"
                                         << "a\nb\n";
    // The end of the text keeps its style. A last line without a break gets one only to part it
    // from the new seed, which is itself left unbroken, so "a" and "b" give "a\nb".
    QTest::newRow("after a last line without break") << "a"
                                                     << "b"
                                                     << "a\nb";
    QTest::newRow("listed seed keeps its place") << "a\nb\nc\n"
                                                 << "a"
                                                 << "a\nb\nc\n";
    QTest::newRow("listed as the unbroken last line") << "a\nb"
                                                      << "b"
                                                      << "a\nb";
    // Seeds are compared exactly, with no folding of case and no trimming, so "seed" is new beside
    // "Seed", and "a " beside "a".
    QTest::newRow("case differs") << "Seed\n"
                                  << "seed"
                                  << "Seed\nseed\n";
    QTest::newRow("spaces count") << "a\n"
                                  << "a "
                                  << "a\na \n";
    QTest::newRow("empty seed, empty list") << ""
                                            << ""
                                            << "\n";
    QTest::newRow("empty seed after a final break") << "a\n"
                                                    << ""
                                                    << "a\n\n";
    // The exception to keeping the end unbroken: "a\n" would still be one line, so the empty seed
    // needs a break of its own, and "a" becomes "a\n\n".
    QTest::newRow("empty seed after an unbroken line") << "a"
                                                       << ""
                                                       << "a\n\n";
    QTest::newRow("empty seed already listed") << "a\n\nb\n"
                                               << ""
                                               << "a\n\nb\n";
    QTest::newRow("99 lines, new seed: nothing deleted")
        << Seeds(1, 99) << "new" << Seeds(1, 99) + "new\n";
    // Adding makes 101 lines, one above the cap, so s1 goes and 100 remain. The row before stops
    // at exactly 100 and loses nothing.
    QTest::newRow("100 lines, new seed: first deleted")
        << Seeds(1, 100) << "new" << Seeds(2, 100) + "new\n";
    QTest::newRow("100 lines, listed seed: unchanged") << Seeds(1, 100) << "s50" << Seeds(1, 100);
    // The cap is applied even when nothing is added, so an overlong list shrinks from 101 lines to
    // 100 here.
    QTest::newRow("101 lines, listed seed: first deleted")
        << Seeds(1, 101) << "s50" << Seeds(2, 101);
    // The listed seed is not moved to the end before the deletion, so starting s1 deletes s1
    // itself.
    QTest::newRow("101 lines, first line started: it goes")
        << Seeds(1, 101) << "s1" << Seeds(2, 101);
    // One line is added and one deleted, so the list stays at 150. A long list made by hand is not
    // cut down to the cap in one go.
    QTest::newRow("150 lines, new seed: one deleted per start")
        << Seeds(1, 150) << "new" << Seeds(2, 150) + "new\n";
    // chopped(1) takes off the last \n. The result ends in "new" without a break, so the unbroken
    // style outlasts the deletion at the front.
    QTest::newRow("100 unbroken lines, new seed")
        << Seeds(1, 100).chopped(1) << "new" << Seeds(2, 100) + "new";
}

void SeedsTest::startRecordsTheSeed() {
    QFETCH(QString, before);
    QFETCH(QString, seed);
    QFETCH(QString, after);
    QCOMPARE(RecordSeed(before, seed), after);
    // A started seed must be in the list afterwards, unless the list was already above the cap:
    // then the one line deleted may be that very seed, as with 101 lines and s1.
    QVERIFY(SeedListed(after, seed) || SeedLineCount(before) > SeedListCap);
}

void SeedsTest::clickPicksTheCaretsLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("line");
    // The breaks stand at positions 3 and 13. A caret at 3 still belongs to "one", 4 is the start
    // of "two words", and 14, the size of the text, lies after the final break, where there is no
    // seed to pick.
    const QString list = "one\ntwo words\n";
    QTest::newRow("start of the first line") << list << 0 << "one";
    QTest::newRow("end of the first line") << list << 3 << "one";
    QTest::newRow("start of the second line") << list << 4 << "two words";
    QTest::newRow("inside the second line") << list << 8 << "two words";
    QTest::newRow("below the last line") << list << int(list.size()) << "";
    // Carets outside the text act like the nearest end: 1000 gives the empty string, as position
    // 14 does, and -5 gives the first line.
    QTest::newRow("past the end") << list << 1000 << "";
    QTest::newRow("before the start") << list << -5 << "one";
    QTest::newRow("empty memo") << "" << 0 << "";
    // The text has 7 characters and no final break, so its end still belongs to "two", unlike the
    // end of a text that closes with a break.
    QTest::newRow("end of an unbroken last line") << "one\ntwo" << 7 << "two";
    QTest::newRow("empty line inside") << "one\n\nthree\n" << 4 << "";
}

void SeedsTest::clickPicksTheCaretsLine() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, line);
    QCOMPARE(SeedLineAt(text, caret), line);
}

// The mark at the start decides the encoding, and a file without a complete mark is read as
// Windows-1252. After decoding, CR LF, a lone CR and a lone LF each become one \n.
void SeedsTest::readsEveryEncodingAndLineBreak_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TSeedsEncoding>("encoding");
    using E = TSeedsEncoding;
    const auto u = [](const char16_t* s) { return QString::fromUtf16(s); };

    // The explicit QByteArray matters: Qt Test stores a bare literal as a QString, which would not
    // match the type of this column.
    QTest::newRow("empty file") << QByteArray() << "" << E::Ansi;
    QTest::newRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << "" << E::Utf8;
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and the c of "caf" is one of them.
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF"
                                         "caf\xC3\xA9\r\nb\r\n")
                           << u(u"café\nb\n") << E::Utf8;
    // The length is given because the data contains zero bytes, at which a plain literal would
    // end. The 10 bytes are the mark and four units of two bytes: a, U+0416 stored as 16 04, CR
    // and LF.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                             "a\0\x16\x04\r\0\n\0",
                                             10)
                               << u(u"aЖ\n") << E::Utf16LE;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF"
                                             "\0a\x04\x16\0\r\0\n",
                                             10)
                               << u(u"aЖ\n") << E::Utf16BE;
    QTest::newRow("UTF-16 mark only") << QByteArray("\xFF\xFE") << "" << E::Utf16LE;
    // After the mark come 61 00, which is a, and a single 62. Half a unit is not dropped silently
    // but becomes one U+FFFD.
    QTest::newRow("UTF-16 LE, odd byte count") << QByteArray("\xFF\xFE"
                                                             "a\0b",
                                                             5)
                                               << u(u"a\uFFFD") << E::Utf16LE;
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80\r\n") << u(u"café €\n") << E::Ansi;
    // Windows-1252 assigns no character to 0x81. It is read as the control U+0081, which can be
    // written back as the same byte, so nothing is lost.
    QTest::newRow("Windows-1252 undefined byte") << QByteArray("\x81") << u(u"\u0081") << E::Ansi;
    QTest::newRow("half a UTF-8 mark is text") << QByteArray("\xEF\xBB") << u(u"ï»") << E::Ansi;
    QTest::newRow("LF") << QByteArray("a\nb\n") << "a\nb\n" << E::Ansi;
    QTest::newRow("CR") << QByteArray("a\rb\r") << "a\nb\n" << E::Ansi;
    QTest::newRow("mixed breaks") << QByteArray("a\r\nb\nc\rd") << "a\nb\nc\nd" << E::Ansi;
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << "a\n" << E::Ansi;
    // Only CR followed by LF counts as a pair. In the reverse order each is a break of its own,
    // which leaves an empty line between a and b.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb" << E::Ansi;
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\n") << "a\n\n" << E::Ansi;
}

void SeedsTest::readsEveryEncodingAndLineBreak() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TSeedsEncoding, encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelseeds.txt");
    WriteAll(path, bytes);
    // Starting with some text shows that a successful read empties the error string, so a caller
    // may reuse one that still holds an older message.
    QString error = "not cleared";
    const auto read = ReadSeedsFile(path, &error);
    QVERIFY(read.has_value());
    QCOMPARE(read->text, text);
    QCOMPARE(read->encoding, encoding);
    QCOMPARE(error, QString());
}

void SeedsTest::writesCrLfInTheFilesEncoding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TSeedsEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // The text read back has a column of its own because it can differ from the text written: a
    // stray CR goes out as a full CR LF and returns as \n.
    QTest::addColumn<QString>("readBack");
    using E = TSeedsEncoding;
    const auto u = [](const char16_t* s) { return QString::fromUtf16(s); };

    QTest::newRow("ANSI") << "a\nb\n" << E::Ansi << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("ANSI, no final break") << "a\nb" << E::Ansi << QByteArray("a\r\nb") << "a\nb";
    QTest::newRow("ANSI, empty") << "" << E::Ansi << QByteArray() << "";
    QTest::newRow("ANSI, code page characters")
        << u(u"café €\n") << E::Ansi << QByteArray("caf\xE9 \x80\r\n") << u(u"café €\n");
    QTest::newRow("ANSI, stray CR in the text")
        << "a\rb" << E::Ansi << QByteArray("a\r\nb") << "a\nb";
    QTest::newRow("UTF-8") << u(u"café\n") << E::Utf8
                           << QByteArray("\xEF\xBB\xBF"
                                         "caf\xC3\xA9\r\n")
                           << u(u"café\n");
    // The mark is written even when there is no text. Without it the file would have no bytes and
    // would be read back as ANSI, losing its encoding.
    QTest::newRow("UTF-8, empty") << "" << E::Utf8 << QByteArray("\xEF\xBB\xBF") << "";
    // fromUtf16 would drop the leading mark that this row is about.
    const QString markSeeds = QChar(0xFEFF) + QStringLiteral("a\n") + QChar(0xFEFF) + u'\n';
    // Only the first mark in a file is taken as the mark. The second one belongs to the first seed
    // and must survive, as must the one that makes up the whole second seed.
    QTest::newRow("UTF-8, first seed starting with a mark") << markSeeds << E::Utf8
                                                            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                          "a\r\n\xEF\xBB\xBF\r\n")
                                                            << markSeeds;
    QTest::newRow("UTF-16 LE") << u(u"aЖ\n") << E::Utf16LE
                               << QByteArray("\xFF\xFE"
                                             "a\0\x16\x04\r\0\n\0",
                                             10)
                               << u(u"aЖ\n");
    QTest::newRow("UTF-16 BE, no final break") << u(u"a\nЖ") << E::Utf16BE
                                               << QByteArray("\xFE\xFF"
                                                             "\0a\0\r\0\n\x04\x16",
                                                             10)
                                               << u(u"a\nЖ");
    // U+1F600 is stored as the pair D83D DE00, each half with its low byte first. With the mark
    // that makes 6 bytes, one of them zero, hence the given length.
    QTest::newRow("UTF-16 LE, character beyond the BMP") << u(u"\U0001F600") << E::Utf16LE
                                                         << QByteArray("\xFF\xFE"
                                                                       "\x3D\xD8\x00\xDE",
                                                                       6)
                                                         << u(u"\U0001F600");
}

// Writing gives the expected bytes; reading them back gives the text and the
// encoding; and writing what was read reproduces the file byte for byte.
void SeedsTest::writesCrLfInTheFilesEncoding() {
    QFETCH(QString, text);
    QFETCH(TSeedsEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelseeds.txt");
    QString error;
    QVERIFY2(WriteSeedsFile(path, text, encoding, &error), qPrintable(error));
    QCOMPARE(ReadAll(path), bytes);

    const auto read = ReadSeedsFile(path);
    QVERIFY(read.has_value());
    QCOMPARE(read->text, readBack);
    QCOMPARE(read->encoding, encoding);
    // This second write goes over an existing file, so it also covers replacing, where the first
    // one created the file.
    QVERIFY2(WriteSeedsFile(path, read->text, read->encoding, &error), qPrintable(error));
    QCOMPARE(ReadAll(path), bytes);
}

void SeedsTest::listTheCodePageLacksIsWrittenAsUtf8_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    const auto u = [](const char16_t* s) { return QString::fromUtf16(s); };
    // One character outside the code page turns the whole file into UTF-8. The euro sign, which is
    // the byte 80 in Windows-1252, is therefore written here as E2 82 AC.
    QTest::newRow("Cyrillic") << u(u"a\nЖx€\n")
                              << QByteArray("\xEF\xBB\xBF"
                                            "a\r\n\xD0\x96x\xE2\x82\xAC\r\n");
    QTest::newRow("CJK") << u(u"東京") << QByteArray("\xEF\xBB\xBF\xE6\x9D\xB1\xE4\xBA\xAC");
    QTest::newRow("beyond the BMP")
        << u(u"\U0001F409\n") << QByteArray("\xEF\xBB\xBF\xF0\x9F\x90\x89\r\n");
    QTest::newRow("code page only: stays ANSI") << u(u"café €\n") << QByteArray("caf\xE9 \x80\r\n");
    QTest::newRow("undefined byte's control: stays ANSI")
        << u(u"\u0081\n") << QByteArray("\x81\r\n");
    // A real question mark must not be taken for the replacement that a failed conversion leaves
    // behind, or this list would change its encoding for nothing.
    QTest::newRow("question mark: stays ANSI") << u(u"?\n") << QByteArray("?\r\n");
}

// A file without a mark is written back without one, unless that would
// turn a seed into question marks: then it becomes UTF-8 with its mark, and
// reads back as it was.
void SeedsTest::listTheCodePageLacksIsWrittenAsUtf8() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelseeds.txt");
    QString error;
    QVERIFY2(WriteSeedsFile(path, text, TSeedsEncoding::Ansi, &error), qPrintable(error));
    QCOMPARE(ReadAll(path), bytes);
    const auto read = ReadSeedsFile(path);
    QVERIFY(read.has_value());
    QCOMPARE(read->text, text);
}

void SeedsTest::largestListTheGameWritesIsReadBack_data() {
    QTest::addColumn<QChar>("character");
    QTest::addColumn<TSeedsEncoding>("encoding");
    QTest::newRow("code page") << QChar(u'x') << TSeedsEncoding::Ansi;
    // ANSI is asked for here too, but the code page lacks this character, so the write falls back
    // to UTF-8 and the file grows to about three times the size of the row before.
    QTest::newRow("UTF-8, three bytes a character") << QChar(u'東') << TSeedsEncoding::Ansi;
    QTest::newRow("UTF-16") << QChar(u'東') << TSeedsEncoding::Utf16BE;
}

// A full list of the longest seeds the seed box takes, in whatever encoding
// the game writes it, is a file that the next start reads.
void SeedsTest::largestListTheGameWritesIsReadBack() {
    QFETCH(QChar, character);
    QFETCH(TSeedsEncoding, encoding);
    QString text;
    // Each line is one digit and SeedsFileMaxLineLength - 1 copies of the character, so it is
    // exactly as long as allowed. If the reader limits the size of a file, that limit must leave
    // room for this list in its widest encoding, with the mark and CR LF breaks.
    for (int n = 0; n < SeedListCap; ++n)
        text += QString::number(n % 10) + QString(SeedsFileMaxLineLength - 1, character) + u'\n';
    QTemporaryDir dir;
    const QString path = dir.filePath("trelseeds.txt");
    QString error;
    QVERIFY2(WriteSeedsFile(path, text, encoding, &error), qPrintable(error));
    const auto read = ReadSeedsFile(path, &error);
    QVERIFY2(read.has_value(), qPrintable(error));
    QVERIFY(read->text == text);
}

void SeedsTest::fileThroughAGameStart_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QByteArray>("after");
    QByteArray longList;
    for (int n = 1; n <= 120; ++n)
        longList += "s" + QByteArray::number(n) + "\n";

    // The break style of the file is not kept, only its encoding: the single LF becomes CR LF. The
    // end stays unbroken, so z has no break after it.
    QTest::newRow("hand-edited UTF-8 keeps its mark, gets CR LF") << QByteArray("\xEF\xBB\xBF"
                                                                                "x\ny")
                                                                  << "z"
                                                                  << QByteArray("\xEF\xBB\xBF"
                                                                                "x\r\ny\r\nz");
    QTest::newRow("no mark stays without one")
        << QByteArray("x\r\n") << u8"\u00e9" << QByteArray("x\r\n\xE9\r\n");
    QTest::newRow("unbroken last line, empty seed")
        << QByteArray("x") << "" << QByteArray("x\r\n\r\n");
    // s60 is listed, so nothing is added and s1 is deleted, leaving 119 lines. The expected bytes
    // are the input from just after its first \n, with each remaining \n widened to CR LF.
    QTest::newRow("120 lines shrink by one")
        << longList << "s60" << longList.mid(longList.indexOf('\n') + 1).replace("\n", "\r\n");
}

// Read the file, start a game, write the list back: what a run of the game
// does to the seeds file.
void SeedsTest::fileThroughAGameStart() {
    QFETCH(QByteArray, before);
    QFETCH(QString, seed);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("trelseeds.txt");
    WriteAll(path, before);
    const auto read = ReadSeedsFile(path);
    QVERIFY(read.has_value());
    QString error;
    // The encoding found by the read is handed to the write. A fixed one here would change the
    // user's file at the first start.
    QVERIFY2(WriteSeedsFile(path, RecordSeed(read->text, seed), read->encoding, &error),
             qPrintable(error));
    QCOMPARE(ReadAll(path), after);
}

void SeedsTest::missingAndUnreadableFiles() {
    QTemporaryDir dir;
    QString error;
    // A missing file gives no value but also no error text. That is how a caller can tell a game
    // folder without a list yet from a list that cannot be read.
    QVERIFY(!ReadSeedsFile(dir.filePath("trelseeds.txt"), &error).has_value());
    QCOMPARE(error, QString());

    const QString folder = dir.filePath("folder.txt");
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
    // The path exists but is a folder, so this is a real failure and the message must name it. The
    // string was still empty before this call, so the text found in it comes from here.
    QVERIFY(!ReadSeedsFile(folder, &error).has_value());
    QVERIFY2(error.contains(folder), qPrintable(error));
}

void SeedsTest::failedWriteNamesTheFileAndKeepsTheOldOne_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("limitWrites");
    QTest::newRow("inside a missing folder") << "no such folder/trelseeds.txt" << false;
    QTest::newRow("an existing folder") << "folder.txt" << false;
    QTest::newRow("write cut short") << "trelseeds.txt" << true;
}

void SeedsTest::failedWriteNamesTheFileAndKeepsTheOldOne() {
    QFETCH(QString, name);
    QFETCH(bool, limitWrites);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
    const QByteArray old = "old seed\r\n";
    WriteAll(dir.filePath("trelseeds.txt"), old);
    // Taken after the old list and the folder are in place, so that the comparison at the end
    // shows up any temporary file that a failed write leaves behind.
    const QStringList entries = FolderEntries(dir);

    const QString path = dir.filePath(name);
    QString error;
    bool written = true;
    {
        // The optional ends with this block, so the limit object is gone before the checks below
        // read the files.
        std::optional<WriteLimit> limit;
        if (limitWrites) {
            limit.emplace(16);
            QVERIFY(limit->active());
        }
        // With the mark and CR LF breaks these 100 seeds come to 495 bytes, far more than the 16
        // given to the limit, so the write fails partway and not at the opening.
        written = WriteSeedsFile(path, Seeds(1, 100), TSeedsEncoding::Utf8, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    // Checked in all three rows: even a write that broke off in the middle must leave the earlier
    // list whole, byte for byte.
    QCOMPARE(ReadAll(dir.filePath("trelseeds.txt")), old);
    QCOMPARE(FolderEntries(dir), entries);
}

// Supplies main(), which runs the slots. The class is declared in a .cpp file, so the code that
// moc generates for it has to be included after it, or Q_OBJECT's functions would be missing when
// linking.
QTEST_MAIN(SeedsTest)
#include "seeds_test.moc"
