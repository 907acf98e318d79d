/*
 * Builds the dialog around an editable configuration string and sends that string in a dialogue
 * that runs beside the window. A click on Configure disables both buttons, raises ModemConfiguring
 * and hands a copy of the text to the coroutine Configure. While the flag stands, reject() keeps
 * the dialog open. The coroutine awaits the modem layer, clears the flag, tells the outcome and
 * then closes the dialog, which it holds only through a QPointer because the window may be gone by
 * then.
 */
#include "links/ModemConfig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "engine/CommLink.h"
#include "engine/Trace.h"
#include "links/ModemLinkState.h"
#include "links/ModemLog.h"
#include "links/ModemPI.h"
#include "links/ModemSettings.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

ModemConfig::ModemConfig(QWidget* parent) : QDialog(parent) {
    setObjectName("ModemConfig");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // At 15 twips a pixel this is 440 by 240 pixels; the child positions below are in twips of the
    // same area.
    setFixedSize(Platform::TwipsToPixels(6600), Platform::TwipsToPixels(3600));
    IntendedLabel = new QLabel(this);
    IntendedLabel->setWordWrap(true);
    Platform::PlaceTwips(IntendedLabel, 240, 120, 6120, 720);
    ConfigCmdLabel = new QLabel(this);
    Platform::PlaceTwips(ConfigCmdLabel, 240, 960, 6120, 255);
    ModemConfigText = new QPlainTextEdit(this);
    ModemConfigText->setObjectName("ModemConfigText");
    Platform::PlaceTwips(ModemConfigText, 240, 1260, 6120, 855);
    PleaseWaitLabel = new QLabel(this);
    Platform::PlaceTwips(PleaseWaitLabel, 240, 2280, 6120, 255);
    PleaseWaitLabel->setVisible(false);
    ConfigureCmd = new QPushButton(this);
    ConfigureCmd->setObjectName("ConfigureCmd");
    Platform::PlaceTwips(ConfigureCmd, 1200, 2880, 1815, 435);
    ConfigureCmd->setDefault(true);
    CancelCmd = new QPushButton(this);
    CancelCmd->setObjectName("CancelCmd");
    Platform::PlaceTwips(CancelCmd, 3600, 2880, 1815, 435);
    connect(ConfigureCmd, &QPushButton::clicked, this, [this] { ConfigureCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });

    // Load.
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    setWindowTitle(LanguageText(TxtCaption));
    IntendedLabel->setText(LanguageText(TxtIntended));
    ConfigCmdLabel->setText(LanguageText(TxtConfigString));
    PleaseWaitLabel->setText(LanguageText(TxtPleaseWait));
    ConfigureCmd->setText(LanguageText(TxtConfigure));
    CancelCmd->setText(LanguageText(TxtCancel));
    ModemConfigText->setPlainText(QString::fromStdString(ModemSettings.RemoteInitString));
}

namespace {

// The configuration string sent, a dialogue of its own; its outcome told, and
// the dialog (when it is still there) closed.
Dialogue::Task<> Configure(std::string configuration, QPointer<ModemConfig> dialog) {
    bool accepted = false;
    std::string transcript;
    {
        // The inner block ends the busy pointer's life before the message box opens.
        Global::BusyPointer busy;
        try {
            accepted = co_await ModemPI::SendConfiguration(configuration, transcript, Comm::MSComm1(),
                                                           ModemSettings.RtsEnabled);
        } catch (const Platform::SerialPortError&) {
            Trace::GaveUp("configuring the modem");
            // A port that fails ends the configuration as refused; the modem is free again.
            accepted = false;
        }
        // Cleared after an answer and after a SerialPortError alike; while it stayed set, reject()
        // would go on holding the dialog open.
        ModemConfiguring = false;
        // Logged after a failed port too, with whatever the transcript holds by then.
        if (ModemLogOn != 0) Modem::WriteModemLog(Modem::ConfigLog, transcript, Modem::LogConfiguration);
    }
    // The outcome is told even when the dialog is gone, since nothing here touches it.
    Platform::MsgBox(LanguageTexts(accepted ? ModemConfig::TxtAccepted : ModemConfig::TxtRefused),
                     accepted ? Platform::MbInformation : Platform::MbCritical,
                     LanguageTexts(ModemConfig::TxtCaption));
    // The dialog can be destroyed during the send or while the message box is up; the QPointer is
    // null then.
    if (!dialog) co_return;
    dialog->CancelCmd->setEnabled(true);
    dialog->accept();
}

}  // namespace

void ModemConfig::ConfigureCmd_Click() {
    PleaseWaitLabel->setVisible(true);
    ConfigureCmd->setEnabled(false);
    CancelCmd->setEnabled(false);
    BarRefreshDue = true;
    // Raised before the dialogue starts, because Configure clears it at its end: raised
    // afterwards, it could stay set behind a send that had already finished.
    ModemConfiguring = true;
    Dialogue::Start(Configure(ModemConfigText->toPlainText().toStdString(), this));
}

void ModemConfig::CancelCmd_Click() { reject(); }

// QDialog's close event comes here as well, so this one override covers the title bar's close
// button along with Cancel.
void ModemConfig::reject() {
    // Not while the string is sent: the dialog closes with its outcome.
    if (!ModemConfiguring) QDialog::reject();
}

void ModemConfig::Form_DblClick() { Platform::MsgBox("GetRescueString: " + Special::ReadRescueString()); }

void ModemConfig::mouseDoubleClickEvent(QMouseEvent*) { Form_DblClick(); }

// Escape is taken here and not passed to QDialog, so it does nothing while Cancel is disabled.
// Keys other than F1 and Escape keep their usual dialog meaning.
void ModemConfig::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (CancelCmd->isEnabled()) CancelCmd_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
