#include "application.h"

#include "base/failure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QShortcut>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zelm::app {

QString ApplicationTitle(QStringView executablePath)
{
    QStringView name = executablePath;
    if (const qsizetype slash = name.lastIndexOf(u'/'); slash >= 0)
        name = name.sliced(slash + 1);
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name = name.first(dot);
    if (name.isEmpty())
        return {};
    // The first character may take two UTF-16 units.
    const qsizetype first = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate() ? 2 : 1;
    return name.first(first).toString() + name.sliced(first).toString().toLower();
}

QString RunningApplicationTitle()
{
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

namespace {

// The box's contents as Ctrl+C puts them on the clipboard.
QString ClipboardText(const QMessageBox& box)
{
    const QString rule = QStringLiteral("---------------------------\n");
    return rule + box.windowTitle() + u'\n' + rule + box.text() + u'\n' + rule;
}

} // namespace

void ShowException(const std::exception& failure)
{
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();

    QMessageBox box(QMessageBox::Critical, RunningApplicationTitle(), QString::fromUtf8(ReportText(failure.what())),
        QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(
        copy, &QShortcut::activated, &box, [&box] { QGuiApplication::clipboard()->setText(ClipboardText(box)); });
    // Shown and activated before its loop runs: without a window manager a new window gets no
    // keyboard input by itself, and the blocked main window would keep it.
    box.show();
    box.activateWindow();
    box.exec();

    // Without a window manager nothing hands the activation back; do it in every case.
    if (active)
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

int signalWriteEnd = -1;

extern "C" void OnSessionEndSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = write(signalWriteEnd, &byte, 1);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Nothing to save and nothing to ask: never request interaction, never ask to be restarted. When
    // the session manager then ends the program, the window closes and the loop returns 0.
    connect(this, &QGuiApplication::commitDataRequest, this,
        [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
    connect(this, &QGuiApplication::saveStateRequest, this,
        [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
    InstallSessionEndSignals();
}

TApplication::~TApplication()
{
    if (signalPipe_[0] >= 0) {
        static_cast<void>(std::signal(SIGTERM, SIG_DFL));
        static_cast<void>(std::signal(SIGHUP, SIG_DFL));
        signalWriteEnd = -1;
        close(signalPipe_[0]);
        close(signalPipe_[1]);
    }
}

void TApplication::InstallSessionEndSignals()
{
    // A logout or shutdown that does not go through the session manager ends the program with SIGTERM
    // or SIGHUP: turn them into the end of the event loop with exit code 0.
    if (pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe_[0] = signalPipe_[1] = -1;
        return;
    }
    signalWriteEnd = signalPipe_[1];
    auto* notifier = new QSocketNotifier(signalPipe_[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (read(signalPipe_[0], &byte, 1) > 0) { }
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = OnSessionEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowException(failure);
        return false;
    }
}

} // namespace zelm::app
