// Opening the runs list on a folder of 5,000 recordings with their index,
// beside the least that any list of them costs: listing the folder's files
// by time, as a file dialog does before it shows one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <sys/stat.h>

#include "game/session.h"
#include "record/recording.h"
#include "record/run_list.h"
#include "shell/game_recording.h"
#include "shell/runs_page.h"
#include "storage/atomic_file.h"

namespace {

using namespace trels;

constexpr int kRuns = 5000;

// The game folder of the run: the recordings, all of one short game under
// the names the game gives them, and the index the game keeps beside them.
class TBenchFolder {
  public:
    TBenchFolder() {
        QDir::setCurrent(FDir.path());
        // Whatever goes to the trash stays in the run's folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("data"))));
        QDir().mkdir(RecordingsFolder);
        QFile golden(
            QStringLiteral(TRELS_SOURCE_DIR "/tests/data/recordings/walk-and-resize.trelsrec"));
        golden.open(QIODevice::ReadOnly);
        const QByteArray bytes = golden.readAll();
        TGameSession session;
        const TRecordingFigures proved =
            ReplayFigures(session, ParseRecording(bytes.toStdString()));
        std::vector<TRunEntry> entries;
        const QDateTime first(QDate(2026, 1, 1), QTime(0, 0));
        for (int i = 0; i < kRuns; ++i) {
            const QString name =
                RecordingFileName(first.addSecs(i * 60LL), QStringLiteral("Seed %1").arg(i % 700));
            const QString path = RecordingsFolder + u'/' + name;
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.close();
            struct stat s = {};
            ::stat(QFile::encodeName(path).constData(), &s);
            entries.push_back(RunEntryOf(QFile::encodeName(name).toStdString(),
                                         {static_cast<std::uint64_t>(s.st_size),
                                          s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec},
                                         proved));
        }
        WriteFileAtomically(RecordingsFolder + u'/' + QLatin1String(RunsIndexName),
                            QByteArray::fromStdString(FormatRunsIndex(entries)));
    }

  private:
    QTemporaryDir FDir;
};

TBenchFolder& Folder() {
    static TBenchFolder folder;
    return folder;
}

void BM_ListFilesByTime(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        const QFileInfoList files =
            QDir(RecordingsFolder)
                .entryInfoList({QStringLiteral("*.trelsrec")}, QDir::Files, QDir::Time);
        benchmark::DoNotOptimize(files.size());
    }
}
BENCHMARK(BM_ListFilesByTime)->Unit(benchmark::kMillisecond);

// The runs as the page reads them: the index and the folder.
void BM_LoadRuns(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        TRunsFolder runs(RecordingsFolder);
        runs.Load();
        if (runs.Entries().size() != std::size_t{kRuns}) state.SkipWithError("runs missing");
        for (const TRunEntry& e : runs.Entries())
            if (!e.bKnown) state.SkipWithError("the index was not taken");
    }
}
BENCHMARK(BM_LoadRuns)->Unit(benchmark::kMillisecond);

// The page made, filled, sorted by date and drawn once.
void BM_OpenRunsPage(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        TRunsPage page;
        page.resize(900, 600);
        // All of them are kept: nothing is pruned.
        page.findChild<QSpinBox*>(QStringLiteral("seRunsKept"))->setValue(2 * kRuns);
        page.Refresh();
        page.show();
        page.Folder().WaitUntilSettled();
        benchmark::DoNotOptimize(page.grab().width());
        if (page.findChild<QTreeView*>(QStringLiteral("tvRuns"))->model()->rowCount() != kRuns)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_OpenRunsPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
