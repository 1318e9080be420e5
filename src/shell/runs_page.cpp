/*
 * Shows the recorded runs as a sortable tree, with buttons that play a run, continue the newest
 * one or copy a link to its seed. The folder object holds the entries and their record flags; its
 * signals lead to ShowEntries, which merges them into an item model, and a sorting proxy stands
 * between that model and the view. Rows are matched to entries by file name, kept in each run's
 * first cell, so a choice in the view goes back through the proxy to that name and then to the
 * entry. The tree is missing until the page is first shown, so whatever touches it has to cope
 * with a null view.
 */
#include "shell/runs_page.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstring>

#include "record/recording.h"
#include "shell/config_page.h"
#include "shell/game_recording.h"
#include "shell/status_strip.h"

namespace trels {

namespace {

// Each cell of a run keeps the key it sorts by apart from the text it shows. The file name under
// NameRole stands in a run's first column only; a top-level row without it is taken for the daily
// games' group.
constexpr int SortRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
constexpr int RunsKeptDefault = 500;
constexpr int RunsKeptMin = 10;
constexpr int RunsKeptMax = 1000000;

const char* const ColumnTitles[] = {"Date",     "Seed",    "Kind",     "Rooms",  "Time",
                                    "Treasure", "Potions", "Explored", "Record", "Proof"};
// Catches a title too few or too many, but not two in the wrong order: the titles are looked up by
// column number, so they must follow the order of the column constants.
static_assert(std::size(ColumnTitles) == TRunsPage::ColumnCount);

// Sorts by each column's key; the daily games' group stands first whichever
// way a column is sorted.
class TRunsSort : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    // The proxy turns this answer round for a descending sort, so the group has to count as less
    // when ascending and as greater when descending to come first both ways. With the group on the
    // left and a descending sort, true == false gives false: it is the greater one and stands on
    // top.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const auto group = [](const QModelIndex& at) {
            return !at.parent().isValid() && !at.siblingAtColumn(0).data(NameRole).isValid();
        };
        const bool bLeftGroup = group(left);
        const bool bRightGroup = group(right);
        if (bLeftGroup != bRightGroup) return bLeftGroup == (sortOrder() == Qt::AscendingOrder);
        const QVariant a = left.data(SortRole);
        const QVariant b = right.data(SortRole);
        // FillRow gives seed, kind and rooms a text key and the other columns a number, so two
        // cells of one column compare the same way.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return a.toString().localeAwareCompare(b.toString()) < 0;
        return a.toLongLong() < b.toLongLong();
    }
};

QString NameOf(const TRunEntry& e) {
    return QFile::decodeName(QByteArray::fromStdString(e.name));
}

// The seed a recording's name shows, for a run not yet replayed: cut and with
// "_" for what a name cannot hold, but mostly the seed.
QString SeedInName(const QString& name) {
    // Nineteen characters, a "_" and then "maze-2" before the extension give "maze-2" here, and
    // "maze" once the number is cut. A name with no "_" at index 19, or with nothing after it,
    // keeps its front part.
    QString seed = name;
    if (seed.endsWith(QLatin1String(RecordingExtension)))
        seed.chop(int(std::strlen(RecordingExtension)));
    if (seed.size() > 20 && seed[19] == u'_') seed = seed.mid(20);
    // A second game started in the same second has a number after its seed.
    static const QRegularExpression number(QStringLiteral("-[0-9]{1,2}$"));
    // A start above 0 is asked for so that a name that is nothing but "-12" stays as it is and
    // does not become empty.
    if (const auto found = number.match(seed); found.hasMatch() && found.capturedStart() > 0)
        seed.truncate(found.capturedStart());
    return seed;
}

// Busy is tested before known, so a file still being written says so whatever is known of it. The
// switch has no default and NotRead leaves it for the last line, so a new proof value without a
// case would also read as not a recording.
QString ProofText(const TRunEntry& e, bool bBusy) {
    if (bBusy) return QStringLiteral("Being played");
    if (!e.bKnown) return QStringLiteral("Replaying\u2026");
    switch (e.proof) {
    case TRunProof::Proved:
        return QStringLiteral("Proved");
    case TRunProof::CheckFailed:
        return QStringLiteral("Changed at tick %1").arg(e.failedTick);
    case TRunProof::Damaged:
        return QStringLiteral("Damaged");
    case TRunProof::Cut:
        return QStringLiteral("Cut short");
    case TRunProof::NoLastCheck:
        return QStringLiteral("Unfinished");
    case TRunProof::NotRead:
        break;
    }
    return QStringLiteral("Not a recording");
}

