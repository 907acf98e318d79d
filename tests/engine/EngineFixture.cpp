/*
 * Puts the engine's global tables into a known state for tests and reads results back as plain
 * strings. Device records, command templates and command table entries are shared by device index,
 * so a test resets first, then sets up a device and installs one command set for it. The
 * installers write only their own slots, so anything set earlier elsewhere in the tables stays.
 */
#include "EngineFixture.h"

#include "EngineReset.h"

#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/Init.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/ProgramFolder.h"
#include "services/LanguageTexts.h"

namespace EngineTest {

void ResetEngine() { TestSupport::ResetEngineState(); }

// Address and command type are narrowed to 16 bits, so callers should pass values within -32768 to
// 32767.
void SetUpDevice(int device, int address, int commtype, const std::string& type) {
    DeviceRecord& d = Devices[device];
    d.Configured = -1;
    d.Enabled = -1;
    d.Address = static_cast<int16_t>(address);
    d.Commtype = static_cast<int16_t>(commtype);
    d.DeviceType = type;
}

void InstallNativeSet(int device) {
    DeviceTemplates& t = CommandTemplates[device];
    t[1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
    t[2] = {TemplateType::Measurement, 1000, 16, "PHR", 1};
    t[3] = {TemplateType::Measurement, 1000, 16, "MVR", 2};
    t[4] = {TemplateType::Measurement, 1000, 16, "TMR", 3};
    t[5] = {TemplateType::Calibration, 7000, 50, "CAR", 12};
    t[6] = {TemplateType::Password, 1500, 16, "PWD", 43};
    t[7] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    t[8] = {TemplateType::GetSetting, 2000, 35, "GET", 0};
    t[9] = {TemplateType::Key, 2000, 7, "KUP", 28};
    t[10] = {TemplateType::SendStoredValue, 2000, 7, "C*!", 153};
    t[11] = {TemplateType::Special, 2000, 7, "RST", 162};
    t[12] = {TemplateType::LogPage, 8000, 300, "LGP", 0};
    // Entries 1 to 3 match the last field of the three Measurement templates above, so just those
    // measurements are marked as requested.
    for (int e = 1; e <= 3; ++e) CommandTable[device][e].Requested = -1;
}

void InstallModbusSet(int device) {
    DeviceTemplates& t = CommandTemplates[device];
    t[1] = {TemplateType::Identification, 1000, 75, "03", 25};
    t[2] = {TemplateType::Measurement, 1000, 30, "03", 1};
    t[3] = {TemplateType::GetSetting, 8000, 30, "03", 0};
    t[4] = {TemplateType::SetSetting, 1000, 30, "10", 0};
    t[5] = {TemplateType::Password, 1000, 30, "10", 43};
    CommandTable[device][1].Requested = -1;
    // Indexes 1 and 43 repeat the last field of the Measurement and Password templates, tying each
    // code text to its template.
    CommandTable[device][1].CodeText = Variant("0100");
    CommandTable[device][43].CodeText = Variant("1E00");
}

std::string Text(int n) { return LanguageTexts(n); }

void LoadEnglishTexts() { TestSupport::LoadEnglishTexts(); }

// Joins the chosen queue's texts in iteration order, so "PHR" then "MVR" gives "PHR|MVR"; an empty
// queue gives an empty string.
std::string QueueTexts(int device, bool high) {
    std::string out;
    SerialClass& link = DeviceLinks[device];
    for (const QueuedCommand& q : high ? link.HighQueue() : link.LowQueue()) {
        if (!out.empty()) out += "|";
        out += q.Text;
    }
    return out;
}

}  // namespace EngineTest
