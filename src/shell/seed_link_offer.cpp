/*
 * Takes a link's text through parsing, an error message or a question, and then the Config page.
 * The page is touched only after a Yes, so each early return leaves it unchanged.
 */
#include "shell/seed_link_offer.h"

#include "shell/config_page.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "text/seed_link.h"

namespace trels {

// One arg call fills both places in a single pass, so a seed of "%2" shows as typed; chained calls
// would put the rooms text into it.
QString LinkedGameQuestion(const QString& sSeed, bool bRooms) {
    // Isolated, so that right-to-left text in the seed cannot reorder the
    // words around it.
    return QStringLiteral("Start the game \"%1\" from a link, %2?")
        .arg(QChar(0x2068) + sSeed + QChar(0x2069),
             bRooms ? QStringLiteral("with rooms") : QStringLiteral("without rooms"));
}

void OfferLinkedGame(TMain& window, std::string_view text) {
    // "!abc" yields no link and the error named "abc", and so ends in the same message as a failed
    // parse.
    const TSeedLinkRead read =
        text.starts_with('!') ? TSeedLinkRead{std::nullopt, SeedLinkErrorFromName(text.substr(1))}
                              : ParseSeedLink(text);
    if (!read.link) {
        ShowMessage(&window, QMessageBox::Warning,
                    QStringLiteral("This link cannot start a game: it %1.")
                        .arg(QString::fromLatin1(SeedLinkErrorText(read.error))));
        return;
    }
    const QString seed = QString::fromStdString(read.link->seedUtf8);
    if (ShowMessage(&window, QMessageBox::Question, LinkedGameQuestion(seed, read.link->bRooms),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    auto* config = window.findChild<TConfigPage*>(QStringLiteral("tsConfig"));
    if (!config) return;
    // The start takes no arguments, so both values must be set before it.
    config->SetGameSeed(seed);
    config->SetMazeRooms(read.link->bRooms);
    window.btnStartSetGameClick();
}

} // namespace trels
