#include "app/PasswordDialogs.h"

#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <QTimer>

#include "app/AppHooks.h"
#include "platform/ProgramFolder.h"
#include "services/UiUtilities.h"

namespace PasswordDialogs {

std::string DatabasePath() { return Platform::ProgramFile("Network.mdb"); }
std::string ProductIniPath() { return Platform::ProgramFile("kv41700.ini"); }

bool SelectOnFocus(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        // Once the focus change is complete, so a mouse click does not undo it.
        QTimer::singleShot(0, edit, [] { Global::SelectActiveControlText(); });
    }
    return false;
}

QString Text(int number) { return QString::fromStdString(AppHooks::Text(number)); }

}  // namespace PasswordDialogs
