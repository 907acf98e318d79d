/*
 * Settles which sheet of a KV 880 log workbook is opened, and in which viewer work mode.
 * SheetFromFile probes the sample sheets first and runs the dialog when two or more hold records;
 * otherwise it decides without asking. The dialog hands its answer back through
 * LogViewerChoice::ChosenLogSheet and ChosenWorkMode, which its callers read once exec returns.
 * Buttons, sheets and modes all come from the WorkModes table.
 */
#include "families/k880/KV880WorkModeForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <exception>
#include <vector>

#include "engine/Trace.h"
#include "families/k880/WorkModes880.h"
#include "logs/LogViewerChoice.h"
#include "platform/Workbook.h"
#include "platform/Twips.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int KV880LogWorkbook = 5365;              // "KV 880 log workbook"
constexpr int WorkbookHoldsRecordsMoreThan = 5366;  // "This workbook holds records of more than one work mode."
constexpr int WhichRecordsDoYouWant = 5367;         // "Which records do you want to open?"
constexpr int KV880WorkMode = 5368;                 // "KV 880 - work mode"
constexpr int OK = 5374;                            // "&OK"
}  // namespace Txt

int Px(int twips) { return Platform::TwipsToPixels(twips); }

// The same topic number that Register sets for the family's windows.
constexpr int HelpContext = 5;

// The work mode of the option in place i.
const KV880Code::WorkModeRow& OptionRow(size_t i) {
    // Searched by the Option field, not indexed, so the table's row order need not match the order
    // of the buttons.
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes)
        if (row.Option == static_cast<int>(i)) return row;
    // A place that no row names still yields a valid reference.
    return KV880Code::WorkModes[0];
}

}  // namespace

// These window hints leave the title bar without a close button, in keeping with the Escape key
// ignored below: the callers read the choice without looking at exec's result.
KV880WorkModeForm::KV880WorkModeForm(const std::string& typeOfDevice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), typeOfDevice_(typeOfDevice) {
    setObjectName("KV880WorkModeForm");
    setFixedSize(Px(4470), Px(4230));
    setWindowTitle(LanguageText(Txt::KV880LogWorkbook));
    InfoLabel = new QLabel(LanguageText(Txt::WorkbookHoldsRecordsMoreThan), this);
    InfoLabel->setWordWrap(true);
    InfoLabel->setGeometry(Px(240), Px(120), Px(3960), Px(600));
    QuestionLabel = new QLabel(LanguageText(Txt::WhichRecordsDoYouWant), this);
    QuestionLabel->setGeometry(Px(240), Px(780), Px(3960), Px(300));
    WorkModeFrame = new QGroupBox(LanguageText(Txt::KV880WorkMode), this);
    WorkModeFrame->setGeometry(Px(240), Px(1140), Px(3960), Px(2040));
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(LanguageText(OptionRow(i).OptionText), WorkModeFrame);
        option->setObjectName(QString("WorkModeOption_%1").arg(i));
        // Places are 420 twips apart: option 3 starts at 360 + 1260 = 1620 and ends at 1935,
        // inside the frame's 2040.
        option->setGeometry(Px(360), Px(360 + 420 * static_cast<int>(i)), Px(3360), Px(315));
        group->addButton(option, static_cast<int>(i));
        WorkModeOption[i] = option;
    }
    WorkModeCmd = new QPushButton(LanguageText(Txt::OK), this);
    WorkModeCmd->setGeometry(Px(1560), Px(3360), Px(1335), Px(435));
    WorkModeCmd->setDefault(true);
    // No option is checked at the start, so OK waits until WorkModeCmdClick has one to find.
    WorkModeCmd->setEnabled(false);
    // A choice offers OK; nothing takes it back.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) WorkModeCmd->setEnabled(true);
    });
    connect(WorkModeCmd, &QPushButton::clicked, this, [this] { WorkModeCmdClick(); });
    Black::CenterForm(this);
}

void KV880WorkModeForm::WorkModeCmdClick() {
    for (size_t i = 0; i < 4; ++i) {
        if (!WorkModeOption[i]->isChecked()) continue;
        // The sheet is stored for this type code alone; the work mode below is stored for any.
        if (typeOfDevice_ == "DO880") LogViewerChoice::ChosenLogSheet = OptionRow(i).Sheet;
        LogViewerChoice::ChosenWorkMode = OptionRow(i).Mode;
        accept();
        return;
    }
}

void KV880WorkModeForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    // QDialog would reject the dialog on Escape, so the key stops here.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

namespace KV880Code {

namespace {
bool HasRecords(const std::string& workbook, const std::string& sheet) {
    try {
        Platform::WorkbookBinding b;
        b.DatabaseName = workbook;
        b.RecordSource = sheet;
        b.Refresh();
        // Eof straight after the refresh means an empty sheet.
        const bool any = !b.Eof();
        b.Close();
        return any;
    } catch (const std::exception&) {
        Trace::GaveUp("reading the log sheet");
        // A sheet that cannot be read holds no records to open.
        return false;
    }
}
}  // namespace

// The returned sheet and workMode belong together, and workMode is set on every path.
std::string SheetFromFile(const std::string& workbook, int& workMode) {
    std::vector<const WorkModeRow*> withRecords;
    for (const WorkModeRow& row : WorkModes)
        if (HasRecords(workbook, row.Sheet)) withRecords.push_back(&row);
    if (withRecords.size() >= 2) {
        // The form gets just the type code, so it offers all four options, whichever sheets hold
        // records.
        KV880WorkModeForm form("DO880");
        form.exec();
        workMode = LogViewerChoice::ChosenWorkMode;
        return LogViewerChoice::ChosenLogSheet;
    }
    if (withRecords.size() == 1) {
        workMode = withRecords[0]->Mode;
        return withRecords[0]->Sheet;
    }
    // Instrument logs count only when no sample sheet has records; the first in table order wins,
    // without a question.
    for (const WorkModeRow& row : WorkModes)
        if (HasRecords(workbook, row.LogSheet)) {
            workMode = row.LogMode;
            return row.LogSheet;
        }
    // With no records anywhere, the first row's sample sheet is the default.
    workMode = WorkModes[0].Mode;
    return WorkModes[0].Sheet;
}

}  // namespace KV880Code
