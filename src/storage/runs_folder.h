#pragma once
// The runs of a recordings folder, for the runs list: read at once from the
// index beside them, every file that the index does not know as it is now
// replayed in the background, one at a time, and the folder kept to the
// player's limit by moving old runs that hold no record to the desktop's
// trash.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "record/run_list.h"

namespace trels {

class TRunsFolder : public QObject {
    Q_OBJECT
  public:
    // The runs of folder; nothing is read before Load.
    explicit TRunsFolder(QString folder, QObject* parent = nullptr);
    // Waits for the background work, which stops within a moment.
    ~TRunsFolder() override;

    // Lists the folder's recordings now, with the figures that the index
    // holds for each file as it is; the others wait for Refresh. Quick: no
    // recording is opened.
    void Load();
    const std::vector<TRunEntry>& Entries() const { return FEntries; }
    const std::vector<std::uint8_t>& Records() const { return FRecords; }
    QString Folder() const { return FFolder; }
    QString PathOf(const TRunEntry& entry) const;

    // The file a game is being recorded into (a name in the folder, or
    // empty): it is listed but neither replayed nor pruned.
    void SetBusyFile(const QString& name) { FBusy = name; }
    bool IsBusy(const TRunEntry& entry) const;

    // In the background, lists the folder again (Changed tells when it is
    // in Entries()), then replays every file waiting for it; once all are known, moves what the
    // limit lets go to the trash (keep = 0: nothing) and keeps the index. Asked again while busy,
    // it does it all once more when done.
    void Refresh(std::size_t keep);
    bool Busy() const { return FWorker != nullptr; }
    // Waits until the background work is done (for tools and tests).
    void WaitUntilSettled();

  signals:
    // Entries() changed: a file was replayed, or the list was loaded again.
    void Changed();
    // The work that Refresh started is done.
    void Settled();
    // Files moved to the trash, by name; what could not be moved stays.
    void Pruned(const QStringList& names);

  private:
    struct TResult;
    void StartWork();
    void Listed(std::pair<std::string, std::vector<TRunEntry>> read);
    void Proved(std::size_t generation, std::vector<TRunEntry> proved);
    void Finish(std::size_t generation, QStringList pruned);
    void StopWorker();
    void UpdateRecords();

    QString FFolder;
    QString FBusy;
    std::vector<TRunEntry> FEntries;
    std::vector<std::uint8_t> FRecords;
    std::string FIndexText; // the index as read, to write only what changed
    std::unique_ptr<std::thread> FWorker;
    std::atomic<bool> bStop{false};
    std::size_t FGeneration = 0;
    std::size_t FKeep = 0;
    bool bAgain = false;
};

// Moves the file at path to the desktop's trash; never removes it outright.
bool MoveRunToTrash(const QString& path);

} // namespace trels
