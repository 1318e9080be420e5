#include "storage/runs_folder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unordered_map>

#include "files/regular_file.h"
#include "game/session.h"
#include "record/recording.h"
#include "storage/atomic_file.h"

namespace trels {

namespace {

// The most an index may hold: some two hundred thousand runs.
constexpr std::size_t kIndexMaxBytes = 64u << 20;
// How long the background gathers replayed files before it hands them over:
// the list fills in steadily, and the window is not woken for every file.
constexpr qint64 kHandOverMs = 150;

std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool StampOf(const QString& path, TRunFileStamp& stamp) {
    struct stat s = {};
    if (::stat(Bytes(path).c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
    stamp.size = static_cast<std::uint64_t>(s.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    return true;
}

int Digits(const QString& text, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// When the run began: the local time its name starts with, as the game names
// its recordings ("2026-12-16_10-41-24_"); else the time of its file.
std::int64_t StartedMs(const QString& name, const TRunFileStamp& stamp) {
    if (name.size() >= 20 && name[4] == u'-' && name[7] == u'-' && name[10] == u'_' &&
        name[13] == u'-' && name[16] == u'-' && name[19] == u'_') {
        const QDate date(Digits(name, 0, 4), Digits(name, 5, 2), Digits(name, 8, 2));
        const QTime time(Digits(name, 11, 2), Digits(name, 14, 2), Digits(name, 17, 2));
        if (date.isValid() && time.isValid()) return QDateTime(date, time).toMSecsSinceEpoch();
    }
    return stamp.modifiedNs / 1000000;
}

// The file replayed as it is now; not known when it changed meanwhile or
// the work was stopped.
TRunEntry ProveFile(TGameSession& session, const QString& folder, const TRunEntry& waiting,
                    const std::atomic<bool>& bStop) {
    TRunEntry out = waiting;
    out.bKnown = false;
    const QString path = folder + u'/' + QFile::decodeName(QByteArray::fromStdString(waiting.name));
    TRunFileStamp before;
    if (!StampOf(path, before)) return out;
    std::string reason;
    TRecordingFigures figures;
    // A continuation with the files it goes on from: the whole game.
    TRecordingParse parse;
    if (ReadRecordingFile(Bytes(path), parse, reason) == TFileRead::Read) {
        figures = ReplayFigures(session, parse, [&] { return bStop.load(); });
        if (bStop) return out;
    }
    TRunFileStamp after;
    if (!StampOf(path, after) || after != before) return out;
    TRunEntry proved = RunEntryOf(waiting.name, after, figures);
    proved.startedMs = waiting.startedMs;
    return proved;
}

// The file that the recording at path goes on from, read from its start
// alone: for a run not yet known (one being recorded), which must not lose it.
std::string ParentOf(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    // The start's lines, each within the reader's limit.
    const QByteArray head = file.read(12 * (RecordingMaxLine + 1));
    return ParseRecording(std::string_view(head.constData(), std::size_t(head.size())))
        .recording.parent;
}

} // namespace

bool MoveRunToTrash(const QString& path) {
    // The trash of the home folder's disk lies in the user's data folder;
    // without that folder Qt would make the trash's folders in the current
    // one (the game folder) and move the run there.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data)) return false;
    return QFile::moveToTrash(path);
}

TRunsFolder::TRunsFolder(QString folder, QObject* parent)
    : QObject(parent), FFolder(std::move(folder)) {}

TRunsFolder::~TRunsFolder() {
    StopWorker();
}

QString TRunsFolder::PathOf(const TRunEntry& entry) const {
    return FFolder + u'/' + QFile::decodeName(QByteArray::fromStdString(entry.name));
}

bool TRunsFolder::IsBusy(const TRunEntry& entry) const {
    return !FBusy.isEmpty() && entry.name == Bytes(FBusy);
}

void TRunsFolder::StopWorker() {
    if (!FWorker) return;
    bStop = true;
    FWorker->join();
    FWorker.reset();
    bStop = false;
    ++FGeneration; // what it still posted is dropped
}

namespace {

// The folder's runs, with what the index knows of each file as it is now:
// the index's text and the entries.
std::pair<std::string, std::vector<TRunEntry>> ReadFolder(const QString& folder,
                                                          const QString& busy) {
    std::string indexText, reason;
    if (ReadRegularFile(Bytes(folder + u'/' + QLatin1String(RunsIndexName)), kIndexMaxBytes,
                        indexText, reason) != TFileRead::Read)
        indexText.clear();
    std::unordered_map<std::string, TRunEntry> known;
    for (TRunEntry& e : ParseRunsIndex(indexText)) {
        std::string name = e.name;
        known.insert_or_assign(std::move(name), std::move(e));
    }
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("*") + QLatin1String(RecordingExtension)}, QDir::Files, QDir::NoSort);
    std::vector<TRunEntry> entries;
    entries.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        TRunEntry e;
        if (!StampOf(folder + u'/' + name, e.stamp)) continue;
        e.name = Bytes(name);
        // The index's figures stand for this file only as it was when they
        // were proved: any other size or time, and it is replayed again.
        if (const auto at = known.find(e.name);
            at != known.end() && at->second.stamp == e.stamp && name != busy)
            e = std::move(at->second);
        e.startedMs = StartedMs(name, e.stamp);
        entries.push_back(std::move(e));
    }
    return {std::move(indexText), std::move(entries)};
}

} // namespace

void TRunsFolder::Load() {
    StopWorker();
    ++FGeneration;
    Listed(ReadFolder(FFolder, FBusy));
}

void TRunsFolder::Listed(std::pair<std::string, std::vector<TRunEntry>> read) {
    FIndexText = std::move(read.first);
    FEntries = std::move(read.second);
    UpdateRecords();
    emit Changed();
}

void TRunsFolder::UpdateRecords() {
    FRecords = RunRecords(FEntries);
}

void TRunsFolder::Refresh(std::size_t keep) {
    FKeep = keep;
    if (FWorker) {
        bAgain = true;
        return;
    }
    bAgain = false;
    ++FGeneration;
    StartWork();
}

void TRunsFolder::StartWork() {
    const std::size_t generation = FGeneration;
    // Even the folder's listing is read off the window's thread: thousands
    // of files take a while to look at.
    FWorker = std::make_unique<std::thread>([this, generation, folder = FFolder, busy = FBusy] {
        auto read = ReadFolder(folder, busy);
        std::vector<TRunEntry> waiting;
        for (const TRunEntry& e : read.second)
            if (!e.bKnown && (busy.isEmpty() || e.name != Bytes(busy))) waiting.push_back(e);
        QMetaObject::invokeMethod(
            this,
            [this, generation, r = std::move(read)]() mutable {
                if (generation == FGeneration) Listed(std::move(r));
            },
            Qt::QueuedConnection);
        TGameSession session;
        std::vector<TRunEntry> batch;
        QElapsedTimer since;
        since.start();
        for (const TRunEntry& e : waiting) {
            if (bStop) return;
            batch.push_back(ProveFile(session, folder, e, bStop));
            if (since.elapsed() >= kHandOverMs) {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, b = std::move(batch)]() mutable {
                        Proved(generation, std::move(b));
                    },
                    Qt::QueuedConnection);
                batch.clear();
                since.restart();
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, b = std::move(batch)]() mutable {
                Proved(generation, std::move(b));
                if (generation != FGeneration) return;
                // Every file is replayed: the folder is pruned and the index
                // kept, out of the window's way too.
                FWorker->join();
                FWorker.reset();
                UpdateRecords();
                std::vector<std::size_t> prune;
                if (FKeep > 0) {
                    std::vector<TRunEntry> entries = FEntries;
                    for (TRunEntry& e : entries)
                        if (!e.bKnown) e.parent = ParentOf(PathOf(e));
                    prune = RunsToPrune(entries, FRecords, FKeep);
                }
                std::vector<bool> bPruned(FEntries.size(), false);
                QStringList paths;
                for (const std::size_t i : prune) {
                    if (IsBusy(FEntries[i])) continue;
                    bPruned[i] = true;
                    paths.append(PathOf(FEntries[i]));
                }
                std::vector<TRunEntry> kept;
                for (std::size_t i = 0; i < FEntries.size(); ++i)
                    if (!bPruned[i]) kept.push_back(FEntries[i]);
                std::string index = FormatRunsIndex(kept);
                const bool bWrite = index != FIndexText;
                FIndexText = index;
                FWorker = std::make_unique<std::thread>(
                    [this, generation, paths, bWrite, index = std::move(index),
                     indexPath = FFolder + u'/' + QLatin1String(RunsIndexName)] {
                        QStringList pruned;
                        for (const QString& path : paths) {
                            if (bStop) break;
                            if (MoveRunToTrash(path)) pruned.append(QFileInfo(path).fileName());
                        }
                        // A folder that cannot take the index lists its runs all
                        // the same, from their files.
                        if (bWrite)
                            WriteFileAtomically(indexPath, QByteArray::fromStdString(index));
                        QMetaObject::invokeMethod(
                            this, [this, generation, pruned] { Finish(generation, pruned); },
                            Qt::QueuedConnection);
                    });
            },
            Qt::QueuedConnection);
    });
}

