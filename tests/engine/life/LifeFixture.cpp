#include "LifeFixture.h"

#include "EngineReset.h"

#include <QCloseEvent>


#include "engine/ChangeMarks.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/Dispatch.h"
#include "engine/EngineHooks.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "platform/ProgramFolder.h"
#include "registry/StoredFields.h"
#include "services/LanguageTexts.h"

namespace LifeTest {

void ResetEngine() {
    TestSupport::ResetEngineState();
    TestSupport::LoadEnglishTexts();
}

std::string Text(int n) { return LanguageTexts(n); }

// Leaves Connected and Answering alone, so a test that needs a device on the line sets them
// itself.
void SetUpDevice(int device, int address, int commtype, const std::string& type) {
    DeviceRecord& d = Devices[device];
    d.Configured = -1;
    d.Enabled = -1;
    d.Address = static_cast<int16_t>(address);
    d.Commtype = static_cast<int16_t>(commtype);
    d.DeviceType = type;
    d.Location = "Plant";
    // One below the table index, as in AddNetworkRow: device 4 gets 3 in both the record and the
    // row.
    d.InstrumentID = static_cast<int16_t>(device - 1);
    d.GroupChanged0 = 0;  // no reading to show yet
}

void InstallNativeSet(int device) {
    DeviceTemplates& t = CommandTemplates[device];
    t[1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
    t[2] = {TemplateType::Measurement, 1000, 16, "PHR", 1};
    t[3] = {TemplateType::Measurement, 1000, 16, "MVR", 2};
    t[4] = {TemplateType::Measurement, 1000, 16, "TMR", 3};
    t[5] = {TemplateType::GetSetting, 2000, 35, "GET", 0};
    t[6] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    t[7] = {TemplateType::Password, 1500, 16, "PWD", 43};
    // Row 0 is a filler so that the index is the entry number: entry 2 takes -2000 to 2000.
    const double limits[4][2] = {{0, 0}, {0, 14}, {-2000, 2000}, {-10, 150}};
    for (int e = 1; e <= 3; ++e) {
        CommandEntry& c = CommandTable[device][e];
        c.Requested = -1;
        c.ExtraValues = 1;
        // The one extra value in a reading's answer goes to entry 9, the status letter.
        c.FollowCodes[1] = 9;
        c.MinValue = Variant(limits[e][0]);
        c.MaxValue = Variant(limits[e][1]);
    }
    CommandTable[device][9].Requested = -1;
}

void InstallSettings(int device) {
    for (int e : {46, 47}) {
        CommandEntry& c = CommandTable[device][e];
        c.Requested = -1;
        c.State = 3;
        c.CodeText = Variant(e == 46 ? "01" : "02");
        c.Scale = 10;
        c.MinValue = Variant(0);
        c.MaxValue = Variant(200);
    }
}

// A plain insert, unlike AddKnownModel, so a repeated call is not ignored.
void AddNetworkRow(int device, const std::string& location, const std::string& type) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                "VALUES (?, -1, ?, ?, '0', -1)",
                {Platform::DbValue(location), Platform::DbValue(device - 1), Platform::DbValue(type)});
}

void AddKnownModel(const std::string& type, const std::string& variant) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)",
                {Platform::DbValue(type), Platform::DbValue(variant)});
}

TestDeviceWindow::TestDeviceWindow(int device, const std::string& type) : device_(device) {
    NrOfDevice = device;
    TypeOfDevice = type;
    lost = new QLabel("Lost connection", this);
    lost->setObjectName("LostConnectionLabel");
    // Hidden explicitly because LostConnectionShown reads isHidden, which for a child of a window
    // not yet shown is false until hide is called.
    lost->hide();
}

void TestDeviceWindow::Attach() {
    // As the window factory does: the after-connect requests are due again.
    AfterConnectRefreshDone[device_] = 0;
    Devices[device_].DeviceWindow = this;
    Devices[device_].DeviceWindowOpen = -1;
}

bool TestDeviceWindow::valid(int paramIndex, std::string& pValue, int device, bool update) {
    // Recorded before any check, so refused values are listed too, as they were passed in.
    validCalls.emplace_back(paramIndex, pValue);
    if (refuseAll) return false;
    // Status letters are not numbers, so they skip the range check; without update the table stays
    // untouched.
    if (paramIndex == 9) {
        if (update) {
            CommandTable[device][9].Value = Variant(pValue);
            CommandTable[device][9].Valid = -1;
        }
        return true;
    }
    bool ok = Core::ValidateNumericValue(paramIndex, pValue, device, update);
    // Only an accepted and stored reading stamps the time: entry 1 does, setting 46 does not. A
    // due log row waits for entry 183.
    if (ok && update && paramIndex >= 1 && paramIndex <= 5) {
        CommandTable[device][182].Valid = -1;   // date and time of the last reading
        CommandTable[device][183].Valid = -1;
    }
    return ok;
}

void TestDeviceWindow::UpdateLCD() {
    ++lcd;
    lcdTimes.push_back(Platform::TickMs());
}

void TestDeviceWindow::closeEvent(QCloseEvent* e) {
    closed = true;
    // Clears only the flag; the record's DeviceWindow reference is left as Attach set it.
    Devices[device_].DeviceWindowOpen = 0;
    e->accept();
}

TestSettingsWindow::TestSettingsWindow(int device) : device_(device) {
    DeviceNo = device;
    panel = new QLabel(this);
    panel->setObjectName("StatusBarSSPanel");
    setButton = new QPushButton("Set", this);
    setButton->setObjectName("CmdInstrumentID_0");
}

void TestSettingsWindow::Attach() {
    Devices[device_].SettingsWindow = this;
    Devices[device_].SettingsWindowOpen = -1;
}

void TestSettingsWindow::closeEvent(QCloseEvent* e) {
    closed = true;
    Devices[device_].SettingsWindowOpen = 0;
    e->accept();
}

// Hands over the function itself, so the base can run this fixture's reset, English texts
// included.
Wire::Wire() : SimWire(ResetEngine, true) {}

}  // namespace LifeTest
