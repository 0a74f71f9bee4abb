#include "identity.h"

#include <QGuiApplication>

namespace zelm::desktop {

QIcon ProgramIcon(const QString& id)
{
    return QIcon::fromTheme(id, QIcon(QStringLiteral(":/icons/%1.svg").arg(id)));
}

void SetDesktopIdentity(const QString& id)
{
    QGuiApplication::setDesktopFileName(id);
    QGuiApplication::setWindowIcon(ProgramIcon(id));
}

} // namespace zelm::desktop
