#pragma once
// The Runs page: every recorded run with its figures as its replay proved
// them, the records of each seed marked, the daily games together; sortable
// by any column. A double-click plays a run back, the newest can be
// continued, and any run's seed goes onto the clipboard as a link. The
// folder is kept to the number of runs the player chooses.
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "storage/runs_folder.h"

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class QTreeView;
class QVBoxLayout;

namespace trels {

class TRunsPage : public QWidget {
    Q_OBJECT
  public:
    // The runs of the recordings folder; nothing is read until Refresh, and
    // the list is made when the page first shows.
    TRunsPage();

    // The columns, left to right.
    enum TColumn {
        colDate,
        colSeed,
        colKind,
        colRooms,
        colTime,
        colTreasure,
        colPotions,
        colExplored,
        colRecord,
        colProof,
        ColumnCount
    };

    // Where the file of the game being recorded is (empty: none): it is
    // listed but left alone.
    std::function<QString()> BusyPath;
    // Reads the folder again, then proves and prunes in the background.
    void Refresh();
    // The same, after a while, however often asked meanwhile.
    void RefreshSoon(int afterMs = 1000);
    TRunsFolder& Folder() { return FFolder; }
    // The runs kept before older ones go to the trash.
    int RunsKept() const;

  signals:
    void PlayRun(const QString& path);
    void ContinueRun(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildList();
    void ShowEntries();
    void ShowState();
    void FillRow(QStandardItem* const* row, const TRunEntry& entry, std::uint8_t records);
    const TRunEntry* Selected() const;
    // The run that can be continued: the newest, but the one being recorded.
    const TRunEntry* Newest() const;
    void ShowSelection();
    void CopyLink();

    TRunsFolder FFolder;
    QStandardItemModel* FModel = nullptr;
    QSortFilterProxyModel* FSorted = nullptr;
    QStandardItem* FDaily = nullptr; // the group of the daily games, while it has any
    // Each run's first item, by its file's name.
    QHash<QByteArray, QStandardItem*> FRows;
    QTreeView* tvRuns = nullptr;
    QPushButton* btnPlayRun = nullptr;
    QPushButton* btnContinueRun = nullptr;
    QPushButton* btnCopyRunLink = nullptr;
    QSpinBox* seRunsKept = nullptr;
    QLabel* lRunsState = nullptr;
    QTimer* FRefreshSoon = nullptr;
    QVBoxLayout* FLayout = nullptr;
};

} // namespace trels
