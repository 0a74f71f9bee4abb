#pragma once
// The application object and its top-level failure handler.

#include <QApplication>
#include <QString>
#include <QStringView>

#include <exception>
#include <utility>

namespace zelm::app {

// The application title for an executable's path: its file name without the directory and without
// everything from the first "." on; the first character keeps its case, every later one is lower-cased
// ("/opt/ZELM.bin" -> "Zelm", "zelm" -> "zelm").
QString ApplicationTitle(QStringView executablePath);

// The title of this program's error boxes: ApplicationTitle of the running executable.
QString RunningApplicationTitle();

// The top-level handler: shows the failure's message (after zelm::ReportText) in an application-modal
// error box with the application title, the critical icon and a single OK button, and returns when
// the user has closed it. The window that was active and the control that had the focus get them
// back. Ctrl+C in the box copies its title and message to the clipboard.
void ShowException(const std::exception& failure);

// Wraps a click handler for a connect call: a failure escaping the handler is caught here, before it
// unwinds into the toolkit's frames (which are built without exception support), and goes to
// ShowException. The handlers themselves catch nothing.
template <class Handler> auto Guarded(Handler handler)
{
    return [handler = std::move(handler)]() {
        try {
            handler();
        } catch (const std::exception& failure) {
            ShowException(failure);
        }
    };
}

// The application object. A failure that escapes an event handler outside Guarded reaches notify,
// the last resort, and is shown the same way. The end of the desktop session (the session manager's
// request, SIGTERM or SIGHUP) ends the event loop with exit code 0 without asking anything.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void InstallSessionEndSignals();
    int signalPipe_[2] = {-1, -1};
};

} // namespace zelm::app
