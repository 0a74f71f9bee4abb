// zelm-viewer-records-bench [FOLDER] [CLICKS] [system|files]: the map viewer's event loop while blocks are clicked and
// the mouse moves across 8 full-size regions of 640-byte records (42 MB each, written into FOLDER when
// they are not there; a temporary folder without FOLDER), on Qt's offscreen platform.
// - Before each click the page cache is dropped: the system's, by writing 3 to
//   /proc/sys/vm/drop_caches, where that is allowed (as root); else, or with "files", the region
//   files' pages only (posix_fadvise), and it says which. The system's drop also sends the libraries
//   and fonts back to the disk, whose first use after it stalls any program.
// - After each click the mouse sweeps across a row of regions, one move per 10 ms.
// - A 5 ms probe timer sees the event loop's stalls: the longest gap between its ticks (goal <= 16 ms),
//   the 99th percentile and the median. On a busy machine the gaps also hold the waits for a core, so
//   the interface thread's processor time within each gap is shown beside them, and the time spent in
//   the viewer's own handlers of each click and move (wall and processor time). Waits for the disk
//   count in the gaps, not in the processor times.
// - Then how long closing the window takes while the regions load (cold) and while a picture is
//   exported: the window's destruction and the global thread pool's end, as the process ends.
#include "support/region_builder.h"
#include "viewer/blockdock.h"
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 4; // regions 0_0 to 3_1
constexpr int Rows = 2;
constexpr std::uintmax_t RegionSize = 18 + 65536ull * 640;

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

std::vector<std::string> WriteRegions(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    std::optional<zelm::fixtures::RegionFileBuilder> longest;
    for (int ry = 0; ry < Rows; ++ry) {
        for (int rx = 0; rx < Columns; ++rx) {
            const std::filesystem::path path = folder / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat");
            paths.push_back(path.string());
            std::error_code error;
            if (std::filesystem::file_size(path, error) == RegionSize)
                continue;
            if (!longest)
                longest = zelm::fixtures::RegionFileBuilder().Records(65536, 0xFF, 0xFF);
            longest->WriteTo(path);
        }
    }
    // Clean pages only can be dropped.
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    return paths;
}

// Drops the page cache: the system's where allowed and `system`, else these files'. Returns which.
const char* DropCaches(const std::vector<std::string>& paths, bool system)
{
    if (const int fd = system ? ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC) : -1; fd >= 0) {
        const bool done = ::write(fd, "3", 1) == 1;
        ::close(fd);
        if (done)
            return "the system's page cache (drop_caches)";
    }
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
    return system ? "these files' pages only (posix_fadvise; drop_caches is not allowed here)"
                  : "these files' pages only (posix_fadvise)";
}

void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Runs the event loop until `done` holds or `limitMs` pass.
void RunUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// This thread's processor time in milliseconds: what it spent, without the waits for a core.
double ThreadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

