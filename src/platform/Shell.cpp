#include "platform/Shell.h"
#include "platform/StateRegistry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Platform {
namespace {

// Whether anything on this machine could show a web page: $BROWSER, one of the
// browsers xdg-open falls back to on the PATH, or the desktop's program for
// HTML pages. Asked before xdg-open, which with none of them tries every
// fallback it knows, for seconds, before it gives up with nothing on screen.
bool BrowserAvailable() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    for (const char* name : {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
                             "google-chrome", "epiphany", "konqueror", "falkon", "seamonkey", "iceweasel", "mozilla",
                             "links2", "elinks", "links", "lynx", "w3m"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return true;
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) return false;
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    if (!query.waitForFinished(3000)) {
        // No answer in time: xdg-open is left to find out.
        query.kill();
        query.waitForFinished();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

class DesktopShell : public ShellService {
public:
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        QStringList list;
        for (const auto& a : args) list << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(program), list);
    }
    bool OpenUrl(const std::string& url) override {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
    // xdg-open started as a child, so that its exit status is seen: with no
    // program for the address it ends with an error that would otherwise reach
    // only its stderr. The process is not parented: one that outlives the
    // program (a browser xdg-open waits for) is not ended with it.
    bool OpenUrlWatched(const std::string& url, std::function<void()> failed) override {
        // Nothing to show the page with: said at once, not seconds later.
        if (!BrowserAvailable()) return false;
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) return OpenUrl(url);
        auto* process = new QProcess;
        process->setProgram(opener);
        process->setArguments({QString::fromStdString(url)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, [process, failed](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if ((status != QProcess::NormalExit || code != 0) && failed) failed();
        });
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            return false;
        }
        return true;
    }
    void DoEvents() override {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    // The thread sleeps in the event loop until an event comes (a timer, the
    // line's read notifier, a click) or the wake-up timer ends the wait.
    void WaitForEvents(int maxMs) override {
        const int ms = std::max(0, maxMs);
        if (!QCoreApplication::instance()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(ms);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
};

DesktopShell desktop;
// kept across resets: the service a test lends for its run; the scoped object
// that lends it puts the one before back
ShellService* current = nullptr;

}  // namespace

namespace {
int waits = 0;  // ScopedWait objects alive
}  // namespace
KV_REGISTER_START_VALUE(waits, 0);

ScopedWait::ScopedWait() { ++waits; }
ScopedWait::~ScopedWait() { --waits; }
bool ScopedWait::Active() { return waits > 0; }

void WaitPass() {
    const ScopedWait waiting;
    Shell().DoEvents();
}

void WaitLook(int maxMs) {
    const ScopedWait waiting;
    Shell().WaitForEvents(maxMs);
}

ShellService& Shell() { return current ? *current : desktop; }

void SetShellService(ShellService* service) { current = service; }

}  // namespace Platform

KV_REGISTER_START_VALUE(Platform::desktop, {});
