// Trels: the program entry. The game reads "trelscs.png" and "trelseeds.txt"
// from the current directory; scripts/run starts it in the player's game folder.
// A recording named on the command line is played back: trels FILE.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>

#include "files/replace_file.h"
#include "shell/main_window.h"
#include "shell/playback.h"
#include "shell/quit_on_signal.h"
#include "shell/single_instance.h"
#include "storage/ini_store.h"

int main(int argc, char* argv[]) {
    // The desktop's token for this start, which lets a window take the focus
    // on Wayland: a second start hands it to the game that runs.
    const QString activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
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

    // Two games on one settings folder would overwrite each other's settings
    // and seeds: a second start shows the game that runs and ends.
    const QString settingsFile = trels::IniRegistryStore::DefaultFilePath();
    trels::TSingleInstance instance(
        settingsFile.isEmpty() ? QString() : QFileInfo(settingsFile).absolutePath());
    // A recording named on the command line, by its absolute path: the
    // running game may have another working folder.
    const QStringList args = QApplication::arguments();
    const QString recording =
        args.size() > 1 ? QFileInfo(args.last()).absoluteFilePath() : QString();
    if (!instance.Claim()) {
        switch (instance.AskRunningToShow(5000, recording, activationToken)) {
        case trels::TSingleInstance::TAnswer::Shown:
            return 0;
        case trels::TSingleInstance::TAnswer::NoAnswer:
            std::fputs("Trels is running already, but gave no answer within 5 seconds: it may be "
                       "busy.\n",
                       stderr);
            return 1;
        case trels::TSingleInstance::TAnswer::NotReached:
            break;
        }
        std::fputs("Trels is running already, but takes no requests from other starts.\n", stderr);
        return 1;
    }
    trels::TMain* shown = nullptr;
    instance.OnShowRequested = [&shown](const QString& token) {
        // Still starting: its window comes to the front anyway. A game told
        // to stop never shows its window again.
        if (shown && !trels::TerminationRequested())
            trels::TSingleInstance::BringToFront(shown, token);
    };

    trels::CloseWindowsOnTerminationSignals();
    // Over a file size limit a save fails and is reported, not cut short.
    trels::FailWritesOverSizeLimit();
    trels::TMain window;                 // builds the window and starts the first game
    if (trels::TerminationRequested()) { // told to stop while starting
        window.close();                  // saves, as every close does
        return 0;
    }
    trels::SaveWhenEndedFromInside([] {
        // Only while the window lives: a normal end has saved and destroyed it.
        if (trels::Main) trels::Main->SaveBeforeLostDisplay();
    });
    window.show();
    shown = &window;
    instance.OnOpenRequested = [&shown](const QString& file) {
        if (shown && !trels::TerminationRequested())
            shown->Playback()->Open(file, trels::TPlayback::TOpenAs::Playing);
    };
    if (!recording.isEmpty())
        window.Playback()->Open(recording, trels::TPlayback::TOpenAs::Playing);
    // A signal while its message showed closed the window (and saved); the
    // event loop that would end with the window never ran, and would now
    // run on with none.
    if (trels::TerminationRequested()) {
        if (window.isVisible()) window.close();
        return 0;
    }
    return QApplication::exec();
}
