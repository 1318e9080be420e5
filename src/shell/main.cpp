// Trels: the program entry. The game reads "trelscs.png" and "trelseeds.txt"
// from the current directory; scripts/run starts it in the player's game folder.
#include <QApplication>
#include <QIcon>

#include "shell/main_window.h"
#include "shell/quit_on_signal.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trels"));
    // The installed menu entry's ID: Wayland desktops match the window to the
    // entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trels.Trels"));
    // The same art for the window itself, for desktops that show the window's
    // own icon (X11 title bars) or find no installed menu entry.
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/window-icon/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    trels::CloseWindowsOnTerminationSignals();
    trels::TMain window;                         // builds the window and starts the first game
    if (trels::TerminationRequested()) return 0; // told to stop while starting
    window.show();
    return QApplication::exec();
}
