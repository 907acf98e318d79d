#include "app/MDIDevFrame.h"

#include "app/MenuCommands.h"
#include "app/MenuPopups.h"
#include "app/WindowArrange.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QUrl>

#include "app/AboutBox.h"
#include "app/AppHooks.h"
#include "app/AppState.h"
#include "app/EngineEntry.h"
#include "app/GuardedTimer.h"
#include "app/LinkNotifier.h"
#include "app/ImgLib.h"
#include "app/Password.h"
#include "app/PasswordDialogs.h"
#include "engine/DebugMonitor.h"
#include "app/ProgramPassword.h"
#include "app/ProgramState.h"
#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/LifeHooks.h"
#include "engine/Trace.h"
#include "links/ModemLinkState.h"
#include "platform/Database.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetworkTable.h"
#include "app/GenSetForm.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/Messages.h"
#include "services/Utilities.h"

namespace {

// kept across resets: the main window, set and cleared by itself (the start-up
// resets the program state while it is being made)
MDIDevFrame* instance = nullptr;

// Runs one step of the start-up or shut-down: an empty hook is a step with nothing to do.
void Run(const std::function<void()>& step) {
    if (step) step();
}

// A shut-down step traps its failure and lets the next step run.
void RunTrapped(const std::function<void()>& step) {
    try {
        Run(step);
    } catch (...) {
        Trace::GaveUp("a shut-down step");
        // the failed step is left behind; the next one runs.
    }
}

}  // namespace

const std::vector<std::pair<std::string, int>>& MDIDevFrame::MenuCaptionTexts() {
    static const std::vector<std::pair<std::string, int>> table = {
        {"mnuFile", 7400},
        {"smnuOpenLog", 7401},
        {"smnuExit", 7402},
        {"mnuNetwork", 7403},
        {"smnuLoadNetCfg", 7404},
        {"smnuLoadLocCfg", 7405},
        {"smnuLocInfo", 7406},
        {"mnuDevice", 7407},
        {"smnuConnect", 7408},
        {"smnuDisconnect", 7409},
        {"smnuConnectAll", 7410},
        {"smnuDiscAll", 7411},
        {"smnuEnable", 7412},
        {"smnuDisable", 7413},
        {"smnuOptions", 7414},
        {"smnuSettings", 7415},
        {"smnuSpecialOptions", 7416},
        {"smnuRemoteControl", 7417},
        {"smnuInstrLogData", 7418},
        {"smnuOpenGraphic", 7419},
        {"smnuDeviceLog", 7420},
        {"mnuConfiguration", TextConfigurationMenu},
        {"mnuLanguage", TextLanguageMenu},
        {"smnuCommunications", 7423},
        {"smnuConfModem", 7424},
        {"smnuWorkOnline", 7425},
        {"smnuProgramPassword", 7426},
        {"mnuWindow", 7427},
        {"smnuCascade", 7428},
        {"smnuTile", 7429},
        {"smnuCloseAll", 7430},
        {"smnuEntireNet", 7431},
        {"smnuDebugMonitor", 7983},
        {"mnuHelp", TextHelpMenu},
        {"smnuContents", TextContentsItem},
        {"smnuAbout", 7434},
    };
    return table;
}

