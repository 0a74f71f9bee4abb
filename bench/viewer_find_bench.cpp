// zelm-viewer-find-bench FOLDER ZELM_CLI [ROUNDS] [QUERY]: the viewer's Find against its goals, on Qt's
// offscreen platform, with the world open and loaded (FOLDER: zelm-bench-files --world makes the
// 64-region world):
// - a search from Enter until the matches are listed and the map is drawn dimmed, against
//   `zelm-cli find FOLDER QUERY` to /dev/null as a process, rounds of the two alternating, warm page
//   cache: median ratio (goal <= 1.2);
// - the event loop's stalls during those searches, seen by a 5 ms probe timer (goal: longest <= 50 ms).
// The query is `u16le@4 > 1000 and length > 300` unless given. Lines of figures start with "figure:".
#include "viewer/finddock.h"
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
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
    if (argc < 3) {
        std::fputs("Usage: zelm-viewer-find-bench FOLDER ZELM_CLI [ROUNDS] [QUERY]\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const QString query = argc > 4 ? QString::fromLocal8Bit(argv[4]) : "u16le@4 > 1000 and length > 300";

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
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        find.start(cli, {"find", folder, query});
        find.waitForFinished(-1);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (find.exitStatus() != QProcess::NormalExit || find.exitCode() != 0) {
            std::fprintf(stderr, "zelm-cli find failed: %s\n", find.readAllStandardError().constData());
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
    std::uint64_t matches = 0;
    const auto runViewer = [&] {
        window.clearFind();
        QApplication::processEvents();
        window.findPanel()->queryField()->setText(query);
        QEventLoop loop;
        QElapsedTimer timer;
        double ms = 0;
        const auto done = QObject::connect(&window, &MapWindow::searchFinished, [&] {
            // The list is reset when the search finishes; the dimmed map is drawn now, not at its next frame.
            window.view()->repaint();
            ms = double(timer.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        sinceTick.start();
        cpuAtTick = ThreadCpuMs();
        probe.start();
        timer.start();
        window.runFind();
        loop.exec();
        probe.stop();
        QObject::disconnect(done);
        matches = window.findSearch().count();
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
        std::printf("round %d: viewer %.1f ms, zelm-cli find %.1f ms, ratio %.2f\n", round + 1, v, c, v / c);
    }
    std::printf("%zu regions, query \"%s\", %llu matches\n", window.model().regions().size(), qPrintable(query),
        static_cast<unsigned long long>(matches));
    std::printf("figure: median ratio viewer Find / zelm-cli find = %.2f (goal <= 1.2)\n", Median(ratios));
    std::printf("figure: event loop stalls during the searches: longest %.1f ms (goal <= 50), of which the interface "
                "thread's own CPU time %.1f ms\n",
        longestStall, stallCpu);
    std::printf("figures: find_ratio=%.3f stall_ms=%.1f viewer_ms=%.1f cli_ms=%.1f\n", Median(ratios), longestStall,
        Median(viewerMs), Median(cliMs));
    return 0;
}