// For a sprint the treasure flag alone counts; an explored flag on it shows nothing.
QString RecordText(std::uint8_t records, bool bSprint) {
    if (bSprint) return records & RecordTreasure ? QStringLiteral("\u2605 Best sprint") : QString();
    if ((records & RecordTreasure) && (records & RecordExplored))
        return QStringLiteral("\u2605 Treasure, explored");
    if (records & RecordTreasure) return QStringLiteral("\u2605 Treasure");
    if (records & RecordExplored) return QStringLiteral("\u2605 Explored");
    return {};
}

// Writes only what differs, so that going over the whole list again makes no change signals, and
// no work for the proxy and the view, for cells that stay the same.
void Set(QStandardItem* item, const QString& text, const QVariant& key) {
    if (item->text() != text) item->setText(text);
    if (item->data(SortRole) != key) item->setData(key, SortRole);
}

} // namespace

TRunsPage::TRunsPage() : FFolder(RecordingsFolder) {
    setObjectName(QStringLiteral("tsRuns"));
    btnPlayRun = new QPushButton(QStringLiteral("Play"));
    btnPlayRun->setObjectName(QStringLiteral("btnPlayRun"));
    btnPlayRun->setToolTip(QStringLiteral("Play the run back (or double-click it)"));
    btnContinueRun = new QPushButton(QStringLiteral("Continue"));
    btnContinueRun->setObjectName(QStringLiteral("btnContinueRun"));
    btnContinueRun->setToolTip(QStringLiteral("Play on from where the newest run ended"));
    btnCopyRunLink = new QPushButton(QStringLiteral("Copy Link"));
    btnCopyRunLink->setObjectName(QStringLiteral("btnCopyRunLink"));
    btnCopyRunLink->setToolTip(
        QStringLiteral("Put a link to the run's seed, with its rooms option, on the clipboard"));
    seRunsKept = new QSpinBox;
    seRunsKept->setObjectName(QStringLiteral("seRunsKept"));
    seRunsKept->setRange(RunsKeptMin, RunsKeptMax);
    seRunsKept->setValue(RunsKeptDefault);
    seRunsKept->setToolTip(
        QStringLiteral("Older runs go to the trash, unless one holds a record of its seed"));
    lRunsState = new QLabel;
    lRunsState->setObjectName(QStringLiteral("lRunsState"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPlayRun);
    buttons->addWidget(btnContinueRun);
    buttons->addWidget(btnCopyRunLink);
    buttons->addSpacing(12);
    buttons->addWidget(lRunsState, 1);
    buttons->addWidget(new QLabel(QStringLiteral("Keep the newest")));
    buttons->addWidget(seRunsKept);
    buttons->addWidget(new QLabel(QStringLiteral("runs")));
    // The buttons are the only row for now; BuildList later puts the tree in at index 0, above
    // them.
    FLayout = new QVBoxLayout(this);
    FLayout->addLayout(buttons);

    FRefreshSoon = new QTimer(this);
    FRefreshSoon->setSingleShot(true);
    connect(FRefreshSoon, &QTimer::timeout, this, [this] { Refresh(); });
    connect(&FFolder, &TRunsFolder::Changed, this, [this] { ShowEntries(); });
    connect(&FFolder, &TRunsFolder::Settled, this, [this] { ShowEntries(); });
    connect(btnPlayRun, &QPushButton::clicked, this, [this] {
        if (const TRunEntry* e = Selected()) emit PlayRun(FFolder.PathOf(*e));
    });
    connect(btnContinueRun, &QPushButton::clicked, this, [this] {
        // The button was enabled at the last ShowSelection, and which run is newest may have
        // changed since, so it is asked again at the click.
        if (const TRunEntry* e = Selected(); e && e == Newest())
            emit ContinueRun(FFolder.PathOf(*e));
    });
    connect(btnCopyRunLink, &QPushButton::clicked, this, [this] { CopyLink(); });
    // With no tree yet nothing is selected, so this leaves all three buttons disabled at the
    // start.
    ShowSelection();
}

// The list and its models are made when the page first shows: until then the
// runs are only counted, and a game that never opens the page never loads
// the item views (nor the bold font that their header is measured in).
void TRunsPage::BuildList() {
    // showEvent calls this at each showing, but the tree, its models and its connections must be
    // made once only.
    if (tvRuns) return;
    FModel = new QStandardItemModel(0, ColumnCount, this);
    for (int c = 0; c < ColumnCount; ++c)
        FModel->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(ColumnTitles[c])));
    FSorted = new TRunsSort(this);
    FSorted->setSourceModel(FModel);
    tvRuns = new QTreeView;
    tvRuns->setObjectName(QStringLiteral("tvRuns"));
    tvRuns->setModel(FSorted);
    tvRuns->setUniformRowHeights(true);
    tvRuns->setAlternatingRowColors(true);
    tvRuns->setSelectionMode(QAbstractItemView::SingleSelection);
    tvRuns->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvRuns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvRuns->setSortingEnabled(true);
    tvRuns->sortByColumn(colDate, Qt::DescendingOrder);
    // Each column as wide as what it shows at most (measured once: fitting
    // thousands of rows to their contents would cost the page's opening);
    // the seed takes the rest.
    QHeaderView* header = tvRuns->header();
    // Otherwise the last column would stretch too and share the spare width with the seed.
    header->setStretchLastSection(false);
    const QFontMetrics metrics(tvRuns->font());
    const auto room = [&](int column, const char* widest) {
        const int title = metrics.horizontalAdvance(QString::fromLatin1(ColumnTitles[column]));
        const int text = metrics.horizontalAdvance(QString::fromUtf8(widest));
        // With a title 40 pixels wide, a widest text of 90 and an average character of 7, the
        // section gets 90 + 14 = 104.
        header->resizeSection(column, std::max(title, text) + 2 * metrics.averageCharWidth());
    };
    room(colDate, "0000-00-00 00:00");
    // Room for the daily games' place in their group.
    header->resizeSection(colDate, header->sectionSize(colDate) + 2 * tvRuns->indentation());
    room(colKind, "Sprint");
    room(colRooms, "Yes");
    room(colTime, "0:00:00");
    room(colTreasure, "00000");
    room(colPotions, "00000");
    room(colExplored, "00.00%");
    room(colRecord, "\u2605 Treasure, explored");
    room(colProof, "Not a recording");
    header->setSectionResizeMode(colSeed, QHeaderView::Stretch);
    header->setMinimumSectionSize(metrics.averageCharWidth() * 4);

    FLayout->insertWidget(0, tvRuns, 1);
    connect(tvRuns, &QTreeView::doubleClicked, this, [this] {
        if (const TRunEntry* e = Selected()) emit PlayRun(FFolder.PathOf(*e));
    });
    // A view makes its selection model when it is given a model, so this must come after setModel;
    // another setModel would leave the connection on the old one.
    connect(tvRuns->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowSelection(); });
    // Entries found before the tree existed were only counted; this gives them their rows.
    ShowEntries();
}

