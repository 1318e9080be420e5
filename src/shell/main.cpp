// Trels: the program entry. The game reads "trelscs.png" and "trelseeds.txt"
// from the current directory; scripts/run starts it in the player's game folder.
#include <QApplication>
#include <csignal>

#include "shell/main_window.h"
#include "shell/quit_on_signal.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trels"));
    // The installed menu entry's ID: Wayland desktops match the window to the
    // entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trels.Trels"));
    trels::CloseWindowsOnTerminationSignals();
    // Over a file size limit a write fails and is reported; by default the
    // signal would end the game in the middle of its save.
    std::signal(SIGXFSZ, SIG_IGN);
    trels::TMain window;                         // builds the window and starts the first game
    if (trels::TerminationRequested()) return 0; // told to stop while starting
    trels::SaveWhenEndedFromInside([] {
        // Only while the window lives: a normal end has saved and destroyed it.
        if (trels::Main) trels::Main->SaveBeforeLostDisplay();
    });
    window.show();
    return QApplication::exec();
}
