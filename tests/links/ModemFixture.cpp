/*
 * Puts the program's serial port on a pseudo-terminal with a simulated modem at the far end, and
 * drives both by a manual clock. The program's state is global, so a Line resets it before opening
 * the port and again when destroyed. DoEvents moves the clock, the modem and the timers on by one
 * step; RunMs, RunUntil and RunTicks are loops over that step. ProgramWindows lends its main
 * window to a Line for those timers and writes to that Line when it closes, so the Line has to
 * outlive it.
 */
#include "ConnectRun.h"
#include "ModemFixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include "EngineReset.h"
#include "WindowChecks.h"
#include "app/AppState.h"
#include "app/AppWiring.h"
#include "app/GuardedTimer.h"
#include "app/NetForm.h"
#include "families/ph/DevPH.h"
#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/Dialogue.h"
#include "registry/LocationTable.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"
#include "sim/PHInstrument.h"
#include "app/EngineEntry.h"
#include "app/MDIDevFrame.h"
#include "app/WindowArrange.h"
#include "engine/LifeHooks.h"
#include "registry/DeviceWindowFactory.h"
#include "app/GenSetForm.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "links/AdvanSet.h"
#include "links/CallStatistic.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemSettings.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace ModemTest {

void ResetModemLink() {
    ResetModemLinkState();
    ModemSettings = ModemSettingsRecord{};
    CallStatistics = CallStatisticsRecord{};
    CallTiming = CallTimingRecord{};
    ModemBarValues = ModemBarValuesRecord{};
    ModemBar::SetMaker({});
    Modem::SetRemoteUnitLogin(nullptr);
    CelvoxPI::SetWaitHost(nullptr);
    ModemLogOn = 0;
    ModemInfoOn = 0;
    AutoRetry = 0;
    DialNumber.clear();
    MasterDevicePassword.clear();
    CurrentLanguage = {0, 0};
}

void ForgetWiring() {
    EngineEntry::Reset();
    CelvoxPI::SetWaitHost(nullptr);
    Modem::SetRemoteUnitLogin(nullptr);
    Comm::ResetLinks();
    LifeHooks::ResetAll();
    GenSetForm::Links() = GenSetFormLinks{};
    Registry::Services().AddModemDelay = nullptr;
    Resizcod::ModemBarBottom = [] { return 10 + 360; };
    ModemBar::SetMaker({});
    AdvanSet::SetAutodetection(nullptr);
}

Line::Line(int step) : folder(true), stepMs(step) {
    savedLanguageFile_ = LanguageFile;
    savedLanguageSection_ = LanguageSection;
    TestSupport::ResetEngineState();
    ResetModemLink();
    TestSupport::LoadEnglishTexts();
    const std::string path = modem.OpenPty();
    // The ini entry leads port 3 to the pseudo-terminal. It must be written, the profile cache
    // dropped and ComPort set before OpenCommPort, or the port would be looked up from older
    // values.
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", "3", path);
    Platform::ForgetCachedProfiles();
    ComPort = 3;
    Init::OpenCommPort();
    PortNotOpen = 0;
    Comm::MSComm1().SetModemLines(&modem);
    modem.peer = &peer;
    Platform::SetShellService(this);
    // Counting starts from here, so characters written while the port was opened are not news to
    // the first ProgramWrote.
    written_ = Comm::MSComm1().CharactersWritten();
}

Line::~Line() {
    // The shell service and the port's modem lines point into this object, so both are taken out
    // before its members are destroyed.
    Platform::SetShellService(nullptr);
    Comm::MSComm1().SetModemLines(nullptr);
    TestSupport::ResetEngineState();
    ResetModemLink();
    LanguageFile = savedLanguageFile_;
    LanguageSection = savedLanguageSection_;
    LanguageTexts.Clear();
}

void Line::DoEvents() {
    Pass();
    Dialogue::ResumeDue();
}

void Line::Pass() {
    ++events;
    clock.Advance(stepMs);
    // The hook comes before the modem's round and the timers, so a flag it sets is seen by them in
    // the same pass.
    if (onEvents) onEvents();
    MoveLine();
    if (!frame) return;
    frame->SerialManagerTimer->Tick();
    const int64_t now = clock.TickMs();
    if (now >= nextMeasQuery_) {
        nextMeasQuery_ = now + 1000;
        frame->MeasQueryTimer->Tick();
    }
    // The step after the tick, from the event queue as the event loop runs it.
    QCoreApplication::sendPostedEvents(frame->MeasQueryTimer, QEvent::MetaCall);
    // The next due time counts from the present step: with 10 ms steps a tick at 5000 sets 6234,
    // and the timer runs at 6240. A step longer than the period gives one tick, not several.
    if (now >= nextModemTick_) {
        nextModemTick_ = now + 1234;
        frame->tmrMeasQuery->Tick();
    }
}

bool Line::ProgramWrote() {
    const uint64_t written = Comm::MSComm1().CharactersWritten();
    if (written == written_) return false;
    written_ = written;
    return true;
}

void Line::AwaitAnswer() { kvsim::AwaitReadable({Comm::MSComm1().Descriptor()}, LineWaitUs); }

