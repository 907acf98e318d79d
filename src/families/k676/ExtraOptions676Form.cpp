/*
 * Shows one device's active alarms as a list in a modal dialog. ShowSpecial676Form checks the
 * device number and runs the dialog; the constructor enters it in the device's record as the open
 * special window, and the destructor takes the open flag back. While it is open, LoadInformation
 * looks at the change mark of the alarm word and, when it is set, has the list rebuilt from
 * ActiveAlarmLines, which turns the alarm bits into texts.
 */
#include "families/k676/ExtraOptions676Form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "families/common/window/StatusPanel.h"
#include "families/k676/pH676Code.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/ModelCatalogue.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

constexpr int HelpContext = 60;
constexpr int TxtNoAlarm = 4165, TxtClose = 4183, TxtActive = 4185, TxtPage = 4190, TxtCaption = 5835;

int Px(int twips) { return Platform::TwipsToPixels(twips); }

}  // namespace

namespace pH676Code {

std::vector<std::string> ActiveAlarmLines(int device) {
    std::vector<std::string> lines{" "};
    // AlarmList is here the family's table of bits and texts, not the dialog's list widget of the
    // same name; the table's order sets the order of the lines.
    for (const AlarmText& a : AlarmList)
        if (IsAlarmBitSet(device, a.bit) != 0) lines.push_back("    " + LanguageTexts(a.text));
    // Size 1 means that only the leading blank line is there, so no listed bit is set. The result
    // then has two lines; with three alarms set it has four.
    if (lines.size() == 1) lines.push_back("    " + LanguageTexts(TxtNoAlarm));
    return lines;
}

}  // namespace pH676Code

Special676Form::Special676Form(int16_t deviceNo, const std::string& deviceModel, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), DeviceModel(deviceModel) {
    setObjectName("Special676Form");
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(Px(9330), Px(5655));
    SpecialSSTab = new QTabWidget(this);
    SpecialSSTab->setObjectName("SpecialSSTab");
    SpecialSSTab->setGeometry(0, 0, Px(8175), Px(5415));
    auto* page = new QWidget;
    SpecialSSTab->addTab(page, LanguageText(TxtPage));
    ActiveAlarmLabel = new QLabel(LanguageText(TxtActive), page);
    ActiveAlarmLabel->setObjectName("ActiveAlarmLabel");
    ActiveAlarmLabel->move(Px(160), Px(480) - Px(360));
    ActiveAlarmLabel->adjustSize();
    AlarmList = new QListWidget(page);
    AlarmList->setObjectName("AlarmList");
    AlarmList->setGeometry(Px(120), Px(720) - Px(360), Px(7935), Px(4545));
    AlarmList->setStyleSheet(
        "QListWidget { color: rgb(255,0,0); background: rgb(255,224,192); font-weight: bold; }");
    AlarmList->setSelectionMode(QAbstractItemView::NoSelection);
    CloseButton = new QPushButton(LanguageText(TxtClose), this);
    CloseButton->setObjectName("SpecialCmd_3");
    CloseButton->setGeometry(Px(8280), Px(2520), Px(975), Px(495));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBarSSPanel = new StatusPanel(this);
    StatusBarSSPanel->setObjectName("StatusBarSSPanel");
    StatusBarSSPanel->setGeometry(0, Px(5655) - Px(270), Px(9330), Px(270));

    // A number outside the device table makes at() throw, so the range has to be checked before
    // construction, as ShowSpecial676Form does.
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.SpecialWindow = this;
    r.SpecialWindowOpen = -1;
    Core::MarkGroupChanged(DeviceNo, 1);
    setWindowTitle(QString::fromStdString(LanguageTexts(6) + " " + std::to_string(DeviceNo) + " - " +
                                          Global::GetModelName(r.DeviceType) + " - " + LanguageTexts(TxtCaption)));
    AlarmList->clear();
    pH676Code::RequestG12Setting(DeviceNo);
    // Halfway down and across the main window's size, as the program's other
    // dialogs of a device stand.
    Black::PlaceOverMainWindow(this, Black::MainWindow());
}

Special676Form::~Special676Form() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // The flag is cleared only while the record still points at this dialog; if another one has
    // been entered since, its open state stays.
    if (r.SpecialWindow.get() == this) r.SpecialWindowOpen = 0;
}

void Special676Form::LoadInformation() {
    if (Core::IsEntryChanged(DeviceNo, pH676Code::Entry::AlarmWord)) DisplayActiveAlarms(DeviceNo);
}

void Special676Form::DisplayActiveAlarms(int16_t device) {
    AlarmList->clear();
    for (const std::string& line : pH676Code::ActiveAlarmLines(device)) AlarmList->addItem(QString::fromStdString(line));
}

void Special676Form::SetStatus(const std::string& caption, int foreColour) { StatusBarSSPanel->Show(caption, foreColour); }

// F1 is used up here. Other keys go on to QDialog, which lets Esc reject the dialog and Enter
// press the default Close button.
void Special676Form::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

void ShowSpecial676Form(int16_t device, const std::string&) {
    if (device < 1 || device > MaxDevices) return;
    Special676Form form(device, Devices[static_cast<size_t>(device)].DeviceModel, Black::MainWindow());
    // exec() returns once the dialog is closed; form is then destroyed at the end of the scope,
    // which resets the open flag.
    form.exec();
}
