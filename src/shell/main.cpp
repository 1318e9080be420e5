// Trels: the program entry. The game reads "trelscs.png" and "trelseeds.txt"
// from the current directory; scripts/run starts it in the player's game folder.
// A recording named on the command line is played back: trels FILE.
#include <QApplication>

#include "shell/main_window.h"
#include "shell/playback.h"
#include "shell/quit_on_signal.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trels"));
    // The installed menu entry's ID: Wayland desktops match the window to the
    // entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trels.Trels"));
    trels::CloseWindowsOnTerminationSignals();
    trels::TMain window;                         // builds the window and starts the first game
    if (trels::TerminationRequested()) return 0; // told to stop while starting
    window.show();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) window.Playback()->Open(args.last());
    return QApplication::exec();
}
