/*
 * RunWithWindow keeps the application and window on its own stack and lends the window out through
 * Window, so FitWindowToPage works only from setUp or a running benchmark.
 */
#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/message_box.h"

namespace trels::bench {

TMain* Window = nullptr;

void FitWindowToPage() {
    Window->resize(Window->Chrome() + QSize(PageWidth, PageHeight));
    QApplication::processEvents();
    // Each UpdateView is one step of the slide, so it repeats until both view starts equal their
    // targets.
    while (Window->Session().View.FViewXStart != Window->TargetViewXStart() ||
           Window->Session().View.FViewYStart != Window->TargetViewYStart())
        Window->UpdateView();
    QApplication::processEvents();
}

int RunWithWindow(int argc, char** argv, const std::function<void()>& setUp) {
    // Qt picks its platform while QApplication is constructed, so this has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    QFile::copy(QStringLiteral(TRELS_SOURCE_DIR "/data/trelscs.png"),
                folder.filePath(QStringLiteral("trelscs.png")));
    QDir::setCurrent(folder.path());
    QApplication app(argc, argv);
    RecordMessagesInstead(true);

    TMain window;
    Window = &window;
    window.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    window.show();
    QApplication::processEvents();
    if (setUp) setUp();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window is a local that dies on return, so the pointer to it is cleared first.
    Window = nullptr;
    return 0;
}

} // namespace trels::bench
