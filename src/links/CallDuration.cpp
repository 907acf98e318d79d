/*
 * Shows the durations held in the shared CallStatistics record and lets the operator reset them.
 * The constructor creates the widgets, then LoadFormStrings sets the fixed texts and
 * LoadInformation the values. A confirmed reset clears and saves the record through CallStatistic
 * and runs LoadInformation again, so the labels always come from the record and are not changed
 * separately.
 */
#include "links/CallDuration.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "links/CallStatistic.h"
#include "links/ModemDialogPlace.h"
#include "links/ModemLinkState.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"

namespace {

// Places a label at a position in twips but gives it no size, so callers have to run adjustSize
// once the text is set. The parent owns the label.
QLabel* NewLabel(QWidget* parent, const char* name, int left, int top, const char* colour) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    l->move(Platform::TwipsToPixels(left), Platform::TwipsToPixels(top));
    return l;
}

}  // namespace

CallDuration::CallDuration(QWidget* parent, const QWidget* mainWindow) : QDialog(parent) {
    setObjectName("CallDuration");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(6615), Platform::TwipsToPixels(3615));
    LastCallLabel = NewLabel(this, "LastCallLabel", 240, 360, "#C00000");
    LastCallDurValue = NewLabel(this, "LastCallDurValue", 840, 720, "#C00000");
    TotalCallDurationLabel = NewLabel(this, "TotalCallDurationLabel", 240, 1560, "#000080");
    TotalCallDurValue = NewLabel(this, "TotalCallDurValue", 840, 1920, "#000080");
    CloseCmd = new QPushButton(this);
    CloseCmd->setObjectName("CloseCmd");
    Platform::PlaceTwips(CloseCmd, 840, 3120, 2175, 375);
    ResetCallCounterCmd = new QPushButton(this);
    ResetCallCounterCmd->setObjectName("ResetCallCounterCmd");
    Platform::PlaceTwips(ResetCallCounterCmd, 3600, 3120, 2055, 375);
    connect(CloseCmd, &QPushButton::clicked, this, [this] { CloseCmd_Click(); });
    connect(ResetCallCounterCmd, &QPushButton::clicked, this, [this] { ResetCallCounterCmd_Click(); });

    // Load.
    ModemDialogPlace::Centre(*this, mainWindow);
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    LoadFormStrings();
    ResetCallCounterCmd->setEnabled(true);
    // The call timing raises this flag whenever it changes the durations. Clearing it before the
    // values are read means that a later change raises it anew.
    CallTimeChanged = false;
    LoadInformation();
}

void CallDuration::LoadFormStrings() {
    // An empty date means that no reset was ever recorded. The reset supplies today's date, which
    // LoadInformation puts into the caption of the total, so this has to run first; it also zeroes
    // the durations and saves them.
    if (CallStatistics.LastResetDate.empty()) CallStatistic::ResetCallStatistics();
    setWindowTitle(LanguageText(TxtCaption));
    LastCallLabel->setText(LanguageText(TxtLastCall));
    LastCallLabel->adjustSize();
    CloseCmd->setText(LanguageText(TxtClose));
    ResetCallCounterCmd->setText(LanguageText(TxtReset));
}

void CallDuration::LoadInformation() {
    LastCallDurValue->setText(QString::fromStdString(CallStatistic::FormatDurationLong(CallStatistics.LastCallDur)));
    TotalCallDurValue->setText(QString::fromStdString(CallStatistic::FormatDurationLong(CallStatistics.TotalCallDur)));
    TotalCallDurationLabel->setText(
        QString::fromStdString(LanguageTexts(TxtTotalSince) + " " + CallStatistics.LastResetDate));
    // No layout manages these labels, so without this a longer text, such as one that gains hours,
    // would be cut off.
    for (QLabel* l : {LastCallDurValue, TotalCallDurValue, TotalCallDurationLabel}) l->adjustSize();
}

void CallDuration::ResetCallCounterCmd_Click() {
    // The second button, No, is the default, so a hasty Enter keeps the counters.
    const int answer = Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TxtResetAsk)),
                                        Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                                        LanguageTexts(TxtResetTitle));
    if (answer != Platform::IdYes) return;
    // Stays disabled for as long as this dialog lives; the constructor enables it for a new one.
    ResetCallCounterCmd->setEnabled(false);
    CallStatistic::ResetCallStatistics();
    LoadInformation();
}

// Nothing waits to be accepted, since a reset is saved at once, so closing ends like Esc.
void CallDuration::CloseCmd_Click() { reject(); }

void CallDuration::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);  // Esc closes
}
