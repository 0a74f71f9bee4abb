// zelm-viewer-compare-bench OLD NEW ZELM_CLI [ROUNDS]: the viewer's Compare against its goals, on Qt's
// offscreen platform, with the world NEW open and loaded (zelm-bench-files FOLDER --world --changed makes
// OLD = FOLDER/world and NEW = FOLDER/changed):
// - a comparison from its start until the map is drawn in the colours of the changes, against
//   `zelm-cli diff OLD NEW` to /dev/null as a process, rounds of the two alternating, warm page cache:
//   median ratio (goal <= 1.2);
// - the event loop's stalls during those comparisons, seen by a 5 ms probe timer (goal: longest <= 50 ms).
// Lines of figures start with "figure:".
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// CPU time of the calling thread in ms: what the interface thread itself spent, apart from waiting for a core.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fputs("Usage: zelm-viewer-compare-bench OLD NEW ZELM_CLI [ROUNDS]\n", stderr);
        return 2;
    }
    const QString old = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString cli = QString::fromLocal8Bit(argv[3]);
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

    using zelm::viewer::MapWindow;
    MapWindow window(MapWindow::NoCache);
    window.resize(1200, 800);
    window.show();
    window.openPath(folder);
    QElapsedTimer waited;
    waited.start();
    while ((window.model().regions().empty() || window.model().loading()) && waited.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (window.model().regions().empty()) {
        std::fputs("The world did not open\n", stderr);
        return 1;
    }

    const auto runCli = [&] {
        QProcess diff;
        diff.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        diff.start(cli, {"diff", old, folder});
        diff.waitForFinished(-1);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // 0: no difference, 1: differences; anything else is trouble.
        if (diff.exitStatus() != QProcess::NormalExit || diff.exitCode() > 1) {
            std::fprintf(stderr, "zelm-cli diff failed: %s\n", diff.readAllStandardError().constData());
            std::exit(1);
        }
        return ms;
    };

    // The probe: the gaps between its ticks beyond its interval are the event loop's stalls.
    double longestStall = 0;
    double stallCpu = 0; // the interface thread's own CPU time in the longest stall
    double cpuAtTick = 0;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double stall = double(sinceTick.nsecsElapsed()) / 1e6 - 5;
        const double cpu = ThreadCpuMs();
        if (stall > longestStall) {
            longestStall = stall;
            stallCpu = cpu - cpuAtTick;
        }
        cpuAtTick = cpu;
        sinceTick.restart();
    });
    std::uint64_t differing = 0;
    const auto runViewer = [&] {
        window.stopComparing();
        QApplication::processEvents();
        QEventLoop loop;
        QElapsedTimer timer;
        double ms = 0;
        const auto done = QObject::connect(&window, &MapWindow::compareFinished, [&] {
            // The map in the colours of the changes is drawn now, not at its next frame.
            window.view()->repaint();
            ms = double(timer.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        sinceTick.start();
        cpuAtTick = ThreadCpuMs();
        probe.start();
        timer.start();
        window.compareWith(old);
        loop.exec();
        probe.stop();
        QObject::disconnect(done);
        differing = window.comparison().counts().Blocks();
        return ms;
    };

    runCli(); // warm the page cache and both programs
    runViewer();
    longestStall = 0;
    stallCpu = 0;
    std::vector<double> ratios;
    std::vector<double> viewerMs;
    std::vector<double> cliMs;
    for (int round = 0; round < rounds; ++round) {
        const double c = runCli();
        const double v = runViewer();
        cliMs.push_back(c);
        viewerMs.push_back(v);
        ratios.push_back(v / c);
        std::printf("round %d: viewer %.1f ms, zelm-cli diff %.1f ms, ratio %.2f\n", round + 1, v, c, v / c);
    }
    std::printf("%zu regions open, %llu differing blocks\n", window.model().regions().size(),
        static_cast<unsigned long long>(differing));
    std::printf("figure: median ratio viewer Compare / zelm-cli diff = %.2f (goal <= 1.2)\n", Median(ratios));
    std::printf(
        "figure: event loop stalls during the comparisons: longest %.1f ms (goal <= 50), of which the interface "
        "thread's own CPU time %.1f ms\n",
        longestStall, stallCpu);
    std::printf("figures: compare_ratio=%.3f stall_ms=%.1f viewer_ms=%.1f cli_ms=%.1f\n", Median(ratios), longestStall,
        Median(viewerMs), Median(cliMs));
    return 0;
}