MDIDevFrame::MDIDevFrame(QWidget* parent) : QMainWindow(parent) {
    instance = this;
    setObjectName(QStringLiteral("MDIDevFrame"));
    setWindowTitle(QString::fromLatin1(Caption));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    resize(1024, 700);
    BuildMenus();
    Menu::Install(*this);

    auto& engine = EngineEntry::engine();
    linkNotifier = new LinkNotifier([&engine] { return engine.LinkDescriptor ? engine.LinkDescriptor() : -1; },
                                    [&engine] { EngineEntry::Call(engine.LinkReadable); }, this);
    SerialManagerTimer = new GuardedTimer(20, [this, &engine] {
        EngineEntry::Call(engine.SerialManagerTick);
        linkNotifier->Follow();
    }, this);
    MeasQueryTimer = new GuardedTimer(1000, [this] { MeasQueryTimer_Timer(); }, this);
    tmrMeasQuery = new GuardedTimer(1234, [this] { tmrMeasQuery_Timer(); }, this);
    // A connect's devices, and a device that answered since Connect All, get
    // their windows after the tick, from the event loop once the tick's slot
    // has returned: a question a log workbook asks then waits in its own loop
    // while this timer keeps polling and logging the others.
    MeasQueryTimer->SetAfterTick([] { EngineEntry::Call(EngineEntry::engine().AfterSecondTick); });

    // The engine starts and stops the scheduler and sets the intervals while a
    // remote keypad window is open (-1 keeps an interval).
    LifeHooks::RunSerialManagerTimer = [this](bool run) {
        SerialManagerTimer->SetEnabled(run);
        linkNotifier->SetEnabled(run);
    };
    LifeHooks::SerialManagerInterval = [this] { return SerialManagerTimer->Interval(); };
    LifeHooks::SetTimerIntervals = [this](int serialManagerMs, int tmrMeasQueryMs, int measQueryMs) {
        if (serialManagerMs >= 0) SerialManagerTimer->SetInterval(serialManagerMs);
        if (tmrMeasQueryMs >= 0) tmrMeasQuery->SetInterval(tmrMeasQueryMs);
        if (measQueryMs >= 0) MeasQueryTimer->SetInterval(measQueryMs);
    };
    // The Device menu follows the identification wait window: greyed while it
    // is open, usable again (when the tree has a row) once it closes.
    LifeHooks::EnableDeviceMenu = [](bool allowed) { Menu::EnableDeviceMenu(allowed); };
    // The general settings dialog, shown modally over the main window by the
    // Communications command and by the engine after some port errors.
    ::EngineHooks::ShowGenSetForm = [this] {
        GenSetForm dialog(this);
        dialog.exec();
    };
    // The TCP client's close and error events come to the main window.
    Comm::WS().OnClose = [this] { WS_Close(); };
    Comm::WS().OnError = [this](int number, const std::string& description) { WS_Error(number, description); };

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (AppHooks::services().ShowHelpTopic) AppHooks::services().ShowHelpTopic(HelpContextID);
    });

    RunPassTest = [this] {
        PassTest dialog(isVisible() ? this : nullptr);
        dialog.exec();
        return dialog.Result();
    };
    RunFirstRunPassword = [this] {
        Password dialog(Password::Mode::FirstRun, isVisible() ? this : nullptr);
        dialog.exec();
        return dialog.Saved();
    };
}

MDIDevFrame::~MDIDevFrame() {
    if (instance != this) return;
    instance = nullptr;
    LifeHooks::RunSerialManagerTimer = {};
    LifeHooks::SerialManagerInterval = {};
    LifeHooks::SetTimerIntervals = {};
    LifeHooks::EnableDeviceMenu = {};
    ::EngineHooks::ShowGenSetForm = {};
    Comm::WS().OnClose = {};
    Comm::WS().OnError = {};
}

MDIDevFrame* MDIDevFrame::Instance() { return instance; }

QAction* MDIDevFrame::AddItem(QMenu* menu, const std::string& name) {
    QAction* a = menu->addAction(QString::fromStdString(name));
    a->setObjectName(QString::fromStdString(name));
    a->setEnabled(false);
    items_[name] = a;
    connect(a, &QAction::triggered, this, [this, name] {
        auto it = commands_.find(name);
        if (it != commands_.end() && it->second) it->second();
    });
    return a;
}

