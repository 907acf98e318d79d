#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace Platform {
namespace {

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
    void DoEvents() override {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
};

ShellService* current = nullptr;

}  // namespace

ShellService& Shell() {
    static DesktopShell desktop;
    return current ? *current : desktop;
}

void SetShellService(ShellService* service) { current = service; }

}  // namespace Platform
