// zelm-map [--no-cache] [PATH]: the map viewer. PATH is a folder of region files or one region file;
// --no-cache neither reads nor writes the tile cache.
#include "desktop/identity.h"
#include "viewer/mapwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

// The window is shown before a path is opened, so loading is seen to progress in it. Only the
// first positional argument is used.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Both names come before the window is made: QSettings and the cache folder of QStandardPaths
    // depend on them.
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map");
    zelm::desktop::SetDesktopIdentity(zelm::desktop::MapId);
    // Declared here so that it outlives the event loop, and installed before the option texts
    // below are translated.
    QTranslator translator;
    if (translator.load(QLocale(), "zelm-map", "_", ":/translations"))
        QApplication::installTranslator(&translator);

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::translate("main", "The map of a world of region files."));
    parser.addHelpOption();
    const QCommandLineOption noCache(
        "no-cache", QApplication::translate("main", "Neither read nor write the tile cache: read every region file."));
    parser.addOption(noCache);
    parser.addPositionalArgument(
        "path", QApplication::translate("main", "A folder of region files, or one region file."), "[PATH]");
    // Ends the program itself on --help or an unknown option, so no window is made then.
    parser.process(application);

    zelm::viewer::MapWindow window(
        parser.isSet(noCache) ? zelm::viewer::MapWindow::NoCache : zelm::viewer::MapWindow::UseCache);
    const QStringList paths = parser.positionalArguments();
    window.show();
    if (!paths.isEmpty())
        window.openPath(paths.front());
    else
        window.openStart();
    return application.exec();
}
