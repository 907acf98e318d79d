/*
 * Builds the modem settings dialog in code and moves values between its controls and the shared
 * ModemSettings and AutoRetry. The constructor lays out the widgets, then loads the texts and the
 * current values. Loading, restoring and setting defaults all go through ShowSettings, which
 * changes the controls alone; SaveInformation, run by the OK button, writes them back. Detecting a
 * modem is left to an object installed from outside through SetAutodetection.
 */
#include "links/AdvanSet.h"

#include "platform/StateRegistry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "links/ModemDialogPlace.h"
#include "links/ModemSettings.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/NetConfig.h"
#include "services/Help.h"
#include "services/LanguageText.h"

namespace {

// Shared by all instances of the dialog and not owned here, so whoever installs it must keep it
// alive while it is set. Null means that no detection is installed.
ModemAutodetection* autodetection = nullptr;

}  // namespace

void AdvanSet::SetAutodetection(ModemAutodetection* detection) { autodetection = detection; }

AdvanSet::AdvanSet(QWidget* parent, const QWidget* reference, bool remoteNetworkChosen) : QDialog(parent) {
    setObjectName("AdvanSet");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(7800), Platform::TwipsToPixels(5100));

    DisconnectFrame = new QGroupBox(this);
    Platform::PlaceTwips(DisconnectFrame, 120, 120, 7560, 1335);
    auto* policyGroup = new QButtonGroup(this);
    for (size_t i = 0; i < DisconnectOption.size(); ++i) {
        QRadioButton* o = DisconnectOption[i] = new QRadioButton(DisconnectFrame);
        o->setObjectName(QStringLiteral("DisconnectOption%1").arg(i));
        // Options 0 and 1 share the top place because option 0 is hidden: i = 0 and i = 1 both
        // give 300, i = 2 gives 630.
        Platform::PlaceTwips(o, 240, 300 + 330 * static_cast<int>(i == 0 ? 0 : i - 1), 7200, 285);
        policyGroup->addButton(o, static_cast<int>(i));
    }
    DisconnectOption[0]->setVisible(false);  // the hidden policy

    AutoRetryFrame = new QGroupBox(this);
    Platform::PlaceTwips(AutoRetryFrame, 120, 1575, 7560, 1005);
    auto* retryGroup = new QButtonGroup(this);
    for (size_t i = 0; i < AutoRetryOption.size(); ++i) {
        QRadioButton* o = AutoRetryOption[i] = new QRadioButton(AutoRetryFrame);
        o->setObjectName(QStringLiteral("AutoRetryOption%1").arg(i));
        Platform::PlaceTwips(o, 240, 300 + 330 * static_cast<int>(i), 7200, 285);
        retryGroup->addButton(o, static_cast<int>(i));
    }

    ModemInitFrame = new QGroupBox(this);
    Platform::PlaceTwips(ModemInitFrame, 120, 2700, 3720, 735);
    ModemInitText = new QLineEdit(ModemInitFrame);
    ModemInitText->setObjectName("ModemInitText");
    Platform::PlaceTwips(ModemInitText, 120, 300, 3480, 315);
    DialStringFrame = new QGroupBox(this);
    Platform::PlaceTwips(DialStringFrame, 3960, 2700, 3720, 735);
    DialStringText = new QLineEdit(DialStringFrame);
    DialStringText->setObjectName("DialStringText");
    Platform::PlaceTwips(DialStringText, 120, 300, 3480, 315);
    // The limit also applies to setText, so a longer stored string is shown cut to 100 characters.
    for (QLineEdit* e : {ModemInitText, DialStringText}) e->setMaxLength(MaxStringLength);

    // Positions are listed in the order of the Button enum, which is also the index passed to the
    // click handler; Autodetect, index 4, therefore sits at 5160, 3600 in the upper row.
    const int lefts[5] = {120, 2640, 120, 2640, 5160};
    const int tops[5] = {3600, 3600, 4200, 4200, 3600};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = AdvancedSetCmd[static_cast<size_t>(i)] = new QPushButton(this);
        b->setObjectName(QStringLiteral("AdvancedSetCmd%1").arg(i));
        // Push buttons in a dialog are auto-default otherwise, and Enter in a text field would
        // click one of them.
        b->setAutoDefault(false);
        Platform::PlaceTwips(b, lefts[i], tops[i], 2400, 435);
        connect(b, &QPushButton::clicked, this, [this, i] { AdvancedSetCmd_Click(i); });
    }

    // Load.
    ModemDialogPlace::Centre(*this, reference);
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    LoadFormStrings();
    LoadInformation();
    // Disabling a frame disables the options inside it, but they still show the stored values and
    // OK still reads them.
    for (QGroupBox* f : {DisconnectFrame, AutoRetryFrame}) f->setEnabled(remoteNetworkChosen);
}