void MDIDevFrame::BuildMenus() {
    auto addMenu = [this](const char* name) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(name));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    mnuFile = addMenu("mnuFile");
    AddItem(mnuFile, "smnuOpenLog")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFile->addSeparator();
    AddItem(mnuFile, "smnuExit");

    mnuNetwork = addMenu("mnuNetwork");
    for (const char* n : {"smnuLoadNetCfg", "smnuLoadLocCfg", "smnuLocInfo"}) AddItem(mnuNetwork, n);

    mnuDevice = addMenu("mnuDevice");
    for (const char* n : {"smnuConnect", "smnuDisconnect", "smnuConnectAll", "smnuDiscAll"}) AddItem(mnuDevice, n);
    mnuDevice->addSeparator();
    for (const char* n : {"smnuEnable", "smnuDisable"}) AddItem(mnuDevice, n);
    mnuDevice->addSeparator();
    for (const char* n : {"smnuOptions", "smnuSettings", "smnuSpecialOptions", "smnuRemoteControl",
                          "smnuInstrLogData"})
        AddItem(mnuDevice, n);
    mnuDevice->addSeparator();
    for (const char* n : {"smnuOpenGraphic", "smnuDeviceLog"}) AddItem(mnuDevice, n);

    mnuConfiguration = addMenu("mnuConfiguration");
    mnuLanguage = mnuConfiguration->addMenu(QStringLiteral("mnuLanguage"));
    mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
    for (int i = 0; i < LanguageItems; ++i) {
        QAction* a = mnuLanguage->addAction(QString());
        a->setObjectName(QStringLiteral("ssLangMenu%1").arg(i));
        a->setCheckable(true);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { ssLangMenu_Click(i); });
        ssLangMenu_[static_cast<size_t>(i)] = a;
    }
    for (const char* n : {"smnuCommunications", "smnuConfModem", "smnuWorkOnline", "smnuProgramPassword"})
        AddItem(mnuConfiguration, n);
    items_["smnuWorkOnline"]->setCheckable(true);

    mnuWindow = addMenu("mnuWindow");
    for (const char* n : {"smnuCascade", "smnuTile", "smnuCloseAll", "smnuEntireNet"}) AddItem(mnuWindow, n);
    items_["smnuEntireNet"]->setCheckable(true);
    // Only in the hidden debug mode.
    AddItem(mnuWindow, "smnuDebugMonitor")->setVisible(false);

    mnuHelp = addMenu("mnuHelp");
    for (const char* n : {"smnuContents", "smnuAbout"}) AddItem(mnuHelp, n);

    // The main window's own commands.
    SetCommand("smnuExit", [this] { close(); });
    SetCommand("smnuWorkOnline", [this] { smnuWorkOnline_Click(); });
    SetCommand("smnuProgramPassword", [this] { smnuProgramPassword_Click(); });
    SetCommand("smnuContents", [this] { smnuContents_Click(); });
    SetCommand("smnuAbout", [this] { smnuAbout_Click(); });
    SetCommand("smnuCommunications", [] {
        if (::EngineHooks::ShowGenSetForm) ::EngineHooks::ShowGenSetForm();
    });
    SetCommand("smnuCascade", [this] { mdiArea->cascadeSubWindows(); });
    SetCommand("smnuTile", [this] { Resizcod::TileDeviceWindows(*mdiArea); });
    SetCommand("smnuDebugMonitor", [this] {
        if (DebugMode != 0) DebugMonitor::Show(mdiArea);
    });
}

void MDIDevFrame::SetCommand(const std::string& item, std::function<void()> command) {
    auto it = items_.find(item);
    if (it == items_.end()) return;
    it->second->setEnabled(static_cast<bool>(command));
    commands_[item] = std::move(command);
}

