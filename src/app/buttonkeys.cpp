#include "buttonkeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

namespace zelm::app {

bool TButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;

    // Focus moves the way Tab and Shift+Tab move it, so a field reached this way is selected whole.
    const auto moveFocus = [button](Qt::Key direction) {
        QKeyEvent tab(QEvent::KeyPress, direction, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &tab);
    };
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: button->click(); return true;
    case Qt::Key_Left:
    case Qt::Key_Up: moveFocus(Qt::Key_Backtab); return true;
    case Qt::Key_Right:
    case Qt::Key_Down: moveFocus(Qt::Key_Tab); return true;
    default: return false;
    }
}

} // namespace zelm::app
