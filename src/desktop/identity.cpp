/*
 * Gives Qt one id as desktop file name, theme icon name and fallback resource name.
 */
#include "identity.h"

#include <QGuiApplication>
#include <QIcon>

namespace zelm::desktop {

void SetDesktopIdentity(const QString& id)
{
    QGuiApplication::setDesktopFileName(id);
    QGuiApplication::setWindowIcon(QIcon::fromTheme(id, QIcon(QStringLiteral(":/icons/%1.svg").arg(id))));
}

} // namespace zelm::desktop
