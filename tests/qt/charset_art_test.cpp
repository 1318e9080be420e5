// Checks on the shipped character set, data/trelscs.png: the sheet layout and
// the properties of the art that the game relies on when glyphs meet on the
// map (walls joining, the two halves of the player, potion fill levels).
#include <QImage>
#include <QSet>
#include <QTest>

#include <array>

namespace {

constexpr int kDoor = 144;
constexpr int kEast = 1, kWest = 2, kSouth = 4, kNorth = 8;

QRgb glyphPixel(const QImage& sheet, int code, int x, int y) {
    return sheet.pixel(17 * (code % 16) + 1 + x, 17 * (code / 16) + 1 + y);
}

// Lit: clearly brighter than the near-black floor and outlines.
bool lit(QRgb c) {
    return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) >= 48;
}
bool litAt(const QImage& sheet, int code, int x, int y) {
    return lit(glyphPixel(sheet, code, x, y));
}

int litCount(const QImage& sheet, int code) {
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            n += litAt(sheet, code, x, y);
    return n;
}

QByteArray glyphBytes(const QImage& sheet, int code) {
    QByteArray bytes;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb c = glyphPixel(sheet, code, x, y);
            bytes.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    return bytes;
}

// The pixels along one edge of a glyph, from west to east or north to south.
struct Edge {
    const char* name;
    int bit;
    int x0, y0, dx, dy;
};
constexpr std::array<Edge, 4> kEdges = {{
    {"east", kEast, 15, 0, 0, 1},
    {"west", kWest, 0, 0, 0, 1},
    {"south", kSouth, 0, 15, 1, 0},
    {"north", kNorth, 0, 0, 1, 0},
}};

QVector<bool> edgeProfile(const QImage& sheet, int code, const Edge& e) {
    QVector<bool> profile;
    for (int i = 0; i < 16; ++i)
        profile.append(litAt(sheet, code, e.x0 + i * e.dx, e.y0 + i * e.dy));
    return profile;
}

} // namespace

class CharsetArtTest : public QObject {
    Q_OBJECT

    QImage sheet;

  private slots:
    void initTestCase() {
        const QString path = QStringLiteral(TRELS_SOURCE_DIR "/data/trelscs.png");
        QVERIFY2(sheet.load(path), qPrintable("cannot read " + path));
        QCOMPARE(sheet.size(), QSize(273, 273));
        sheet = sheet.convertToFormat(QImage::Format_RGB32);
    }

    void wallPiecesReachExactlyTheEdgesOfTheirBits() {
        for (int bits = 1; bits <= 15; ++bits)
            for (const Edge& e : kEdges) {
                const int code = kDoor + bits;
                const bool a = litAt(sheet, code, e.x0 + 7 * e.dx, e.y0 + 7 * e.dy);
                const bool b = litAt(sheet, code, e.x0 + 8 * e.dx, e.y0 + 8 * e.dy);
                const bool wanted = bits & e.bit;
                QVERIFY2(wanted ? (a && b) : (!a && !b),
                         qPrintable(QString("piece %1, %2 edge").arg(code).arg(e.name)));
            }
    }

    void wallPiecesMeetTheirNeighboursWithoutASeam() {
        // Whatever two pieces stand side by side, the band leaves one at the
        // same rows (or columns) at which it enters the other.
        const Edge& east = kEdges[0];
        const Edge& west = kEdges[1];
        const Edge& south = kEdges[2];
        const Edge& north = kEdges[3];
        const QVector<bool> across = edgeProfile(sheet, kDoor + (kEast | kWest), east);
        const QVector<bool> down = edgeProfile(sheet, kDoor + (kNorth | kSouth), south);
        for (int bits = 1; bits <= 15; ++bits) {
            const int code = kDoor + bits;
            if (bits & kEast) QCOMPARE(edgeProfile(sheet, code, east), across);
            if (bits & kWest) QCOMPARE(edgeProfile(sheet, code, west), across);
            if (bits & kSouth) QCOMPARE(edgeProfile(sheet, code, south), down);
            if (bits & kNorth) QCOMPARE(edgeProfile(sheet, code, north), down);
        }
    }

    void potionsShowTheirUnits() {
        QSet<QByteArray> seen;
        int previous = -1;
        for (int code = 192; code <= 207; ++code) {
            QVERIFY2(!seen.contains(glyphBytes(sheet, code)), qPrintable(QString::number(code)));
            seen.insert(glyphBytes(sheet, code));
            const int count = litCount(sheet, code);
            QVERIFY2(count > previous, qPrintable(QString("potion %1 is not fuller").arg(code)));
            previous = count;
        }
    }

    void playerHalvesFormOneFigure() {
        for (int top = 168; top <= 174; top += 2) {
            bool overlap = false;
            for (int x = 0; x < 16; ++x)
                overlap = overlap || (litAt(sheet, top, x, 15) && litAt(sheet, top + 1, x, 0));
            QVERIFY2(overlap, qPrintable(QString("player %1/%2").arg(top).arg(top + 1)));
        }
    }

    void glyphsOfEveryKindAreDrawnAndDistinct() {
        // Each group: its codes must all be visible and all differ, or two
        // treasures (or monsters, or facings) would look alike on the map.
        const struct {
            int first, last;
        } groups[] = {{144, 159}, {168, 175}, {176, 191}, {208, 215}, {228, 231}, {33, 126}};
        for (const auto& g : groups) {
            QSet<QByteArray> seen;
            for (int code = g.first; code <= g.last; ++code) {
                QVERIFY2(litCount(sheet, code) > 0, qPrintable(QString("%1 is blank").arg(code)));
                QVERIFY2(!seen.contains(glyphBytes(sheet, code)),
                         qPrintable(QString("%1 repeats a glyph").arg(code)));
                seen.insert(glyphBytes(sheet, code));
            }
        }
    }

    void unusedCodesAreBlack() {
        auto used = [](int code) {
            return code == 0 || (code >= 32 && code <= 126) || (code >= 144 && code <= 159) ||
                   (code >= 168 && code <= 215) || (code >= 228 && code <= 231);
        };
        for (int code = 0; code < 256; ++code) {
            if (used(code)) continue;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QVERIFY2(glyphPixel(sheet, code, x, y) == qRgb(0, 0, 0),
                             qPrintable(QString("code %1 at %2,%3").arg(code).arg(x).arg(y)));
        }
    }
};

QTEST_MAIN(CharsetArtTest)
#include "charset_art_test.moc"
