#include "platform/Shell.h"
#include "platform/Clock.h"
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
#include <utility>
#include <vector>

namespace Platform {
namespace {

// Whether a browser is known without asking anyone: $BROWSER, or one of the
// browsers xdg-open falls back to on the PATH.
bool BrowserOnPath() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    for (const char* name : {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
                             "google-chrome", "epiphany", "konqueror", "falkon", "seamonkey", "iceweasel", "mozilla",
                             "links2", "elinks", "links", "lynx", "w3m"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return true;
    return false;
}

// How long the desktop's program for HTML pages is asked for at most.
constexpr int MimeQueryMs = 3000;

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
    // Anything on this machine that could show a web page is looked for before
    // xdg-open runs, which with nothing tries every fallback it knows, for
    // seconds, before it gives up with nothing on screen: a browser on the
    // PATH, else the desktop's program for HTML pages, which xdg-mime tells.
    // xdg-mime is asked without waiting for it: the page opens, or `failed`
    // runs, when it has answered. An answer within its time is kept for the
    // run; without one the next page asks again.
    bool OpenUrlWatched(const std::string& url, std::function<void()> failed) override {
        if (BrowserOnPath() || htmlProgram_ == Known::Yes) {
            Open(url, std::move(failed));
            return true;
        }
        if (htmlProgram_ == Known::No) return false;
        if (htmlProgram_ == Known::Asking) {
            waiting_.emplace_back(url, std::move(failed));
            return true;
        }
        const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (mime.isEmpty()) return false;
        htmlProgram_ = Known::Asking;
        waiting_.emplace_back(url, std::move(failed));
        auto* query = new QProcess;
        auto* limit = new QTimer(query);
        limit->setSingleShot(true);
        QObject::connect(limit, &QTimer::timeout, query, [query] { query->kill(); });
        QObject::connect(query, &QProcess::finished, [this, query](int, QProcess::ExitStatus status) {
            query->deleteLater();
            // An answer in time is kept for the run; without one, xdg-open is
            // left to find out, and the next page asks again.
            if (status == QProcess::NormalExit)
                Answered(query->readAllStandardOutput().trimmed().isEmpty() ? Known::No : Known::Yes);
            else
                Answered(Known::NotAsked);
        });
        QObject::connect(query, &QProcess::errorOccurred, [this, query](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            query->deleteLater();
            Answered(Known::NotAsked);
        });
        query->start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
        // The limit of another program, which runs on the wall clock.
        limit->start(MimeQueryMs);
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
        wake.start(TimerMs(ms));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

private:
    enum class Known { NotAsked, Asking, Yes, No };

    // xdg-mime's answer (NotAsked: none) for the pages that waited for it.
    void Answered(Known answer) {
        htmlProgram_ = answer;
        std::vector<std::pair<std::string, std::function<void()>>> pages;
        pages.swap(waiting_);
        for (auto& [url, failed] : pages) {
            if (answer != Known::No)
                Open(url, std::move(failed));
            else if (failed)
                failed();
        }
    }

    // xdg-open started as a child, so that its exit status is seen: with no
    // program for the address it ends with an error that would otherwise reach
    // only its stderr. Nothing waits for it to start: one that cannot start is
    // told as one that gives up. The process is not parented: one that
    // outlives the program (a browser xdg-open waits for) is not ended with it.
    void Open(const std::string& url, std::function<void()> failed) {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            if (!OpenUrl(url) && failed) failed();
            return;
        }
        auto* process = new QProcess;
        process->setProgram(opener);
        process->setArguments({QString::fromStdString(url)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, [process, failed](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if ((status != QProcess::NormalExit || code != 0) && failed) failed();
        });
        QObject::connect(process, &QProcess::errorOccurred, [process, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            process->deleteLater();
            if (failed) failed();
        });
        process->start();
    }

    // What xdg-mime said of the desktop's program for HTML pages, this run,
    // and the pages waiting for its answer.
    Known htmlProgram_ = Known::NotAsked;
    std::vector<std::pair<std::string, std::function<void()>>> waiting_;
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
