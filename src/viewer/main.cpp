// zelm-map [PATH]: the map viewer. PATH is a folder of region files or one region file.
#include "desktop/identity.h"
#include "viewer/mapwindow.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Zelm");
    QApplication::setApplicationName("Zelm Map");
    zelm::desktop::SetDesktopIdentity(zelm::desktop::MapId);
    QTranslator translator;
    if (translator.load(QLocale(), "zelm-map", "_", ":/translations"))
        QApplication::installTranslator(&translator);
    zelm::viewer::MapWindow window;
    const QStringList arguments = QApplication::arguments();
    const QString path = arguments.size() > 1 ? arguments.at(1) : zelm::viewer::MapWindow::startFolder();
    window.show();
    if (!path.isEmpty())
        window.openPath(path);
    return application.exec();
}
