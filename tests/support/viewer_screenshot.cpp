// zelm-map-screenshot FOLDER OUT.png [QUERY | --compare OLD]: the map viewer's picture for the README.
// Opens FOLDER, waits until every region is drawn, goes to 1000,-200 as a person would with Ctrl+G, points
// at a block and writes the window as it is drawn on screen. With QUERY it runs that query from the Find
// dock on the whole world instead, and selects the nearest match. With --compare it compares the world with
// the folder OLD and selects the first block whose bytes changed (F3).
#include "viewer/finddock.h"
#include "viewer/mapwindow.h"
#include "viewer/worldview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>
#include <QTreeView>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool compare = argc == 5 && QString::fromLocal8Bit(argv[3]) == "--compare";
    if (argc != 3 && argc != 4 && !compare) {
        std::fputs("Usage: zelm-map-screenshot FOLDER OUT.png [QUERY | --compare OLD]\n", stderr);
        return 2;
    }
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map screenshot");
    zelm::viewer::MapWindow window;
    window.resize(1280, 760);
    window.show();
    bool failed = false;
    QObject::connect(&window.model(), &zelm::viewer::WorldModel::openFailed, [&] { failed = true; });
    window.openPath(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer waited;
    waited.start();
    while (window.model().loading() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (failed)
        return 1;
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(25);
        }
    };

    if (compare) {
        bool compared = false;
        QObject::connect(&window, &zelm::viewer::MapWindow::compareFinished, [&] { compared = true; });
        window.compareWith(QString::fromLocal8Bit(argv[4]));
        waited.restart();
        while (!compared && waited.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!window.comparison().active())
            return 1;
        // F3 until a block whose bytes changed is selected: its two records show in the Block dock.
        for (int step = 0; step < 100; ++step) {
            window.findNext();
            const auto& selected = window.view()->selection();
            const zelm::BlockDifference* difference = selected ? window.comparison().differenceOf(*selected) : nullptr;
            if (difference && difference->change == zelm::BlockChange::Bytes)
                break;
        }
        settle();
        window.view()->setView(window.view()->centre(), 6);
        settle();
        return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc == 4) {
        window.view()->fit();
        window.findPanel()->focusQuery();
        window.findPanel()->queryField()->setText(QString::fromLocal8Bit(argv[3]));
        bool searched = false;
        QObject::connect(&window, &zelm::viewer::MapWindow::searchFinished, [&] { searched = true; });
        window.runFind();
        waited.restart();
        while (!searched && waited.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        window.findPanel()->list()->setCurrentIndex(window.findPanel()->model()->index(0, 0));
        window.view()->fit();
        settle();
        return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }

    window.goToField()->setText("1000,-200");
    QMetaObject::invokeMethod(window.goToField(), "returnPressed");
    window.view()->setView(window.view()->centre(), 8);
    const QPoint pointer = window.view()->rect().center() + QPoint(160, -90);
    emit window.view()->hovered(window.view()->worldAt(pointer));
    settle();
    return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