QAction* MDIDevFrame::MenuItem(const std::string& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

int MDIDevFrame::Height() const { return Platform::PixelsToTwips(height()); }
int MDIDevFrame::Width() const { return Platform::PixelsToTwips(width()); }

// ------------------------------------------------------------------ start-up

bool MDIDevFrame::MDIForm_Load(const std::vector<std::string>& args) {
    auto& sv = AppHooks::services();
    auto& engine = EngineEntry::engine();
    auto& links = EngineEntry::links();
    auto endProgram = [] {
        QApplication::restoreOverrideCursor();
        return false;
    };

    // Caption and icon; the program folder and the product ini path are known
    // from here on (Platform::ProgramFolder, ProgramIniPath).
    setWindowTitle(QString::fromLatin1(Caption));
    ProgramState::Reset();
    Run(sv.SetLogTemplateName);
    Run(sv.ClearDeviceLogFiles);
    SerialManagerTimer->SetEnabled(true);
    linkNotifier->SetEnabled(true);

    Run(sv.ReadRegionalSettings);
    if (sv.CheckLanguageIniExists && sv.CheckLanguageIniExists() == 0) return endProgram();
    Run(sv.ReadProductIniSettings);
    if (sv.LoadLanguageList && !sv.LoadLanguageList()) return endProgram();
    Run(sv.LoadLanguageTexts);
    if (sv.CheckDatabaseExists && sv.CheckDatabaseExists() == 0) return endProgram();
    Run(sv.SetHelpFilePath);

    if (!AuthenticationCheck()) return endProgram();

    Run(sv.PutItemStringsIntoMDB);
    Menu::LoadMenuCaptions(*this);
    DebugMode = Global::ReadIniString(ProgramIniPath(), "Manufacturer", "Debug") == "1" ? -1 : 0;
    items_["smnuDebugMonitor"]->setVisible(DebugMode != 0);
    Menu::ShowLanguageMenuItems(*this);

    Run(sv.LoadNetConfig);
    Menu::LoadGprsCallSetting();
    Run(links.LoadCallStatistics);
    ModemState = ModemStates::Idle;
    Run(links.LoadModemSettings);
    Run(links.ResetCallTiming);
    CelvoxLastLocation = 255;

    const int16_t online = sv.GetWorkOnline ? sv.GetWorkOnline() : 0;
    items_["smnuWorkOnline"]->setChecked(online != 0);
    UpdateCaption();

    Run(engine.ResetDeviceTable);
    tmrMeasQuery->SetEnabled(true);
    MeasQueryTimer->SetEnabled(true);
    if (engine.ProcessCommandLine) engine.ProcessCommandLine(args);
    Run(engine.InitLocations);
    Menu::LoadNetworkWindow(*this);
    HelpContextID = 3;
    startLocationPending_ = true;
    return true;
}

void MDIDevFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The network window shows only with the main window: a location can be
    // selected from here on.
    if (!startLocationPending_) return;
    startLocationPending_ = false;
    Menu::SelectStartLocation();
}

bool MDIDevFrame::AuthenticationCheck() {
    const std::string db = Platform::ProgramFile("Network.mdb");
    std::optional<ProgramPassword::Stored> stored;
    try {
        stored = ProgramPassword::Load(db);
    } catch (const Platform::DbError&) {
        // A password table that cannot be read must not open the program.
        Platform::MsgBox(AppHooks::Text(PasswordDialogs::TxtSaveFailed), Platform::MbCritical);
        return false;
    }
    if (!stored) {
        // First run: the program password is chosen now; without one the program ends.
        if (!RunFirstRunPassword || !RunFirstRunPassword()) return false;
        RunTrapped(EngineEntry::links().ResetCallStatistics);
        return true;
    }
    if (stored->Remember) return true;
    return RunPassTest && RunPassTest() == PassTest::Outcome::Accepted;
}

// ------------------------------------------------------------------ captions and menus

void MDIDevFrame::UpdateCaption() {
    const auto& sv = AppHooks::services();
    const bool online = sv.GetWorkOnline && sv.GetWorkOnline() != 0;
    std::string caption = Caption;
    if (!online) caption += " " + AppHooks::Text(TxtOffline);
    setWindowTitle(QString::fromStdString(caption));
}

