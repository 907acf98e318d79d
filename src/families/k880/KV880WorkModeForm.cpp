#include "families/k880/KV880WorkModeForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <exception>
#include <vector>

#include "logs/LogViewerChoice.h"
#include "platform/Workbook.h"
#include "platform/Twips.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

int Px(int twips) { return Platform::TwipsToPixels(twips); }
QString Text(int n) { return QString::fromStdString(LanguageTexts(n)); }

constexpr int HelpContext = 5;

// The options in their order, and the sheet and work mode each gives.
struct Choice {
    int text;
    const char* sheet;
    int workMode;
};
constexpr Choice Choices[4] = {
    {5369, "KV880EC$", 0}, {5370, "KV880TDS$", 3}, {5371, "KV880COP$", 2}, {5372, "KV880COM$", 1}};

}  // namespace

KV880WorkModeForm::KV880WorkModeForm(const std::string& typeOfDevice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), typeOfDevice_(typeOfDevice) {
    setObjectName("KV880WorkModeForm");
    setFixedSize(Px(4470), Px(4230));
    setWindowTitle(Text(5365));
    InfoLabel = new QLabel(Text(5366), this);
    InfoLabel->setWordWrap(true);
    InfoLabel->setGeometry(Px(240), Px(120), Px(3960), Px(600));
    QuestionLabel = new QLabel(Text(5367), this);
    QuestionLabel->setGeometry(Px(240), Px(780), Px(3960), Px(300));
    WorkModeFrame = new QGroupBox(Text(5368), this);
    WorkModeFrame->setGeometry(Px(240), Px(1140), Px(3960), Px(2040));
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(Text(Choices[i].text), WorkModeFrame);
        option->setObjectName(QString("WorkModeOption_%1").arg(i));
        option->setGeometry(Px(360), Px(360 + 420 * static_cast<int>(i)), Px(3360), Px(315));
        group->addButton(option, static_cast<int>(i));
        WorkModeOption[i] = option;
    }
    WorkModeCmd = new QPushButton(Text(5374), this);
    WorkModeCmd->setGeometry(Px(1560), Px(3360), Px(1335), Px(435));
    WorkModeCmd->setDefault(true);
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
        if (typeOfDevice_ == "DO880") LogViewerChoice::ChosenLogSheet = Choices[i].sheet;
        LogViewerChoice::ChosenWorkMode = Choices[i].workMode;
        accept();
        return;
    }
}

void KV880WorkModeForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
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
        const bool any = !b.Eof();
        b.Close();
        return any;
    } catch (const std::exception&) {
        // A sheet that cannot be read holds no records to open.
        return false;
    }
}
}  // namespace

std::string SheetFromFile(const std::string& workbook, int& workMode) {
    struct Sheet {
        const char* name;
        int mode;
    };
    static const Sheet main[4] = {{"KV880EC$", 0}, {"KV880TDS$", 3}, {"KV880COM$", 1}, {"KV880COP$", 2}};
    static const Sheet ml[4] = {{"KV880ECML$", 4}, {"KV880TDSML$", 7}, {"KV880COMML$", 5}, {"KV880COPML$", 6}};
    std::vector<const Sheet*> withRecords;
    for (const Sheet& s : main)
        if (HasRecords(workbook, s.name)) withRecords.push_back(&s);
    if (withRecords.size() >= 2) {
        KV880WorkModeForm form("DO880");
        form.exec();
        workMode = LogViewerChoice::ChosenWorkMode;
        return LogViewerChoice::ChosenLogSheet;
    }
    if (withRecords.size() == 1) {
        workMode = withRecords[0]->mode;
        return withRecords[0]->name;
    }
    for (const Sheet& s : ml)
        if (HasRecords(workbook, s.name)) {
            workMode = s.mode;
            return s.name;
        }
    workMode = 0;
    return "KV880EC$";
}

}  // namespace KV880Code
