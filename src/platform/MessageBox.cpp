#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace Platform {
namespace {

std::vector<int> Buttons(int style) {
    switch (style & 7) {
    case MbOkCancel: return {IdOk, IdCancel};
    case MbAbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
    case MbYesNoCancel: return {IdYes, IdNo, IdCancel};
    case MbYesNo: return {IdYes, IdNo};
    case MbRetryCancel: return {IdRetry, IdCancel};
    default: return {IdOk};
    }
}

int nonBlockingDepth = 0;

// Fills a box; returns its buttons in the order of the style's answers.
std::vector<QAbstractButton*> Configure(QMessageBox& box, const std::string& prompt, int style, const std::string& title,
                                        const std::vector<int>& ids) {
    // Prompts break their lines with a carriage return alone, which Qt
    // does not show as a line break.
    QString text = QString::fromStdString(prompt);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title.empty() ? QStringLiteral("KV41700") : QString::fromStdString(title));
    switch (style & 0x70) {
    case MbCritical: box.setIcon(QMessageBox::Critical); break;
    case MbQuestion: box.setIcon(QMessageBox::Question); break;
    case MbExclamation: box.setIcon(QMessageBox::Warning); break;
    case MbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    static const std::pair<int, QMessageBox::StandardButton> map[] = {
        {IdOk, QMessageBox::Ok}, {IdCancel, QMessageBox::Cancel}, {IdAbort, QMessageBox::Abort},
        {IdRetry, QMessageBox::Retry}, {IdIgnore, QMessageBox::Ignore}, {IdYes, QMessageBox::Yes},
        {IdNo, QMessageBox::No}};
    std::vector<QAbstractButton*> made;
    for (int id : ids)
        for (auto& [a, b] : map)
            if (a == id) made.push_back(box.addButton(b));
    size_t def = static_cast<size_t>((style >> 8) & 3);
    if (def < made.size()) box.setDefaultButton(qobject_cast<QPushButton*>(made[def]));
    return made;
}

// The window a box belongs to: the modal dialog that is up (a settings editor),
// else the active window. Qt's active window follows the window manager's
// activation, which a display without one never gives: the box would belong to
// whatever window Qt last saw activated (another box, a window the modal dialog
// blocks) or to none, and be placed and stacked accordingly.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// A closed box gives the activation back to the window it belongs to. A
// desktop's window manager does so; without one no window would be active,
// and the operator's next click in that window would move the focus without
// the fields being told that they were left.
void GiveBackActivation(const QPointer<QWidget>& owner) {
    if (!owner || !owner->isVisible()) return;
    // Another modal window came up meanwhile: it keeps the activation.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != owner->window()) return;
    owner->activateWindow();
}

// A box that did not wait stays up when the window it belongs to goes before
// it is answered (a log window closed by the same tick that told why): it is
// handed on to the window that held that one, or to none, and shown again, so
// that the going window does not take it along unread.
class KeepWhenOwnerGoes : public QObject {
public:
    KeepWhenOwnerGoes(QMessageBox* box, QWidget* owner) : QObject(box), box_(box), owner_(owner) {
        owner_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && event->type() == QEvent::Hide && owner_->isWindow()) HandOn();
        return QObject::eventFilter(watched, event);
    }

private:
    void HandOn() {
        owner_->removeEventFilter(this);
        if (!box_->isVisible()) return;
        QWidget* next = owner_->parentWidget() ? owner_->parentWidget()->window() : nullptr;
        box_->setParent(next, box_->windowFlags());
        box_->show();
        if (next) {
            owner_ = next;
            owner_->installEventFilter(this);
        }
    }
    QMessageBox* box_;
    QPointer<QWidget> owner_;
};

class QtMessageBoxService : public MessageBoxService {
public:
    int Show(const std::string& prompt, int style, const std::string& title) override {
        auto ids = Buttons(style);
        const QPointer<QWidget> owner = Owner();
        if (nonBlockingDepth > 0 && ids.size() == 1) {
            auto* box = new QMessageBox(owner);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::ApplicationModal);
            Configure(*box, prompt, style, title, ids);
            if (owner) new KeepWhenOwnerGoes(box, owner);
            // The activation goes back to the window the box belongs to when
            // it is answered, which may no longer be the one it opened over.
            QObject::connect(box, &QMessageBox::finished, box,
                             [box] { GiveBackActivation(QPointer<QWidget>(box->parentWidget())); });
            box->show();
            return ids.front();
        }
        QMessageBox box(owner);
        std::vector<QAbstractButton*> made = Configure(box, prompt, style, title, ids);
        box.exec();
        GiveBackActivation(owner);
        for (size_t i = 0; i < made.size(); ++i)
            if (box.clickedButton() == made[i]) return ids[i];
        // Closed without a button: Cancel where there is one, else the only answer.
        for (int id : ids)
            if (id == IdCancel) return IdCancel;
        return ids.size() == 1 ? ids.front() : DefaultAnswer(style);
    }
};

QtMessageBoxService qtBoxes;
// kept across resets: the service a test lends for its run; the scoped object
// that lends it puts the one before back
MessageBoxService* current = nullptr;

}  // namespace

std::optional<std::string> MessageBoxService::Input(const std::string& prompt, const std::string& title,
                                                   const std::string& proposed) {
    QString text = QString::fromStdString(prompt);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QPointer<QWidget> owner = Owner();
    bool ok = false;
    const QString answer =
        QInputDialog::getText(owner, title.empty() ? QStringLiteral("KV41700") : QString::fromStdString(title), text,
                              QLineEdit::Normal, QString::fromStdString(proposed), &ok);
    GiveBackActivation(owner);
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

int DefaultAnswer(int style) {
    auto ids = Buttons(style);
    size_t def = static_cast<size_t>((style >> 8) & 3);
    return def < ids.size() ? ids[def] : ids.front();
}

MessageBoxService& MessageBoxes() { return current ? *current : qtBoxes; }

void SetMessageBoxService(MessageBoxService* service) { current = service; }

ScopedNonBlockingBoxes::ScopedNonBlockingBoxes() { ++nonBlockingDepth; }
ScopedNonBlockingBoxes::~ScopedNonBlockingBoxes() { --nonBlockingDepth; }
bool ScopedNonBlockingBoxes::Active() { return nonBlockingDepth > 0; }

}  // namespace Platform

KV_REGISTER_START_VALUE(Platform::nonBlockingDepth, 0);
KV_REGISTER_START_VALUE(Platform::qtBoxes, {});