void TRunsPage::showEvent(QShowEvent* event) {
    BuildList();
    QWidget::showEvent(event);
}

int TRunsPage::RunsKept() const {
    return seRunsKept->value();
}

void TRunsPage::Refresh() {
    // A refresh made now also answers one that was waiting, so the timer need not fire as well.
    FRefreshSoon->stop();
    const QString busy = BusyPath ? BusyPath() : QString();
    // BusyPath may be unset, and an empty path clears the busy file. The folder gets the bare file
    // name, and gets it before the refresh starts.
    FFolder.SetBusyFile(busy.isEmpty() ? QString() : QFileInfo(busy).fileName());
    FFolder.Refresh(static_cast<std::size_t>(RunsKept()));
}

void TRunsPage::RefreshSoon(int afterMs) {
    // Calls while the timer runs are merged and do not put it off: 500 ms asked at 0 and again at
    // 300 make one refresh at 500. A shorter delay asked later does not bring it forward either.
    if (!FRefreshSoon->isActive()) FRefreshSoon->start(afterMs);
}

// Serves new rows and old ones alike, so it must set or clear every cell: a run can go from
// unknown to known between two calls. Until a replay has read the file, the figures stay blank and
// the seed is the one guessed from the name.
void TRunsPage::FillRow(QStandardItem* const* row, const TRunEntry& e, std::uint8_t records) {
    const bool bBusy = FFolder.IsBusy(e);
    const bool bFigures = e.bKnown && e.proof != TRunProof::NotRead;
    const TRunFigures& f = e.figures;
    const QString seed = e.bKnown && e.proof != TRunProof::NotRead
                             ? QString::fromStdString(e.seedUtf8)
                             : SeedInName(NameOf(e));
    // The key is the full millisecond time, so runs started within the same shown minute still
    // sort in order.
    Set(row[colDate],
        QDateTime::fromMSecsSinceEpoch(e.startedMs).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
        qlonglong(e.startedMs));
    Set(row[colSeed], seed, seed);
    const QString kind = !bFigures                 ? QString()
                         : f.bSprint               ? QStringLiteral("Sprint")
                         : IsDailySeed(e.seedUtf8) ? QStringLiteral("Daily")
                                                   : QStringLiteral("Game");
    Set(row[colKind], kind, kind);
    const QString rooms = !bFigures  ? QString()
                          : f.bRooms ? QStringLiteral("Yes")
                                     : QStringLiteral("No");
    Set(row[colRooms], rooms, rooms);
    const auto number = [&](int column, const QString& text, qlonglong key) {
        // Blank figures get the key -1, which keeps them apart from a real 0: a run not yet
        // replayed sorts below one that took no treasure.
        Set(row[column], bFigures ? text : QString(), bFigures ? key : -1);
    };
    number(colTime, PlayedTime(f.ticks), qlonglong(f.ticks));
    number(colTreasure, QString::number(f.treasures), f.treasures);
    number(colPotions, QString::number(f.potions), f.potions);
    number(colExplored, ExploredShare(f), f.explored);
    const QString record = RecordText(records, f.bSprint);
    Set(row[colRecord], record, int(records));
    const QString proof = ProofText(e, bBusy);
    // A busy run has the key -2 and one waiting for its replay -1; the others sort by the value of
    // their proof, not by the words shown.
    Set(row[colProof], proof, int(bBusy ? -2 : e.bKnown ? int(e.proof) : -1));
    if (row[colProof]->toolTip() != proof) row[colProof]->setToolTip(proof);
    // What no replay has proved is shown, but greyed.
    const bool bProved = e.bKnown && e.proof == TRunProof::Proved;
    // An empty variant takes the colour off again, so a row that was grey returns to the view's
    // own text colour once it is proved.
    const QVariant colour =
        bProved ? QVariant() : QVariant(palette().color(QPalette::PlaceholderText));
    for (int c = 0; c < ColumnCount; ++c) {
        if (row[c]->data(Qt::ForegroundRole) != colour) row[c]->setData(colour, Qt::ForegroundRole);
        // The range relies on time, treasure, potions and explored being neighbours; a text column
        // put between them would be aligned right too.
        if (c >= colTime && c <= colExplored)
            row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    row[colRecord]->setToolTip(record.isEmpty() ? QString()
                               : f.bSprint
                                   ? QStringLiteral("The best sprint on this seed: the most "
                                                    "treasure, taken soonest")
                                   : QStringLiteral("A record of this seed (with its "
                                                    "rooms option), proved by its replay"));
}

void TRunsPage::ShowState() {
    const std::vector<TRunEntry>& entries = FFolder.Entries();
    // The run being played is unknown as well but waits for no replay, so it is left out: three
    // runs, one busy and one unknown, give "3 runs, 1 being replayed".
    const auto waiting = std::count_if(entries.begin(), entries.end(), [this](const TRunEntry& e) {
        return !e.bKnown && !FFolder.IsBusy(e);
    });
    QString state = entries.size() == 1 ? QStringLiteral("1 run")
                                        : QStringLiteral("%1 runs").arg(entries.size());
    if (waiting > 0) state += QStringLiteral(", %1 being replayed").arg(waiting);
    lRunsState->setText(state);
}

void TRunsPage::ShowEntries() {
    ShowState();
    // The count and the buttons are kept up even while there is no tree to fill.
    if (!tvRuns) return ShowSelection();
    const std::vector<TRunEntry>& entries = FFolder.Entries();
    const std::vector<std::uint8_t>& records = FFolder.Records();
    // Collects the first cell of each current run. Entries take theirs out of FRows as they are
    // met, so what is left there at the end belongs to runs that are gone. Keeping the old rows,
    // not filling the model anew, lets the selection and the scroll position last through an
    // update.
    QHash<QByteArray, QStandardItem*> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TRunEntry& e = entries[i];
        const QByteArray key = QByteArray::fromStdString(e.name);
        // The seed guessed from the name decides the place until the true one is known, so a run's
        // answer here may change later.
        const bool bDaily =
            IsDailySeed(e.bKnown ? e.seedUtf8 : SeedInName(NameOf(e)).toStdString());
        QStandardItem* first = FRows.take(key);
        QStandardItem* parent = bDaily ? FDaily : nullptr;
        // Qt gives a null parent() for a top-level item, hence the detour to the invisible root
        // here and below. removeRow deletes the row's items, so the pointer is dropped and the run
        // gets new cells.
        if (first && first->parent() != parent) {
            (first->parent() ? first->parent() : FModel->invisibleRootItem())
                ->removeRow(first->row());
            first = nullptr;
        }
        QStandardItem* row[ColumnCount];
        if (first) {
            QStandardItem* holder = first->parent() ? first->parent() : FModel->invisibleRootItem();
            for (int c = 0; c < ColumnCount; ++c)
                row[c] = holder->child(first->row(), c);
            FillRow(row, e, records[i]);
        } else {
            QList<QStandardItem*> items;
            for (int c = 0; c < ColumnCount; ++c) {
                row[c] = new QStandardItem;
                row[c]->setEditable(false);
                items.append(row[c]);
            }
            // The name and the keys go in before the row joins the model: the proxy may compare
            // the row as soon as it is inserted, and without a name it would pass for the group.
            row[0]->setData(key, NameRole);
            FillRow(row, e, records[i]);
            if (bDaily && !FDaily) {
                // The group gets a cell in every column but no name, which is how sorting and
                // Selected tell it from a run.
                QList<QStandardItem*> group;
                for (int c = 0; c < ColumnCount; ++c) {
                    group.append(new QStandardItem);
                    group.back()->setEditable(false);
                    group.back()->setSelectable(false);
                }
                FDaily = group[0];
                FModel->appendRow(group);
            }
            (bDaily ? FDaily : FModel->invisibleRootItem())->appendRow(items);
            first = row[0];
        }
        rows.insert(key, first);
    }
    // Runs whose files are gone.
    for (QStandardItem* gone : std::as_const(FRows))
        (gone->parent() ? gone->parent() : FModel->invisibleRootItem())->removeRow(gone->row());
    // Replaces the old table, whose leftover pointers were just deleted with their rows.
    FRows = std::move(rows);
    if (FDaily) {
        if (FDaily->rowCount() == 0) {
            FModel->removeRow(FDaily->row());
            // The group's item was deleted with its row; the next daily run makes a new one.
            FDaily = nullptr;
        } else {
            FDaily->setText(QStringLiteral("Daily games (%1)").arg(FDaily->rowCount()));
        }
    }
    // The group's name across the row; it is always the first.
    tvRuns->setFirstColumnSpanned(0, QModelIndex(), FDaily != nullptr);
    // The same row may stay current while its run becomes known, busy or no longer the newest, and
    // the view gives no signal for that.
    ShowSelection();
}

