// zelm-viewer-bench FOLDER ZELM_CLI [ROUNDS]: the map viewer against its goals, on Qt's offscreen platform.
// - opening FOLDER until every region is drawn, against `zelm-cli world FOLDER` as a process, rounds of
//   the two alternating: median ratio (goal <= 1.5);
// - the event loop's stalls during those loads, seen by a 5 ms probe timer: longest and distribution
//   (goal: longest <= 50 ms);
// - resident memory with the world open, above the empty viewer, per region (goal <= 1 MiB);
// - frame times while panning and zooming the whole world: median (goal <= 16 ms).
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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

// Resident memory in KiB.
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("Usage: zelm-viewer-bench FOLDER ZELM_CLI [ROUNDS]\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map bench");
    QTemporaryDir out;

    // Loads from the files, as zelm-cli world reads them: the tile cache has a benchmark of its own.
    zelm::viewer::MapWindow window(zelm::viewer::MapWindow::NoCache);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    const long emptyKiB = ResidentKiB();

    // The probe: the gaps between its ticks beyond its interval are the event loop's stalls.
    std::vector<double> stalls;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        stalls.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });

    std::vector<double> ratios;
    long openKiB = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess world;
        world.start(cli, {"world", folder, out.filePath("world.png"), "--force"});
        world.waitForFinished(-1);
        const double worldMs = double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        sinceTick.start();
        probe.start();
        window.openPath(folder);
        while (window.model().loading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.view()->repaint();
        const double viewerMs = double(timer.nsecsElapsed()) / 1e6;
        probe.stop();
        ratios.push_back(viewerMs / worldMs);
        openKiB = std::max(openKiB, ResidentKiB());
        std::printf("round %d: world %.1f ms, viewer %.1f ms\n", round + 1, worldMs, viewerMs);
    }

    // Frames while panning and zooming the whole world.
    window.view()->fit();
    std::vector<double> frames;
    const QPointF centre = window.view()->centre();
    const double scale = window.view()->scale();
    for (int frame = 0; frame < 120; ++frame) {
        const double zoom = 1.0 + 0.5 * (frame % 40) / 40.0;
        window.view()->setView(centre + QPointF(10.0 * (frame % 30), -7.0 * (frame % 20)), scale * zoom);
        QElapsedTimer timer;
        timer.start();
        window.view()->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    const std::size_t regions = window.model().regions().size();
    std::printf("median ratio viewer load / zelm-cli world = %.2f (goal <= 1.5)\n", Median(ratios));
    std::printf("event loop stalls: longest %.1f ms (goal <= 50), 99th percentile %.1f ms, median %.1f ms, "
                "%zu ticks\n",
        Percentile(stalls, 1.0), Percentile(stalls, 0.99), Median(stalls), stalls.size());
    std::printf("resident memory: empty viewer %ld KiB, world of %zu regions open %ld KiB: %.0f KiB per region "
                "(goal <= 1024)\n",
        emptyKiB, regions, openKiB, double(openKiB - emptyKiB) / double(std::max<std::size_t>(regions, 1)));
    std::printf("frame time while panning and zooming the whole world: median %.2f ms, longest %.2f ms (goal: "
                "median <= 16)\n",
        Median(frames), Percentile(frames, 1.0));
    return 0;
}
