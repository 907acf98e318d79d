#include "app/MDIDevFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/Messages.h"
#include "services/Utilities.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MDIDevFrame::MDIDevFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromLatin1(Caption));
    mdiArea_ = new QMdiArea(this);
    setCentralWidget(mdiArea_);
    resize(1024, 700);

    configurationMenu_ = menuBar()->addMenu(QString());
    languageMenu_ = configurationMenu_->addMenu(QString());
    for (int i = 0; i < LanguageMenuItems; ++i) {
        QAction* item = languageMenu_->addAction(QString());
        item->setCheckable(true);
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] { ssLangMenu_Click(i); });
        ssLangMenu_[static_cast<size_t>(i)] = item;
    }
    helpMenu_ = menuBar()->addMenu(QString());
    smnuContents_ = helpMenu_->addAction(QString());
    connect(smnuContents_, &QAction::triggered, this, [this] { smnuContents_Click(); });

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { Global::ShowHelpTopic(HelpContextID); });
}

bool MDIDevFrame::MDIForm_Load() {
    Global::ReadRegionalSettings();
    if (!Global::CheckLanguageIniExists()) return false;
    Global::ReadProductIniSettings();
    if (!Menu::LoadLanguageList()) return false;
    Global::LoadLanguageTexts();
    if (!Global::CheckDatabaseExists()) return false;
    Global::SetHelpFilePath();
    LoadMenuCaptions();
    Menu::ShowLanguageMenuItems(*this);
    HelpContextID = 3;
    return true;
}

void MDIDevFrame::LoadMenuCaptions() {
    configurationMenu_->setTitle(Q(LanguageTexts(TextConfigurationMenu)));
    languageMenu_->setTitle(Q(LanguageTexts(TextLanguageMenu)));
    helpMenu_->setTitle(Q(LanguageTexts(TextHelpMenu)));
    smnuContents_->setText(Q(LanguageTexts(TextContentsItem)));
    for (int i = 0; i < LanguageMenuItems; ++i)
        ssLangMenu_[static_cast<size_t>(i)]->setText(Q(LanguageList[static_cast<size_t>(i)].Name));
}

void MDIDevFrame::SetLanguageItemVisible(int index, bool visible) {
    ssLangMenu_.at(static_cast<size_t>(index))->setVisible(visible);
}

void MDIDevFrame::SetLanguageItemChecked(int index, bool checked) {
    ssLangMenu_.at(static_cast<size_t>(index))->setChecked(checked);
}

void MDIDevFrame::ssLangMenu_Click(int index) {
    Menu::CheckCurrentLanguageItem(*this);
    CurrentLanguage[1] = static_cast<int16_t>(index);
    if (CurrentLanguage[1] == CurrentLanguage[0]) return;
    int answer = Platform::MsgBox(LanguageTexts(920) + "\r" + LanguageTexts(921), MessageStyle::QuestionYesNo,
                                  LanguageTexts(922));
    if (answer != MessageAnswer::Yes) return;
    SetLanguageItemChecked(index, true);
    AppClosing = -1;
    // The choice is in the product ini before the new copy starts and reads it.
    SaveToIniFile();
    Platform::Shell().StartProgram(Platform::ExecutablePath(), {});
    closing_ = true;
    close();
}

void MDIDevFrame::smnuContents_Click() { Global::ShowHelpContents(); }

void MDIDevFrame::SaveToIniFile() {
    const std::string ini = ProgramIniPath();
    if (!Global::FileExists(ini)) return;
    if (!Platform::WriteProfileString(ini, "General", "Dictionary", std::to_string(CurrentLanguage[1])))
        Platform::MsgBox(LanguageTexts(901), MessageStyle::Plain);
}

void MDIDevFrame::CloseApplication() {
    if (closing_) return;
    closing_ = true;
    AppClosing = -1;
    SaveToIniFile();
    close();
}

void MDIDevFrame::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        AppClosing = -1;
        SaveToIniFile();
    }
    event->accept();
}
