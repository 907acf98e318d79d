/*
 * Shows one wait dialog at a time and turns its closing by the user into a cancelled connect. Open
 * closes the previous dialog before building the next, and the constructor clears ConnectCancelled
 * and disables the device menu. The button, the title bar and Escape end in CancelAll, which sets
 * the shared connect flags; CloseCurrent leaves them alone. The pointer to the current dialog
 * decides who enables the menu again.
 */
#include "engine/WaitForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/EngineHooks.h"
#include "platform/Clock.h"
#include "platform/StateRegistry.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "engine/EngineState.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "registry/NetConfig.h"

namespace {

WaitForm* current = nullptr;

// Language texts of the dialog.
constexpr int TextCaption = 7980;
constexpr int TextWaiting = 7981;
constexpr int TextCancelAll = 7982;

// Replaces only the first "%v": device 3 gives "3" there, and a text without the mark stays as it
// is.
std::string WithDevice(std::string text, int device) {
    size_t at = text.find("%v");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(device));
    return text;
}

}  // namespace

WaitForm::WaitForm(int device, QWidget* parent) : QDialog(parent) {
    setObjectName("WaitForm");
    setWindowTitle(LanguageText(TextCaption));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    clock_ = new QLabel(this);
    clock_->setObjectName("PictureClipClock");
    clock_->setAlignment(Qt::AlignCenter);
    message_ = new QLabel(QString::fromStdString(WithDevice(LanguageTexts(TextWaiting), device)), this);
    message_->setObjectName("WaitLabel");
    message_->setWordWrap(true);
    cancelAll_ = new QPushButton(LanguageText(TextCancelAll), this);
    cancelAll_->setObjectName("CancelAllButton");
    layout->addWidget(clock_);
    layout->addWidget(message_);
    layout->addWidget(cancelAll_, 0, Qt::AlignCenter);
    connect(cancelAll_, &QPushButton::clicked, this, &WaitForm::CancelAll);

    // The clock's eight pictures, one every eighth of a second.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &WaitForm::Tick);
    timer_->start(Platform::TimerMs(125));
    // Draws the first face now, as the timer fires only after its first interval.
    Tick();

    ConnectCancelled = false;
    if (LifeHooks::EnableDeviceMenu) LifeHooks::EnableDeviceMenu(false);
}

WaitForm::~WaitForm() {
    // Deletion on close is deferred, so an old dialog may die after Open has built the next one.
    // It then no longer matches the pointer and must not enable the menu the new dialog disabled.
    if (current == this) {
        current = nullptr;
        if (LifeHooks::EnableDeviceMenu) LifeHooks::EnableDeviceMenu(true);
    }
}

WaitForm* WaitForm::Open(int device) {
    CloseCurrent();
    current = new WaitForm(device);
    current->setAttribute(Qt::WA_DeleteOnClose);
    current->show();
    return current;
}

WaitForm* WaitForm::Current() { return current; }

void WaitForm::CloseCurrent() {
    WaitForm* w = current;
    // Cleared before close() so that the destructor does not enable the menu a second time.
    current = nullptr;
    if (!w) return;
    w->closingByProgram_ = true;
    w->close();
    if (LifeHooks::EnableDeviceMenu) LifeHooks::EnableDeviceMenu(true);
}

void WaitForm::UserClosed() {
    // QDialog's closeEvent calls reject while the dialog is visible, so one closing can arrive
    // here twice; only the first cancels.
    if (closingByProgram_ || userClosed_) return;
    userClosed_ = true;
    CancelAll();
    if (current == this) {
        current = nullptr;
        if (LifeHooks::EnableDeviceMenu) LifeHooks::EnableDeviceMenu(true);
    }
}

void WaitForm::closeEvent(QCloseEvent* event) {
    UserClosed();
    QDialog::closeEvent(event);
}

void WaitForm::reject() {
    UserClosed();
    QDialog::reject();
}

void WaitForm::CancelAll() {
    ConnectCancelled = true;
    ConnectBatchDone = true;
    if (CommMode == CommModes::LocalCelvox || CommMode == CommModes::Gprs || CelvoxLink != 0) {
        bool answering = false;
        // A single answering device is enough to keep the session.
        for (int d = 1; d <= MaxDevices; ++d)
            if (Devices[d].Answering != 0) answering = true;
        if (!answering && LifeHooks::DisconnectCelvox) LifeHooks::DisconnectCelvox();
    }
}

void WaitForm::Tick() {
    // Each face stands twice, so the hand moves on every second tick and a full turn takes eight.
    static const char* const faces[8] = {"\u25F7", "\u25F7", "\u25F6", "\u25F6", "\u25F5", "\u25F5", "\u25F4", "\u25F4"};
    clock_->setText(QString::fromUtf8(faces[frame_]));
    frame_ = (frame_ + 1) % 8;
}

KV_REGISTER_STATE_RESET(WaitForm::CloseCurrent);