void MDIDevFrame::LoadMenuCaptions() {
    for (const auto& [name, text] : MenuCaptionTexts()) {
        const QString caption = QString::fromStdString(AppHooks::Text(text));
        if (QAction* a = MenuItem(name)) {
            a->setText(caption);
        } else if (QMenu* m = findChild<QMenu*>(QString::fromStdString(name))) {
            m->setTitle(caption);
        }
    }
    for (int i = 0; i < LanguageItems; ++i)
        ssLangMenu_[static_cast<size_t>(i)]->setText(QString::fromStdString(LanguageList[static_cast<size_t>(i)].Name));
}

void MDIDevFrame::SetLanguageItemVisible(int index, bool visible) {
    ssLangMenu_.at(static_cast<size_t>(index))->setVisible(visible);
}

void MDIDevFrame::SetLanguageItemChecked(int index, bool checked) {
    ssLangMenu_.at(static_cast<size_t>(index))->setChecked(checked);
}

void Menu::LoadMenuCaptions(MDIDevFrame& frame) {
    AppState::ResStringBase = 0;
    frame.LoadMenuCaptions();
}

void Menu::LoadGprsCallSetting() {
    GprsCall = Global::ReadIniString(ProgramIniPath(), "Internet", "GPRSCall") == "1" ? "1" : "0";
}

// ------------------------------------------------------------------ commands

void MDIDevFrame::ssLangMenu_Click(int index) {
    Menu::CheckCurrentLanguageItem(*this);
    CurrentLanguage[1] = static_cast<int16_t>(index);
    if (CurrentLanguage[1] == CurrentLanguage[0]) return;
    const std::string prompt = AppHooks::Text(TxtRestartPrompt1) + "\r" + AppHooks::Text(TxtRestartPrompt2);
    const int answer = Platform::MsgBox(prompt, MessageStyle::QuestionYesNo, AppHooks::Text(TxtRestartTitle));
    if (answer != MessageAnswer::Yes) return;
    SetLanguageItemChecked(index, true);
    AppClosing = -1;
    Registry::NetWindowLoaded = 0;
    if (EngineEntry::engine().SetDtr) EngineEntry::engine().SetDtr(false);
    Platform::Shell().StartProgram(Platform::ExecutablePath(), {});
    close();
}

void MDIDevFrame::smnuWorkOnline_Click() {
    QAction* item = items_["smnuWorkOnline"];
    auto& sv = AppHooks::services();
    const bool wasOnline = sv.GetWorkOnline && sv.GetWorkOnline() != 0;
    const bool newState = !wasOnline;
    const auto& change = EngineEntry::engine().ChangeWorkOnlineState;
    if (change && !change(newState)) {
        item->setChecked(wasOnline);
        return;
    }
    item->setChecked(newState);
    if (sv.SetWorkOnline) sv.SetWorkOnline(newState ? -1 : 0);
    UpdateCaption();
}

void MDIDevFrame::smnuContents_Click() {
    if (AppHooks::services().ShowHelpContents) {
        AppHooks::services().ShowHelpContents();
        return;
    }
    Global::ShowHelpContents();
}

void MDIDevFrame::smnuAbout_Click() {
    AboutBox box(this);
    box.exec();
}

void MDIDevFrame::smnuProgramPassword_Click() {
    Password dialog(Password::Mode::Change, this);
    dialog.exec();
}

// ------------------------------------------------------------------ timers

void MDIDevFrame::MeasQueryTimer_Timer() {
    // A message raised in the tick (a refused setting, a lost port) does not
    // hold up the ticks that follow: the boxes that only inform are shown
    // without waiting.
    const Platform::ScopedNonBlockingBoxes boxes;
    EngineEntry::Call(EngineEntry::engine().SecondTick);
    // The Device menu follows the selected device's state (connected, its
    // windows) as the engine changes it.
    Menu::UpdateDeviceMenu();
}