void TRunsFolder::Proved(std::size_t generation, std::vector<TRunEntry> proved) {
    if (generation != FGeneration || proved.empty()) return;
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        at.emplace(FEntries[i].name, i);
    for (TRunEntry& e : proved)
        if (const auto i = at.find(e.name); i != at.end()) FEntries[i->second] = std::move(e);
    UpdateRecords();
    emit Changed();
}

void TRunsFolder::Finish(std::size_t generation, QStringList pruned) {
    if (generation != FGeneration) return;
    if (FWorker) {
        FWorker->join();
        FWorker.reset();
    }
    if (!pruned.isEmpty()) {
        const QSet<QString> gone(pruned.begin(), pruned.end());
        std::vector<TRunEntry> kept;
        for (TRunEntry& e : FEntries)
            if (!gone.contains(QFile::decodeName(QByteArray::fromStdString(e.name))))
                kept.push_back(std::move(e));
        FEntries = std::move(kept);
        UpdateRecords();
        emit Pruned(pruned);
        emit Changed();
    }
    emit Settled();
    if (bAgain) Refresh(FKeep);
}

void TRunsFolder::WaitUntilSettled() {
    QEventLoop loop;
    while (Busy()) {
        const auto done = connect(this, &TRunsFolder::Settled, &loop, &QEventLoop::quit);
        if (Busy()) loop.exec();
        disconnect(done);
    }
}

} // namespace trels
