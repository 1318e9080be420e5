#pragma once
// The game window as the window tests open it, and the shipped character set
// they play with. Each test builds the window in its own game folder
// (TTestGameFolder, test_files.h).
#include <QFile>
#include <QSize>
#include <QtTest>
#include <memory>

#include "shell/main_window.h"

namespace trels {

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
    if (tick == TTestTick::ByHand) w->Timer1->stop();
    return w;
}

// Puts the shipped character set into the current folder.
inline bool CopyShippedSheet() {
    return QFile::copy(QStringLiteral(TRELS_SOURCE_DIR "/data/trelscs.png"),
                       QStringLiteral("trelscs.png"));
}

} // namespace trels