// Option texts directly follow the text of their frame, so DisconnectOption[2] takes 4470 + 1 + 2
// = 4473. Renumbering the texts must keep these runs unbroken.
void AdvanSet::LoadFormStrings() {
    setWindowTitle(LanguageText(TxtCaption));
    DisconnectFrame->setTitle(LanguageText(TxtDisconnectFrame));
    for (size_t i = 0; i < DisconnectOption.size(); ++i)
        DisconnectOption[i]->setText(LanguageText(TxtDisconnectFrame + 1 + static_cast<int>(i)));
    AutoRetryFrame->setTitle(LanguageText(TxtAutoRetryFrame));
    for (size_t i = 0; i < AutoRetryOption.size(); ++i)
        AutoRetryOption[i]->setText(LanguageText(TxtAutoRetryFrame + 1 + static_cast<int>(i)));
    ModemInitFrame->setTitle(LanguageText(TxtInitFrame));
    DialStringFrame->setTitle(LanguageText(TxtDialFrame));
    for (int i = 0; i < 4; ++i) AdvancedSetCmd[static_cast<size_t>(i)]->setText(LanguageText(TxtSetDefault + i));
    // Set apart from the loop because its number, 4485, does not continue the run 4479 to 4482.
    AdvancedSetCmd[Autodetect]->setText(LanguageText(TxtAutodetect));
}

void AdvanSet::ShowSettings(const std::string& init, const std::string& dial, int16_t policy, bool autoRetry) {
    ModemInitText->setText(QString::fromStdString(init));
    DialStringText->setText(QString::fromStdString(dial));
    // A policy outside the list selects nothing, as the hidden one.
    for (size_t i = 0; i < DisconnectOption.size(); ++i) {
        QButtonGroup* g = DisconnectOption[i]->group();
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // the change; otherwise an earlier choice would survive a policy that matches no option.
        g->setExclusive(false);
        DisconnectOption[i]->setChecked(static_cast<int>(i) == policy);
        g->setExclusive(true);
    }
    // One of the two always applies here, so checking it is enough and the group clears the other.
    AutoRetryOption[autoRetry ? 1 : 0]->setChecked(true);
}

void AdvanSet::LoadInformation() {
    ShowSettings(ModemSettings.InitString, ModemSettings.DialString, ModemSettings.DisconnectType, AutoRetry != 0);
}

void AdvanSet::SaveInformation() {
    ModemSettings.InitString = ModemInitText->text().toStdString();
    ModemSettings.DialString = DialStringText->text().toStdString();
    // With neither visible option checked, DisconnectType keeps its value, so a hidden policy 0
    // survives OK unless the operator picks another.
    if (DisconnectOption[1]->isChecked())
        ModemSettings.DisconnectType = 1;
    else if (DisconnectOption[2]->isChecked())
        ModemSettings.DisconnectType = 2;
    // True is stored as -1; LoadInformation accepts any nonzero value as true.
    AutoRetry = AutoRetryOption[0]->isChecked() ? 0 : -1;
}

void AdvanSet::AdvancedSetCmd_Click(int index) {
    switch (index) {
    case SetDefault:
        // Fills the controls only, so Cancel still discards the defaults.
        ShowSettings(DefaultInitString, DefaultDialString, 1, false);
        break;
    case RestorePrevious:
        LoadInformation();
        break;
    case Ok:
        SaveInformation();
        accept();
        break;
    case Cancel:
        reject();
        break;
    case Autodetect:
        // A detection that is not installed and one that finds no modem end in the same message.
        if (!autodetection || !autodetection->DetectAndChoose(*this))
            Platform::MsgBox(LanguageText(TxtNoModem).toStdString(), Platform::MbExclamation,
                             LanguageText(TxtNoModemTitle).toStdString());
        break;
    default:
        break;
    }
}

void AdvanSet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    // Other keys need the base class, which closes the dialog on Esc.
    QDialog::keyPressEvent(event);
}

// After this reset the Autodetect button gives the no-modem message until a detection is installed
// again.
KV_REGISTER_WIRING_RESET([] { autodetection = nullptr; });