void MDIDevFrame::tmrMeasQuery_Timer() {
    if (!AppState::TickFree) return;
    AppState::TickFree = false;
    struct Free {
        ~Free() { AppState::TickFree = true; }
    } free;
    // A notice of the modem link (a lost carrier, devices of a call that gave
    // no answer) does not hold up the link's next ticks either.
    const Platform::ScopedNonBlockingBoxes boxes;
    ++tmrMeasQueryTicks;
    auto& l = EngineEntry::links();
    if (tmrMeasQueryTicks % 3 == 0) EngineEntry::Call(l.RelayoutInModemMode);
    if (EngineEntry::CommMode() == CommModes::RemoteModem) EngineEntry::Call(l.ManageModemLink);
}

// ------------------------------------------------------------------ serial and TCP events

void MDIDevFrame::WS_Close() {
    if (TcpCloseExpected) return;
    TcpCloseExpected = true;
    Platform::MsgBox(AppHooks::Text(TxtTcpClosed), Platform::MbCritical, AppHooks::Text(TxtTcpClosedTitle));
    auto& l = EngineEntry::links();
    EngineEntry::Call(l.ClearCelvoxSession);
    EngineEntry::Call(EngineEntry::engine().DisconnectAllAndCloseWindows);
    EngineEntry::Call(l.CloseTcpLink);
}

void MDIDevFrame::WS_Error(int, const std::string&) {}

// ------------------------------------------------------------------ shut-down

bool MDIDevFrame::QueryUnload() {
    if (closed_) return true;
    if (AppClosing == 0) {
        auto& l = EngineEntry::links();
        if (l.CloseAppConnection && !l.CloseAppConnection()) return false;
        if (l.IsModemBusy && l.IsModemBusy()) return false;
        bool devicesOpen = false;
        for (int d = 1; d <= MaxDevices; ++d)
            if (Devices[d].Connected || Devices[d].DeviceWindowOpen) devicesOpen = true;
        if (devicesOpen) {
            // A question: No, the second button, is the default, as for the
            // program's other questions.
            const int answer = Platform::MsgBox(AppHooks::Text(TxtCloseDevicesOpen),
                                                Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2,
                                                AppHooks::Text(TxtCloseDevicesTitle));
            if (answer != Platform::IdYes) return false;
        }
    }
    AppClosing = -1;
    Registry::NetWindowLoaded = 0;
    return true;
}

void MDIDevFrame::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    CloseApplication();
    event->accept();
}

void MDIDevFrame::CloseApplication() {
    if (closed_) return;
    SerialManagerTimer->SetEnabled(false);
    linkNotifier->SetEnabled(false);
    MeasQueryTimer->SetEnabled(false);
    tmrMeasQuery->SetEnabled(false);
    ImgLib::Instance().CheckModemTimer->SetEnabled(false);
    AppClosing = -1;
    // The windows closing and the saves below tell a failed save of the
    // network once.
    const Registry::OneSaveNotice oneNotice;
    mdiArea->closeAllSubWindows();
    const auto& sv = AppHooks::services();
    // A database that cannot be written was told at start; each command that
    // stored into it told its own failure, so the exit asks nothing of it.
    if (!Global::DatabaseReadOnlySinceStart()) {
        RunTrapped(sv.SaveNetworkToDB);
        RunTrapped(EngineEntry::links().SaveCallStatistics);
        RunTrapped(sv.SaveNetConfig);
    }
    SaveToIniFile();
    closed_ = true;
    QCoreApplication::quit();
}

void MDIDevFrame::SaveToIniFile() {
    const std::string ini = ProgramIniPath();
    if (!Global::FileExists(ini)) return;
    // Written only when the language changed: a settings file that cannot be
    // written then raises no box for a choice nobody made.
    const std::string language = std::to_string(CurrentLanguage[1]);
    if (Global::ReadIniString(ini, "General", "Dictionary") != language &&
        !Platform::WriteProfileString(ini, "General", "Dictionary", language))
        Platform::MsgBox(AppHooks::Text(TxtIniWriteFailed), Platform::MbOkOnly);
    RunTrapped(EngineEntry::links().SaveModemSettings);
}
