#pragma once
// The game window as the window tests open it, and the shipped character set
// they play with. Each test builds the window in its own game folder
// (TTestGameFolder, test_files.h).
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <array>
#include <memory>

#include "controls/key_bindings.h"
#include "shell/main_window.h"
#include "shell/maze_view.h"
#include "shell/overview.h"

namespace trels {

// The window's controls, found by the object names that the player, the
// settings store and the layout know them by; no test reaches into the
// window's members. A name that is not there ends the test run at once.
class TWindowParts {
  public:
    explicit TWindowParts(const QWidget& window) : FWindow(window) {}

    template <typename T> T* Find(const char* name) const {
        T* const found = FWindow.findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("The window has no %s named \"%s\"", T::staticMetaObject.className(), name);
        return found;
    }

    QTabWidget* pcMain() const { return Find<QTabWidget>("pcMain"); }
    QWidget* tsMaze() const { return Find<QWidget>("tsMaze"); }
    // The maze view: the paint box on the maze page, and the part that owns
    // it with its back buffer, character set and glyph scale.
    QWidget* PaintBox() const { return Find<QWidget>("PaintBox"); }
    TMazeView* MazeView() const { return Find<TMazeView>("MazeView"); }
    QGroupBox* gbStatus() const { return Find<QGroupBox>("gbStatus"); }
    QProgressBar* pbWounds() const { return Find<QProgressBar>("pbWounds"); }
    QProgressBar* pbMagic() const { return Find<QProgressBar>("pbMagic"); }
    QPushButton* btnMap() const { return Find<QPushButton>("btnMap"); }
    QPlainTextEdit* mGameSeeds() const { return Find<QPlainTextEdit>("mGameSeeds"); }
    QPushButton* btnNewRandomGame() const { return Find<QPushButton>("btnNewRandomGame"); }
    QPushButton* btnStartSetGame() const { return Find<QPushButton>("btnStartSetGame"); }
    QLineEdit* eGameSeed() const { return Find<QLineEdit>("eGameSeed"); }
    QCheckBox* cbMazeRooms() const { return Find<QCheckBox>("cbMazeRooms"); }
    QCheckBox* cbBlitzMode() const { return Find<QCheckBox>("cbBlitzMode"); }
    QSpinBox* seViewZoom() const { return Find<QSpinBox>("seViewZoom"); }
    QCheckBox* cbMapWholeLevel() const { return Find<QCheckBox>("cbMapWholeLevel"); }
    QPushButton* btnExportCS() const { return Find<QPushButton>("btnExportCS"); }
    QLineEdit* eExportCS_FN() const { return Find<QLineEdit>("eExportCS_FN"); }
    QPushButton* Button1() const { return Find<QPushButton>("Button1"); }
    QLineEdit* eCharacterSet_FN() const { return Find<QLineEdit>("eCharacterSet_FN"); }
    QLineEdit* KeyBox(TKeyBox box) const {
        return Find<QLineEdit>(KeyBoxNames[static_cast<int>(box)]);
    }
    std::array<QLineEdit*, KeyBoxCount> KeyBoxes() const {
        std::array<QLineEdit*, KeyBoxCount> boxes{};
        for (int i = 0; i < KeyBoxCount; ++i)
            boxes[i] = Find<QLineEdit>(KeyBoxNames[i]);
        return boxes;
    }
    QPushButton* btnSetZXNM() const { return Find<QPushButton>("btnSetZXNM"); }
    QPushButton* btnSetADWS() const { return Find<QPushButton>("btnSetADWS"); }
    QPlainTextEdit* mReport() const { return Find<QPlainTextEdit>("mReport"); }
    QPushButton* btnTestRandom() const { return Find<QPushButton>("btnTestRandom"); }
    QCheckBox* cbGhostMode() const { return Find<QCheckBox>("cbGhostMode"); }
    QTimer* Timer1() const { return Find<QTimer>("Timer1"); }
    TOverview* Overview() const { return Find<TOverview>("Overview"); }

  private:
    const QWidget& FWindow;
};

inline TWindowParts Parts(const QWidget& window) {
    return TWindowParts(window);
}

// Whether the window's 10 ms timer keeps running; a test that counts ticks
// stops it and runs them itself.
enum class TTestTick { Running, ByHand };

// The window, built in the current folder (sized to size first, when given)
// and shown; null when it never showed.
inline std::unique_ptr<TMain> OpenTestWindow(TTestTick tick, QSize size = QSize()) {
    auto w = std::make_unique<TMain>();
    if (size.isValid()) w->resize(size);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
    if (tick == TTestTick::ByHand) Parts(*w).Timer1()->stop();
    return w;
}

// Puts the shipped character set into the current folder.
inline bool CopyShippedSheet() {
    return QFile::copy(QStringLiteral(TRELS_SOURCE_DIR "/data/trelscs.png"),
                       QStringLiteral("trelscs.png"));
}

} // namespace trels
