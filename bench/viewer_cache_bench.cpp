// zelm-viewer-cache-bench SAMPLES [ROUNDS] [COLD_REGIONS]: the map viewer's tile cache against its goals,
// on Qt's offscreen platform, with a world of 40 x 36 = 1,440 regions made of hard links to the region
// files in SAMPLES (the build's samples folder) and a cache folder of its own.
// - reopening the world unchanged in a new window: time from the window shown until every tile is
//   drawn (goal <= 0.5 s) and region files opened (goal 0);
// - its first open with nothing cached, against `cat` of the same files, rounds alternating, the files
//   in the page cache (goal: ratio <= 1.0); and against the same open without the cache (its cost);
// - with COLD_REGIONS > 0 and the right to write /proc/sys/vm/drop_caches: a world of that many distinct
//   files (copies), each side read after the page cache is dropped (goal: ratio <= 1.2).
// Figures are medians of the rounds; ratios are measured side by side.
#include "tilecache/store.h"
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using zelm::viewer::MapWindow;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A world of columns x rows regions, each a hard link to (or with `copy` a copy of) a sample in turn.
QStringList MakeWorld(const std::vector<fs::path>& samples, const fs::path& folder, int columns, int rows, bool copy)
{
    fs::create_directories(folder);
    QStringList files;
    std::size_t next = 0;
    for (int ry = 0; ry < rows; ++ry) {
        for (int rx = 0; rx < columns; ++rx) {
            const fs::path file = folder / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat");
            const fs::path& sample = samples[next++ % samples.size()];
            if (copy)
                fs::copy_file(sample, file);
            else
                fs::create_hard_link(sample, file);
            files << QString::fromStdString(file.string());
        }
    }
    return files;
}

bool DropPageCache()
{
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "1" << std::flush;
    return bool(drop);
}

double CatSeconds(const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start("cat", files);
    cat.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Open {
    double seconds = 0;
    std::size_t filesRead = 0;
    std::size_t fromCache = 0;
};

// A new window, as a new run of zelm-map: from the window shown until every tile is drawn.
Open OpenInNewWindow(const QString& folder, const std::shared_ptr<zelm::TileCache>& cache)
{
    MapWindow window(MapWindow::NoCache);
    window.model().setCache(cache);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    window.openPath(folder);
    while (window.model().loading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.view()->repaint();
    return {double(timer.nsecsElapsed()) / 1e9, window.model().filesRead(), window.model().fromCache()};
}

// The floor of a reopen: every entry looked up and its region restored as the viewer restores it, one
// after another on this thread, without a window.
double RestoreSeconds(const QStringList& files, zelm::TileCache& cache)
{
    QElapsedTimer timer;
    timer.start();
    auto entry = std::make_unique<zelm::TileCacheEntry>();
    for (const QString& file : files) {
        const std::string path = file.toStdString();
        const std::optional<zelm::FileStamp> stamp = zelm::StampOfPath(path);
        zelm::viewer::Region region;
        if (stamp && cache.Lookup(path, *stamp, *entry, zelm::TileEntryParts::ViewOrClasses) &&
            !zelm::viewer::RestoreRegion(region, *entry))
            std::fprintf(stderr, "%s: the cached view does not restore\n", path.c_str());
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("Usage: zelm-viewer-cache-bench SAMPLES [ROUNDS] [COLD_REGIONS]\n", stderr);
        return 2;
    }
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map cache bench");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int coldRegions = argc > 3 ? std::atoi(argv[3]) : 0;
    std::vector<fs::path> samples;
    for (const auto& item : fs::directory_iterator(argv[1]))
        if (item.path().string().ends_with("_conv.dat"))
            samples.push_back(item.path());
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) {
        std::fprintf(stderr, "no region files in %s\n", argv[1]);
        return 1;
    }

    QTemporaryDir work;
    const fs::path root = work.path().toStdString();
    const QStringList files = MakeWorld(samples, root / "world", 40, 36, false);
    const QString folder = QString::fromStdString((root / "world").string());
    const auto cache = std::make_shared<zelm::TileCache>((root / "cache").string());

    // The first open, nothing cached, against cat of the same files and against the open without the
    // cache; the files are in the page cache (hard links: a dozen files read again and again).
    CatSeconds(files);
    std::vector<double> firstToCat, firstToPlain, firstSeconds;
    for (int round = 0; round < rounds && !std::getenv("ZELM_BENCH_REOPEN_ONLY"); ++round) {
        const double cat = CatSeconds(files);
        const Open plain = OpenInNewWindow(folder, nullptr);
        cache->Clear();
        const Open first = OpenInNewWindow(folder, cache);
        firstToCat.push_back(first.seconds / cat);
        firstToPlain.push_back(first.seconds / plain.seconds);
        firstSeconds.push_back(first.seconds);
        std::printf("round %d: cat %.2f s, open without cache %.2f s, first open %.2f s (%zu files read)\n", round + 1,
            cat, plain.seconds, first.seconds, first.filesRead);
    }

    // Reopening the unchanged world: the cache holds it from the last first open.
    if (firstSeconds.empty())
        OpenInNewWindow(folder, cache);
    std::vector<double> reopenSeconds, reopenToFloor;
    std::size_t reopenFilesRead = 0, reopenFromCache = 0;
    for (int round = 0; round < rounds; ++round) {
        const double floor = RestoreSeconds(files, *cache);
        const Open again = OpenInNewWindow(folder, cache);
        reopenSeconds.push_back(again.seconds);
        reopenToFloor.push_back(again.seconds / floor);
        reopenFilesRead = std::max(reopenFilesRead, again.filesRead);
        reopenFromCache = again.fromCache;
        std::printf("round %d: reopen %.3f s, %zu files read, %zu from cache; restoring alone %.3f s\n", round + 1,
            again.seconds, again.filesRead, again.fromCache, floor);
    }

    std::printf(
        "world: %lld regions (hard links to %zu samples)\n", static_cast<long long>(files.size()), samples.size());
    std::printf("reopen unchanged: median %.3f s = %.2f x the goal of 0.5 s; region files opened %zu (goal 0), %zu "
                "from cache\n",
        Median(reopenSeconds), Median(reopenSeconds) / 0.5, reopenFilesRead, reopenFromCache);
    std::printf("reopen / restoring every entry alone on one thread: median %.2f\n", Median(reopenToFloor));
    std::printf("first open / cat, warm: median %.2f (goal <= 1.0: %.2f x the goal); first open / open without "
                "cache: %.2f\n",
        Median(firstToCat), Median(firstToCat) / 1.0, Median(firstToPlain));

    if (coldRegions > 0) {
        const QStringList distinct = MakeWorld(samples, root / "cold", coldRegions, 1, true);
        const QString coldFolder = QString::fromStdString((root / "cold").string());
        if (!DropPageCache()) {
            std::puts("cold: not measured, /proc/sys/vm/drop_caches cannot be written");
            return 0;
        }
        std::vector<double> coldToCat;
        for (int round = 0; round < rounds; ++round) {
            DropPageCache();
            const double cat = CatSeconds(distinct);
            cache->Clear();
            DropPageCache();
            const Open first = OpenInNewWindow(coldFolder, cache);
            coldToCat.push_back(first.seconds / cat);
            std::printf("cold round %d: cat %.2f s, first open %.2f s\n", round + 1, cat, first.seconds);
        }
        std::printf("first open / cat, cold (%d distinct files): median %.2f (goal <= 1.2: %.2f x the goal)\n",
            coldRegions, Median(coldToCat), Median(coldToCat) / 1.2);
    }
    return 0;
}