bool Loaded(zelm::viewer::MapWindow& window)
{
    return !window.model().regions().empty() && window.model().loadedCount() == window.model().regions().size();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map records bench");
    QTemporaryDir temporary;
    const std::filesystem::path folder = argc > 1 ? argv[1] : temporary.path().toStdString();
    const int clicks = argc > 2 ? std::atoi(argv[2]) : 20;
    // "files": drop only the region files' pages, not the libraries' and fonts' the viewer runs on too.
    const bool system = argc <= 3 || std::string(argv[3]) != "files";
    std::filesystem::create_directories(folder);
    const std::vector<std::string> paths = WriteRegions(folder);
    const QString world = QString::fromStdString(folder.string());

    auto window = std::make_unique<zelm::viewer::MapWindow>(zelm::viewer::MapWindow::NoCache);
    window->resize(1280, 800);
    window->show();
    window->openPath(world);
    RunUntil([&] { return Loaded(*window); }, 120000);
    zelm::viewer::WorldView* view = window->view();
    view->fit();
    QApplication::processEvents();

    // The widget point of block (bx, by) of region (rx, ry).
    const auto pointOf = [&](int rx, int ry, double bx, double by) {
        return view->toWidget(zelm::viewer::CornerOf(zelm::RegionCoords{rx, ry}) + QPointF(bx + 0.5, by + 0.5));
    };

    int click = 0; // the action under way: a click, then moves
    int step = 0;
    std::vector<double> gaps;
    std::vector<double> gapsCpu; // the interface thread's processor time within each gap
    double cpuAtTick = 0;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        gaps.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        const double cpuNow = ThreadCpuMs();
        gapsCpu.push_back(cpuNow - cpuAtTick);
        cpuAtTick = cpuNow;
        if (qEnvironmentVariableIsSet("ZELM_BENCH_TRACE") && gaps.back() > 16)
            std::fprintf(stderr, "gap %.1f ms (%.1f ms running) after click %d step %d\n", gaps.back(), gapsCpu.back(),
                click, step);
        sinceTick.restart();
    });

    // The actions, one per 10 ms: drop the cache and click, then sweep the mouse across a row of regions.
    std::mt19937 random(7);
    const char* dropped = "";
    constexpr int Steps = 60;
    int row = 0;
    std::vector<double> handled;    // how long the viewer took over each click or move, in its handlers
    std::vector<double> handledCpu; // of which this thread ran
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QElapsedTimer handling;
        double cpu = 0;
        if (step == 0) {
            dropped = DropCaches(paths, system);
            sinceTick.restart(); // the drop is not the viewer's stall
            cpuAtTick = ThreadCpuMs();
            const int rx = int(random() % Columns);
            row = int(random() % Rows);
            const QPointF at = pointOf(rx, row, double(random() % 256), double(random() % 256));
            handling.start();
            cpu = ThreadCpuMs();
            Send(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
            Send(view, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        } else {
            const double x = 256.0 * Columns * step / Steps;
            handling.start();
            cpu = ThreadCpuMs();
            Send(view, QEvent::MouseMove, pointOf(0, row, x, 37.0 + 3 * step), Qt::NoButton);
        }
        handled.push_back(double(handling.nsecsElapsed()) / 1e6);
        handledCpu.push_back(ThreadCpuMs() - cpu);
        if (qEnvironmentVariableIsSet("ZELM_BENCH_TRACE") && handled.back() > 16)
            std::fprintf(stderr, "handled in %.1f ms: click %d step %d\n", handled.back(), click, step);
        if (++step == Steps) {
            step = 0;
            if (++click == clicks)
                driver.stop();
        }
    });
    sinceTick.start();
    cpuAtTick = ThreadCpuMs();
    probe.start();
    driver.start();
    RunUntil([&] { return !driver.isActive(); }, 600000);
    // The last answer in.
    RunUntil([&] { return !window->blockPanel()->statusText().startsWith("reading"); }, 5000);
    probe.stop();

    std::printf("%d clicks on 8 regions of 640-byte records, each after dropping %s, each followed by %d mouse "
                "moves across a row of regions\n",
        clicks, dropped, Steps - 1);
    std::printf("event loop stalls (5 ms probe): longest %.1f ms (goal <= 16), 99th percentile %.1f ms, median "
                "%.1f ms, %zu ticks\n",
        Percentile(gaps, 1.0), Percentile(gaps, 0.99), Percentile(gaps, 0.5), gaps.size());
    std::printf("of which the interface thread ran (processor time within a gap): longest %.1f ms, 99th percentile "
                "%.1f ms\n",
        Percentile(gapsCpu, 1.0), Percentile(gapsCpu, 0.99));
    std::printf("time in the viewer's handlers of a click or a move: longest %.2f ms, 99th percentile %.2f ms, "
                "median %.3f ms\n",
        Percentile(handled, 1.0), Percentile(handled, 0.99), Percentile(handled, 0.5));
    std::printf("processor time of the interface thread in those handlers: longest %.2f ms, 99th percentile %.2f ms\n",
        Percentile(handledCpu, 1.0), Percentile(handledCpu, 0.99));

    // Closing the window while the regions load from a cold cache, and while a picture is exported.
    QTemporaryDir out;
    const auto closeTime = [&] {
        QElapsedTimer timer;
        timer.start();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    DropCaches(paths, system);
    window = std::make_unique<zelm::viewer::MapWindow>(zelm::viewer::MapWindow::NoCache);
    window->show();
    window->openPath(world);
    RunUntil([&] { return window->model().loadedCount() >= 1; }, 60000);
    const bool stillLoading = !Loaded(*window);
    const double closeLoading = closeTime();

    window = std::make_unique<zelm::viewer::MapWindow>(zelm::viewer::MapWindow::NoCache);
    window->show();
    window->openPath(world);
    RunUntil([&] { return Loaded(*window); }, 120000);
    DropCaches(paths, system);
    const QString picture = out.filePath("world.png");
    window->exportPicture(picture, true);
    RunUntil([] { return false; }, 100);
    const double closeExporting = closeTime();
    const qsizetype left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size();
    std::printf("closing the window: during a load %.0f ms (%s), during an export %.0f ms, %lld file(s) left "
                "where the picture was written (goal: within 1000 ms, none left)\n",
        closeLoading, stillLoading ? "still loading" : "the load was over", closeExporting,
        static_cast<long long>(left));
    return 0;
}
