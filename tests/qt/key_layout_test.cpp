// Key codes from the keyboard layout, as xkbcommon compiles it from the
// layout's names: no display needed. Keycodes are the evdev codes plus 8, as
// the X server and Qt report them.
#include <QtTest>

#include "shell/key_layout.h"

using namespace trels;

namespace {

// Keys by their place on the keyboard, named after the US key there.
enum TPlace : std::uint32_t {
    kGrave = 49,
    k1 = 10,
    k2 = 11,
    k7 = 16,
    k0 = 19,
    kMinus = 20,
    kEqual = 21,
    kQ = 24,
    kW = 25,
    kY = 29,
    kBracketLeft = 34,
    kBracketRight = 35,
    kA = 38,
    kSemicolon = 47,
    kApostrophe = 48,
    kBackslash = 51,
    kZ = 52,
    kM = 58,
    kComma = 59,
    kPeriod = 60,
    kSlash = 61,
    kSpace = 65,
    kIso = 94,
    kLeft = 113,
    kF1 = 67,
    kPad1 = 87,
};

constexpr int None = -1;

} // namespace

class KeyLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void keysGiveTheCodesOfWhatIsPrintedOnThem_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<uint>("key");
        QTest::addColumn<int>("code");
        const struct {
            const char* layout;
            const char* variant;
            const char* what;
            std::uint32_t key;
            int code;
        } cases[] = {
            {"us", "", "A", kA, 65},
            {"us", "", "Q", kQ, 81},
            {"us", "", "1 !", k1, 49},
            {"us", "", "/ ?", kSlash, 191},
            {"us", "", ". >", kPeriod, 190},
            {"us", "", "[ {", kBracketLeft, 219},
            {"us", "", "' \"", kApostrophe, 192},
            {"us", "", "; :", kSemicolon, 186},
            {"us", "", "- _", kMinus, 189},
            {"us", "", "= +", kEqual, 187},
            {"us", "", "\\ |", kBackslash, 220},
            {"us", "", "comma", kComma, 188},
            {"us", "", "space", kSpace, 32},
            {"us", "", "` ~: no name", kGrave, None},
            {"us", "", "left arrow: not a character", kLeft, None},
            {"us", "", "F1: not a character", kF1, None},
            {"us", "", "pad 1: not a character", kPad1, None},
            {"gb", "", "# ~", kBackslash, 222},
            {"de", "", "A", kA, 65},
            {"de", "", "Z where US has Y", kY, 90},
            {"de", "", "Y where US has Z", kZ, 89},
            {"de", "", "7 / {", k7, 55},
            {"de", "", "- _", kSlash, 189},
            {"de", "", "ü", kBracketLeft, 252},
            {"de", "", "ö", kSemicolon, 246},
            {"de", "", "ß", kMinus, 223},
            {"de", "", "+ * ~: the US ] key", kBracketRight, 221},
            {"de", "", "# '", kBackslash, 222},
            {"de", "", "dead ^: the US ` key has no name", kGrave, None},
            {"de", "", "< >: the US key has no name", kIso, None},
            {"fr", "", "A where US has Q", kQ, 65},
            {"fr", "", "Q where US has A", kA, 81},
            {"fr", "", "Z where US has W", kW, 90},
            {"fr", "", "W where US has Z", kZ, 87},
            {"fr", "", "M where US has ;", kSemicolon, 77},
            {"fr", "", "1 &", k1, 49},
            {"fr", "", "2 é ~", k2, 50},
            {"fr", "", "0 à @", k0, 48},
            {"fr", "", ") °: the US - key", kMinus, 189},
            {"fr", "", "dead ^: the US [ key", kBracketLeft, 219},
            {"fr", "", "ù %", kApostrophe, 249},
            {"fr", "", "comma where US has M", kM, 188},
            {"fr", "", "; . where US has comma", kComma, 186},
            {"fr", "", ": / where US has .", kPeriod, 190},
            {"fr", "", "! §: the US / key", kSlash, 191},
            {"fr", "", "²", kGrave, 178},
        };
        for (const auto& c : cases)
            QTest::addRow("%s %s", c.layout, c.what)
                << QString(c.layout) << QString(c.variant) << uint(c.key) << c.code;
    }

    void keysGiveTheCodesOfWhatIsPrintedOnThem() {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(uint, key);
        QFETCH(int, code);
        const auto keys = TKeyLayout::FromNames(layout.toStdString(), variant.toStdString());
        QVERIFY(keys);
        const auto vk = keys->VirtualKeyOfKey(key);
        QCOMPARE(vk ? int(*vk) : None, code);
    }

    // No two keys of a layout share a code, so that binding one key never
    // binds another.
    void noTwoKeysShareACode() {
        for (const char* layout : {"us", "gb", "de", "fr", "ru", "es"}) {
            const auto keys = TKeyLayout::FromNames(layout);
            QVERIFY(keys);
            QMap<unsigned, std::uint32_t> owner;
            for (std::uint32_t key = 8; key < 256; ++key) {
                const auto vk = keys->VirtualKeyOfKey(key);
                if (!vk) continue;
                QVERIFY2(!owner.contains(*vk), qPrintable(QString("%1: keys %2 and %3 both give %4")
                                                              .arg(layout)
                                                              .arg(owner.value(*vk))
                                                              .arg(key)
                                                              .arg(*vk)));
                owner[*vk] = key;
            }
            // The letters are all there, wherever the layout puts them.
            for (unsigned letter = 'A'; letter <= 'Z'; ++letter)
                QVERIFY2(owner.contains(letter),
                         qPrintable(QString("%1: %2").arg(layout).arg(QChar(letter))));
        }
    }

    // Where the keymap is not known for sure, a key event is checked against
    // the layout: does the key type, on some level, what the event says?
    void aKeyTypesWhatItsLevelsHold() {
        const auto us = TKeyLayout::FromNames("us");
        QVERIFY(us);
        QVERIFY(us->KeyTypes(kSlash, 0, 0x2f));  // slash
        QVERIFY(us->KeyTypes(kSlash, 0, 0x3f));  // question, with Shift
        QVERIFY(!us->KeyTypes(kSlash, 0, 0x61)); // a
        const auto fr = TKeyLayout::FromNames("fr");
        QVERIFY(fr);
        QVERIFY(fr->KeyTypes(k1, 0, 0x26));  // ampersand
        QVERIFY(!fr->KeyTypes(kQ, 0, 0x71)); // q: on a French keyboard it types a
    }

    // Keys named by their place take the codes from a table of our own; it
    // must say what the US layout itself says of every key.
    void usPlacesAreTheUsLayoutsOwnCodes() {
        const auto us = TKeyLayout::FromNames("us");
        QVERIFY(us);
        for (std::uint32_t key = 0; key < 256; ++key) {
            const auto place = TKeyLayout::UsCodeOfPlace(key);
            const auto own = us->OwnCodeOfKey(key);
            QVERIFY2(place == own, qPrintable(QString("key %1: table %2, layout %3")
                                                  .arg(key)
                                                  .arg(place ? int(*place) : None)
                                                  .arg(own ? int(*own) : None)));
        }
    }

    // The second group of a two-layout keymap is the layout switched to.
    void layoutGroupsAreTheirOwnLayouts() {
        const auto keys = TKeyLayout::FromNames("us,fr");
        QVERIFY(keys);
        QCOMPARE(int(*keys->VirtualKeyOfKey(kQ, 0)), 81);
        QCOMPARE(int(*keys->VirtualKeyOfKey(kQ, 1)), 65);
    }
};

QTEST_MAIN(KeyLayoutTest)
#include "key_layout_test.moc"
