// Trels: the program entry. The game reads "trelscs.png" and "trelseeds.txt"
// from the current directory; scripts/run starts it in the player's game folder.
// A recording named on the command line is played back: trels FILE; a
// game's link is offered to the player: trels 'trels:?seed=...&rooms=1'.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <string>
#include <vector>

#include "files/replace_file.h"
#include "shell/main_window.h"
#include "shell/playback.h"
#include "shell/quit_on_signal.h"
#include "shell/seed_link_offer.h"
#include "shell/single_instance.h"
#include "shell/window_frame.h"
#include "storage/ini_store.h"
#include "text/seed_link.h"

int main(int argc, char* argv[]) {
    // The desktop's token for this start, which lets a window take the focus
    // on Wayland: a second start hands it to the game that runs.
    const QString activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // A link comes from outside (a web page, a chat): it is taken out of the
    // command line before Qt reads its options there (Qt acts on "-platform"
    // or "-stylesheet=" wherever they stand, even after "--"), so that
    // nothing in a link ever becomes an option, nor a recording's file name.
    // Only the first one counts.
    const std::vector<std::string> links = trels::TakeSeedLinks(argc, argv);
    // What a later start hands over: the link written anew once it reads,
    // or why it does not.
    QByteArray link;
    if (!links.empty()) {
        const trels::TSeedLinkRead read = trels::ParseSeedLink(links.front());
        link = read.link ? QByteArray::fromStdString(
                               trels::FormatSeedLink(read.link->seedUtf8, read.link->bRooms))
                         : QByteArray("!") + trels::SeedLinkErrorName(read.error);
    }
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
    // running game may have another working folder. A desktop may name it by
    // a file: URL, since the menu entry's launcher takes links too.
    const QStringList args = QApplication::arguments();
    QString recording = args.size() > 1 ? args.last() : QString();
    if (recording.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        recording = QUrl(recording).toLocalFile();
    if (!recording.isEmpty()) recording = QFileInfo(recording).absoluteFilePath();
    if (!instance.Claim()) {
        switch (instance.AskRunningToShow(5000, recording, activationToken, link)) {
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
    // Before the window first shows, which is when Qt picks its frame.
    trels::ChooseWindowFrameAtStart();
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
    instance.OnLinkRequested = [&shown](const QByteArray& text) {
        if (shown && !trels::TerminationRequested())
            trels::OfferLinkedGame(*shown, text.toStdString());
    };
    if (!recording.isEmpty())
        window.Playback()->Open(recording, trels::TPlayback::TOpenAs::Playing);
    // Asked once the window shows, after a game that continues at start has
    // been brought back.
    if (!link.isEmpty())
        QTimer::singleShot(0, &window, [&window, link] {
            if (!trels::TerminationRequested()) trels::OfferLinkedGame(window, link.toStdString());
        });
    // A signal while its message showed closed the window (and saved); the
    // event loop that would end with the window never ran, and would now
    // run on with none.
    if (trels::TerminationRequested()) {
        if (window.isVisible()) window.close();
        return 0;
    }
    return QApplication::exec();
}