// Gives null without a tree, without a current row, on the group and for a name no longer among
// the entries. The pointer leads into the folder's own list, so use it at once and do not keep it
// over a refresh.
const TRunEntry* TRunsPage::Selected() const {
    if (!tvRuns) return nullptr;
    const QModelIndex at = FSorted->mapToSource(tvRuns->currentIndex());
    if (!at.isValid()) return nullptr;
    const QByteArray key = at.siblingAtColumn(0).data(NameRole).toByteArray();
    if (key.isEmpty()) return nullptr;
    for (const TRunEntry& e : FFolder.Entries())
        if (e.name == key.toStdString()) return &e;
    return nullptr;
}

// The run being played does not count. Of two started in the same millisecond the one with the
// greater name wins, so the answer does not depend on the order of the entries; with none left it
// is null.
const TRunEntry* TRunsPage::Newest() const {
    const TRunEntry* newest = nullptr;
    for (const TRunEntry& e : FFolder.Entries())
        if (!FFolder.IsBusy(e) && (!newest || e.startedMs > newest->startedMs ||
                                   (e.startedMs == newest->startedMs && e.name > newest->name)))
            newest = &e;
    return newest;
}

void TRunsPage::ShowSelection() {
    const TRunEntry* e = Selected();
    // Known alone is not enough: a file that turned out not to be a recording is known too, but
    // has no seed to continue or link to. Playing asks only that the run is not busy, so one still
    // waiting for its replay can be played.
    const bool bSeed = e && e->bKnown && e->proof != TRunProof::NotRead;
    btnPlayRun->setEnabled(e && !FFolder.IsBusy(*e));
    btnContinueRun->setEnabled(e && e == Newest() && bSeed);
    btnCopyRunLink->setEnabled(bSeed);
}

void TRunsPage::CopyLink() {
    // Before the replay there is only the seed guessed from the name, which may be cut, and no
    // rooms option, so no link is made from it.
    if (const TRunEntry* e = Selected(); e && e->bKnown)
        CopySeedLink(this, e->seedUtf8, e->figures.bRooms);
}

} // namespace trels