void Line::MoveLine() {
    if (ProgramWrote()) modem.AwaitProgram(LineWaitUs);
    if (modem.Poll()) AwaitAnswer();
}

void Line::RunMs(int64_t ms) {
    const int64_t end = clock.TickMs() + ms;
    while (clock.TickMs() < end) DoEvents();
}

bool Line::RunUntil(const std::function<bool()>& done, int64_t maxMs) {
    const int64_t end = clock.TickMs() + maxMs;
    // done is asked before the limit, so a condition that comes true in the last pass still
    // counts.
    while (!done()) {
        if (clock.TickMs() >= end) return false;
        DoEvents();
    }
    return true;
}

void Line::RunTicks(int n) {
    for (int i = 0; i < n; ++i) {
        // The beat is fixed before the tick starts. If the tick begins at 0 and a dial keeps it
        // until 3000, due goes from 1234 over 2468 to 3702, and 702 ms are left to run.
        const int64_t next = clock.TickMs() + 1234;
        Modem::ManageModemLink();
        while (Modem::TickRunning()) DoEvents();
        // A tick that ran long (a dial) leaves the next one to the timer's next beat.
        int64_t due = next;
        while (due <= clock.TickMs()) due += 1234;
        RunMs(due - clock.TickMs());
    }
}

int Line::RunTicksUntil(const std::function<bool()>& done, int max) {
    int n = 0;
    while (!done() && n < max) {
        RunTicks(1);
        ++n;
    }
    // A result equal to max does not tell whether done came true in the last tick; the caller has
    // to check.
    return n;
}

void Picture(QWidget& window, const std::string& name) {
    const std::string folder = std::string(KV_PROGRAM_DIR) + "/../screenshots/";
    QDir().mkpath(QString::fromStdString(folder));
    window.grab().save(QString::fromStdString(folder + name));
}

kvsim::PHInstrument& AddRemoteSite(Line& line, const std::string& address) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                "VALUES (1, 'Remote', 'Pumping station', '0123456', 7, ?)",
                {address});
    db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                "address, Commtype, LogRequest, LogTime, MaxSamples, DisplaySettingTime, Password) "
                "VALUES ('Remote', -1, -1, 0, 'ZO642', '0', 7, 0, 0, 60, 2000, 5, 1234)");
    // InstrumentID 0 is the one device set up above; the other ids up to MaxDevices - 1 get bare
    // rows, so the location has a row for each id.
    for (int id = 1; id < MaxDevices; ++id)
        db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Remote', ?)", {id});
    db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES ('ZO642', '223')");
    auto& instrument = static_cast<kvsim::PHInstrument&>(
        line.bus.Add(std::make_unique<kvsim::PHInstrument>(7, "ZO642", "223")));
    instrument.pH = 6.85;
    return instrument;
}

ProgramWindows::ProgramWindows(Line& l) : line(l) {
    AppWiring::ConnectSubsystems();
    Global::LoadLocationsFromDB();
    frame = std::make_unique<MDIDevFrame>();
    frame->resize(1200, 800);
    frame->show();
    net = Menu::LoadNetworkWindow(*frame);
    if (net) net->OutlineDevicesTree_Click(0);
    line.frame = frame.get();
}

ProgramWindows::~ProgramWindows() {
    // Cleared first, so a pass during the closing does not tick timers of a window going away.
    line.frame = nullptr;
    TestSupport::CloseDeviceWindows();
    frame.reset();
    NetForm::GraphOpener = nullptr;
    LogLinks::Current().AskLogFileName = nullptr;
    LogLinks::Current().ConnectingAll = nullptr;
    ForgetWiring();
}

namespace {

int DeviceRow(OutlineTree& tree, int device) {
    for (int r = 0; r < tree.ListCount(); ++r)
        if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(TreeNodeKind::Device) &&
            Global::NetTreeQuery(DeviceOfRow, r) == device)
            return r;
    return -1;
}

}  // namespace

void ProgramWindows::DoubleClickDevice(int device) {
    OutlineTree& tree = *net->OutlineDevicesTree;
    if (DeviceRow(tree, device) < 0) net->OutlineDevicesTree_Click(0);
    // The click may have changed the rows, so the row is looked up afresh; -1 then fails the
    // assertion, which leaves only this function and not the calling test.
    const int row = DeviceRow(tree, device);
    ASSERT_GE(row, 0);
    tree.SetListIndex(row);
    net->OutlineDevicesTree_DblClick(row);
    TestSupport::AwaitConnect();
}

bool ProgramWindows::Shows(int device, const char* reading) const {
    auto* w = dynamic_cast<DevPH*>(Devices[device].DeviceWindow.get());
    return Devices[device].DeviceWindowOpen != 0 && w && w->LabelsArray[0]->text() == reading;
}

void Line::DefaultModemSettings() {
    ModemSettings.InitString = "AT&FV1&D0&C1X3E0S7=120";
    // The placeholder gives way to DialNumber, so the modem gets ATDT0123456.
    ModemSettings.DialString = "ATDT<Data phone number>";
    // Type 1 ends the call once no device answers; tests that need a call to stand without one set
    // 2.
    ModemSettings.DisconnectType = 1;
    DialNumber = "0123456";
    MasterDevicePassword = "1234";
    CommMode = 2;
}

}  // namespace ModemTest
