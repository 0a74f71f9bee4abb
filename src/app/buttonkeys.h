#pragma once
// Keyboard behaviour of a focused push button in a plain window: Enter presses it (the toolkit does this
// only for default buttons in dialogs); Left/Up move the focus to the previous control in tab order and
// Right/Down to the next, wrapping. Space is the toolkit's own.

#include <QObject>

namespace zelm::app {

class TButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zelm::app
