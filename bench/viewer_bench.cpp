// zelm-viewer-bench FOLDER ZELM_CLI [ROUNDS] [--grid COLUMNSxROWS]: the map viewer against its goals, on
// Qt's offscreen platform. With --grid, FOLDER's region files are linked (hard links, else copies) over
// and over into a world of COLUMNS x ROWS regions beside FOLDER, and that world is measured.
// - opening the world until every region is drawn, against `zelm-cli world` as a process, rounds of
//   the two alternating: median ratio (goal <= 1.5);
// - the event loop's stalls during those loads, seen by a 5 ms probe timer: longest and distribution
//   (goal: longest <= 50 ms);
// - resident memory with the world open, above the empty viewer, per region, after the load and after a
//   tour of panning and zooming (goal <= 64 KiB);
// - frame times during that tour, from the whole world down to single blocks and back, panning at
//   several zooms (goal: median <= 16 ms, longest <= 50 ms).
// Each line of figures starts with "figure:" so that runs of two builds can be set side by side.
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// CPU time of the calling thread in ms: what a frame costs, apart from the machine's other work.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Resident memory in KiB.
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

// A world of columns x rows regions from the region files of `from`, linked in turn.
bool MakeGrid(const std::filesystem::path& from, const std::filesystem::path& to, int columns, int rows)
{
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(from))
        if (entry.is_regular_file() && entry.path().filename().string().ends_with("_conv.dat"))
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    if (sources.empty())
        return false;
    std::size_t next = 0;
    for (int rx = 0; rx < columns; ++rx) {
        for (int ry = 0; ry < rows; ++ry) {
            const std::filesystem::path target = to / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat");
            const std::filesystem::path& source = sources[next++ % sources.size()];
            std::error_code failed;
            std::filesystem::create_hard_link(source, target, failed);
            if (failed)
                std::filesystem::copy_file(source, target);
        }
    }
    return true;
}

// What the view tells of itself, where this build's view tells it (the bench also builds against older
// views, for figures side by side).
template <typename View> bool DrawnCoarser(const View* view)
{
    if constexpr (requires { view->drawnCoarser(); })
        return view->drawnCoarser();
    else
        return false;
}

template <typename View> long PixmapCostKiB(const View* view)
{
    if constexpr (requires { view->pixmapCost(); })
        return long(view->pixmapCost() / 1024);
    else
        return -1;
}

