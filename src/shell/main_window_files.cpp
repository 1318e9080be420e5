// The window's files and its Debug page: the seeds file, the character set
// loaded and exported, and the report of the random-range test.
#include <QDir>
#include <QFileInfo>

#include "random/random_test.h"
#include "shell/config_page.h"
#include "shell/game_clock.h"
#include "shell/main_window.h"
#include "shell/maze_view.h"
#include "shell/memo.h"
#include "shell/message_box.h"
#include "storage/character_set.h"
#include "storage/seeds_list.h"

namespace trels {

namespace {

const QString SeedsFileName = QStringLiteral("trelseeds.txt");
const QString CharSetMissingText =
    QStringLiteral("I cannot load the character set file! I foresee dark times ahead...");
const QString NoCharSetNameText =
    QStringLiteral("No character set file is named: type the name of a PNG file first.");

// The start-up message for a sheet that is not there, and where the game
// looked for it.
QString CharSetMissingMessage(const QString& fileName) {
    if (fileName.isEmpty())
        return CharSetMissingText + QStringLiteral("\n\nNo character set file is named.");
    const QFileInfo file(fileName);
    return CharSetMissingText +
           QStringLiteral("\n\nThe game looked for \"%1\" in the folder \"%2\".")
               .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

} // namespace

void TMain::LoadSeedsFile() {
    QString error;
    bool bTooLarge = false;
    const auto file = ReadSeedsFile(SeedsFileName, &error, &bTooLarge);
    if (bTooLarge) {
        // Far more than a list of seeds: the file goes aside untouched, under
        // a name of its own, and the game keeps a new list in its place.
        const auto aside = SetSeedsFileAside(SeedsFileName);
        if (aside) {
            ShowMessage(this, QMessageBox::Warning,
                        QStringLiteral("%1. It is too large for a list of seeds, so it was renamed "
                                       "to \"%2\", and the list starts empty.")
                            .arg(error, QFileInfo(*aside).absoluteFilePath()));
            return;
        }
        error += QStringLiteral(". It stays as it is, and the list of this game is not saved.");
    }
    if (!file) {
        if (error.isEmpty()) return; // no file yet
        // Writing the list back at exit would replace seeds we could not read.
        bSeedsFileUnreadable = true;
        ShowMessage(this, QMessageBox::Warning, error);
        return;
    }
    FSeedsText = file->text;
    FSeedsEncoding = file->encoding;
    tsConfig->ShowSeeds(FSeedsText);
}

bool TMain::SaveSeedsFile(bool bReport) {
    if (bSeedsFileUnreadable) return true;
    // Once a seed needs UTF-8, the file stays UTF-8.
    FSeedsEncoding = EncodingToWrite(FSeedsText, FSeedsEncoding);
    QString error;
    if (WriteSeedsFile(SeedsFileName, FSeedsText, FSeedsEncoding, &error)) return true;
    ReportFailedSave(bReport, error);
    return false;
}

// Character set

void TMain::LoadCharacterSet(const QString& fileName) {
    QImage strip = FMazeView->CharBitmap();
    TCharSetLoadResult result = LoadGlyphStrip(fileName, strip);
    if (result.status != TCharSetLoad::Loaded && !bCreating) {
        // From the button, a name mistyped or left empty, or a file that is
        // gone or broken, leaves the glyphs and the game as they were: the
        // player only has to put the name right.
        ShowMessage(this, QMessageBox::Critical,
                    fileName.isEmpty() ? NoCharSetNameText : result.message);
        return;
    }
    QString reason;
    if (result.status == TCharSetLoad::Unreadable) {
        // At start-up a broken file is as good as none; the message says
        // what is wrong with it, as the Load button's does.
        strip = NewGlyphStrip();
        result.status = TCharSetLoad::Missing;
        reason = QStringLiteral("\n\n") + result.message;
    }
    FMazeView->SetCharBitmap(strip);
    if (result.status == TCharSetLoad::Missing) {
        FClock->Stop();
        ShowMessage(this, QMessageBox::Critical, CharSetMissingMessage(fileName) + reason,
                    QMessageBox::Ok | QMessageBox::Cancel);
        return;
    }
    // The player sees the new glyphs everywhere at once, and a game that
    // stood still for want of glyphs plays again.
    FMazeView->RedrawView();
    FMazeView->PaintDirty();
    if (!FClock->Running()) ResumeTicks(); // afresh: the stopped time is not made up
}

void TMain::Button1Click() {
    LoadCharacterSet(tsConfig->CharacterSetName());
}

void TMain::btnExportCSClick() {
    const QString fileName = tsConfig->ExportName();
    // An older export is replaced without a word; anything else is asked about.
    if (ExportReplacesOtherFile(fileName) &&
        ShowMessage(this, QMessageBox::Question,
                    QStringLiteral("The file \"%1\" exists and is not a PNG image. Replace it "
                                   "with the character set?")
                        .arg(QFileInfo(fileName).absoluteFilePath()),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString error;
    if (!ExportGlyphSheet(FMazeView->CharBitmap(), fileName, &error))
        ShowMessage(this, QMessageBox::Critical, error);
}

// Debug page

void TMain::btnTestRandomClick() {
    std::uint32_t counts[RangeTestBuckets] = {};
    RunRangeTest(FSession.Level().GameRandom, counts, RangeTestDraws);
    std::uint64_t total = 0;
    for (std::uint32_t r = 0; r < RangeTestBuckets; ++r) {
        AddReportLine(QString::number(r) + QLatin1Char(':') + QString::number(counts[r]));
        total += counts[r];
    }
    AddReportLine(QStringLiteral("Total:") + QString::number(total));
}

void TMain::mReportDblClick() {
    mReport->clear();
}

void TMain::AddReportLine(const QString& text) {
    mReport->appendPlainText(text);
}

} // namespace trels
