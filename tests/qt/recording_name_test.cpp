// The names recordings get from their seed, and the files made under them in a
// real folder: whatever the seed holds, one short file in the recordings folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/game_recording.h"

using namespace trels;

class RecordingNameTest : public QObject {
    Q_OBJECT

  private slots:
    void aSeedBecomesAFileName_data() {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("name"); // between the time and the extension
        const QString longest(80, u'x');
        QTest::newRow("plain") << QString::fromUtf8("Case Nightmare Green")
                               << QString::fromUtf8("Case Nightmare Green");
        QTest::newRow("path and shell characters")
            << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << QString::fromUtf8("a_b_c_d_e_f_g_h_i_j");
        QTest::newRow("control characters")
            << QStringLiteral("tab\there\nnew\x7f\x01") << QString::fromUtf8("tab_here_new__");
        QTest::newRow("a lone surrogate")
            << QString(QChar(0xd800)) + u'x' << QString::fromUtf8("_x");
        QTest::newRow("letters beyond ASCII stay")
            << QStringLiteral("Trésor Ærø") << QStringLiteral("Trésor Ærø");
        QTest::newRow("empty") << QString::fromUtf8("") << QString::fromUtf8("_");
        QTest::newRow("hidden") << QString::fromUtf8(".dot") << QString::fromUtf8("_.dot");
        QTest::newRow("80 bytes stay") << longest << longest;
        QTest::newRow("cut to 80 bytes") << longest + QStringLiteral("yz") << longest;
        QTest::newRow("far past what a file name holds") << QString(300, u'x') << longest;
        // é is two bytes: the cut falls between characters, never inside one.
        QTest::newRow("cut between characters") << QString(39, u'x') + QString(30, QChar(0xe9))
                                                << QString(39, u'x') + QString(20, QChar(0xe9));
        QTest::newRow("cut after cleaning") << QString(100, u'/') << QString(80, u'_');
    }

    void aSeedBecomesAFileName() {
        QFETCH(QString, seed);
        QFETCH(QString, name);
        const QDateTime start(QDate(2026, 12, 16), QTime(10, 41, 24));
        const QString file = RecordingFileName(start, seed);
        QCOMPARE(file, "2026-12-16_10-41-24_" + name + ".trelsrec");
        QVERIFY(file.toUtf8().size() <= 80 + 29);
        QCOMPARE(QString::fromUtf8(file.toUtf8()), file);

        // Made in a real folder, it is one file there and nowhere else.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile made(dir.filePath(file));
        QVERIFY2(made.open(QIODevice::NewOnly), qPrintable(made.errorString()));
        made.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{file});
    }
};

QTEST_MAIN(RecordingNameTest)
#include "recording_name_test.moc"