template <typename Model> double TileKiB(const Model& model)
{
    double bytes = 0;
    for (const auto& region : model.regions()) {
        if constexpr (requires { region.tile.heapBytes(); })
            bytes += double(region.tile.heapBytes());
        else
            bytes += double(region.tile.sizeInBytes());
    }
    return bytes / 1024 / double(std::max<std::size_t>(model.regions().size(), 1));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<const char*> args;
    int columns = 0, rows = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--grid") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &columns, &rows) != 2 || columns < 1 || rows < 1) {
                std::fputs("--grid takes COLUMNSxROWS, as 40x36\n", stderr);
                return 2;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() < 2) {
        std::fputs("Usage: zelm-viewer-bench FOLDER ZELM_CLI [ROUNDS] [--grid COLUMNSxROWS]\n", stderr);
        return 2;
    }
    QString folder = QString::fromLocal8Bit(args[0]);
    const QString cli = QString::fromLocal8Bit(args[1]);
    const int rounds = args.size() > 2 ? std::max(1, std::atoi(args[2])) : 7;
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map bench");
    QTemporaryDir out;
    // Beside FOLDER, so that hard links work.
    QTemporaryDir grid(QFileInfo(folder).absoluteDir().filePath("zelm-bench-grid-XXXXXX"));
    if (columns > 0) {
        if (!grid.isValid() || !MakeGrid(folder.toStdString(), grid.path().toStdString(), columns, rows)) {
            std::fputs("Cannot make the world of the grid\n", stderr);
            return 1;
        }
        folder = grid.path();
    }

    // Loads from the files, as zelm-cli world reads them: the tile cache has a benchmark of its own.
    zelm::viewer::MapWindow window(zelm::viewer::MapWindow::NoCache);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    const long emptyKiB = ResidentKiB();

    // The probe: the gaps between its ticks beyond its interval are the event loop's stalls.
    std::vector<double> stalls;
    std::vector<double> stallCpu; // the interface thread's own work in each gap
    double cpuAtTick = 0;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        stalls.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        stallCpu.push_back(ThreadCpuMs() - cpuAtTick);
        cpuAtTick = ThreadCpuMs();
        sinceTick.restart();
    });

    std::vector<double> ratios;
    std::vector<double> loads;
    long loadedKiB = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess world;
        world.start(cli, {"world", folder, out.filePath("world.png"), "--force"});
        world.waitForFinished(-1);
        const double worldMs = double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        sinceTick.start();
        cpuAtTick = ThreadCpuMs();
        probe.start();
        window.openPath(folder);
        while (window.model().loading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.view()->repaint();
        const double viewerMs = double(timer.nsecsElapsed()) / 1e6;
        probe.stop();
        ratios.push_back(viewerMs / worldMs);
        loads.push_back(viewerMs);
        loadedKiB = std::max(loadedKiB, ResidentKiB());
        std::printf("round %d: world %.1f ms, viewer %.1f ms\n", round + 1, worldMs, viewerMs);
    }

    // The tour: as a person would with the wheel and by dragging, frames timed one by one, the ones a
    // view draws to refine a coarser frame included.
    zelm::viewer::WorldView* view = window.view();
    std::vector<double> frames;
    std::vector<double> frameCpu;
    long largestCacheKiB = -1;
    const auto frame = [&] {
        for (int more = 0; more < 100; ++more) {
            QElapsedTimer timer;
            const double cpu = ThreadCpuMs();
            timer.start();
            view->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            frameCpu.push_back(ThreadCpuMs() - cpu);
            largestCacheKiB = std::max(largestCacheKiB, PixmapCostKiB(view));
            if (!DrawnCoarser(view))
                break;
        }
        QApplication::processEvents();
    };
    const auto pan = [&](int steps, QPointF by) {
        for (int i = 0; i < steps; ++i) {
            view->setView(view->centre() + QPointF(by.x() / view->scale(), -by.y() / view->scale()), view->scale());
            frame();
        }
    };
    const auto zoom = [&](double factor, QPointF about) {
        view->zoomBy(factor, about);
        frame();
    };
    const QPointF corner(view->width() * 0.3, view->height() * 0.4);
    const QPointF middle(view->width() * 0.5, view->height() * 0.5);
    view->fit();
    frame();
    pan(20, {37, -23});
    while (view->scale() < 0.25)
        zoom(1.25, corner);
    pan(40, {97, 31});
    while (view->scale() < 1)
        zoom(1.25, middle);
    pan(30, {-113, 41});
    while (view->scale() < zelm::viewer::WorldView::MaxScale)
        zoom(1.25, corner);
    pan(20, {53, 67});
    while (view->scale() > 0.5)
        zoom(0.8, middle);
    pan(30, {-89, -57});
    view->fit();
    frame();
    for (int i = 0; i < 40; ++i)
        zoom(i % 20 < 10 ? 1.25 : 0.8, i % 2 == 0 ? corner : middle);
    const long touredKiB = ResidentKiB();

    const std::size_t regions = std::max<std::size_t>(window.model().regions().size(), 1);
    std::printf("figure: median ratio viewer load / zelm-cli world = %.2f (goal <= 1.5)\n", Median(ratios));
    std::printf("figure: event loop stalls during the loads: longest %.1f ms (goal <= 50), 99th percentile %.1f "
                "ms, median %.1f ms, %zu ticks\n",
        Percentile(stalls, 1.0), Percentile(stalls, 0.99), Median(stalls), stalls.size());
    std::printf("figure: the interface thread's own CPU time in the longest gap between ticks: %.1f ms\n",
        Percentile(stallCpu, 1.0));
    std::printf("figure: resident memory per region above the empty viewer (%ld KiB), %zu regions: after the "
                "load %.1f KiB, after the tour %.1f KiB (goal <= 64)\n",
        emptyKiB, regions, double(loadedKiB - emptyKiB) / double(regions),
        double(touredKiB - emptyKiB) / double(regions));
    std::printf("figure: frame times during the tour, %zu frames: median %.2f ms (goal <= 16), 99th percentile "
                "%.2f ms, longest %.2f ms (goal <= 50)\n",
        frames.size(), Median(frames), Percentile(frames, 0.99), Percentile(frames, 1.0));
    std::printf("figure: the same frames in CPU time of the interface thread: median %.2f ms, 99th percentile %.2f ms, "
                "longest %.2f ms\n",
        Median(frameCpu), Percentile(frameCpu, 0.99), Percentile(frameCpu, 1.0));
    std::printf("figure: a region's tile holds %.1f KiB\n", TileKiB(window.model()));
    // One line for bench/viewer_before_after.
    std::printf("figures: load_ms=%.1f load_ratio=%.3f stall_ms=%.1f memory_loaded_kib=%.1f memory_toured_kib=%.1f "
                "stall_cpu_ms=%.1f frame_median_ms=%.2f frame_longest_ms=%.2f frame_cpu_median_ms=%.2f "
                "frame_cpu_longest_ms=%.2f\n",
        Median(loads), Median(ratios), Percentile(stalls, 1.0), double(loadedKiB - emptyKiB) / double(regions),
        double(touredKiB - emptyKiB) / double(regions), Percentile(stallCpu, 1.0), Median(frames),
        Percentile(frames, 1.0), Median(frameCpu), Percentile(frameCpu, 1.0));
    if (largestCacheKiB >= 0)
        std::printf("figure: drawn tiles kept: at most %ld KiB during the tour\n", largestCacheKiB);
    return 0;
}
