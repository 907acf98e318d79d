// The instrument answer path: the fuzzer's bytes arrive on the line as the
// answer to a command the engine has sent, and go through the link's collection
// and decoding, the time-outs and re-sends, the settling of a late answer, and
// the once-a-second dispatch into the command table and the device window's
// rules, for the own protocol (basic pH and KV 671 controllers), its KV 676
// dialect and Modbus ASCII (the analyzers).
//
// The input: a header that sets the scene, then the answer bytes.
//   byte 0  the device: family and model
//   byte 1  bit 0: RS-232 (no address on the line), bit 1: a device window is
//           open, bit 2: the command went into the high queue, bit 3: the
//           device was identified before
//   byte 2  the device slot 1..31 (the bus address is the slot's number)
//   byte 3  the command template sent, among the device's templates
//   byte 4  the command-table entry of a get, set or log page
//   byte 5  how the answer arrives: bits 0-1 in 1..4 pieces, bit 2 each piece
//           taken by the read notifier (else by the 20 ms tick), bits 3-5 the
//           time between pieces in steps of 300 ms
//   byte 6  length of a set command's value text, then the text
//   the rest: the answer bytes
// Each input starts from the program's one state reset; after the pieces the
// clock runs on for ten seconds of ticks, and the dispatch of every second runs.
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryLink.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/LineProtocol.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "families/k671/Answers671.h"
#include "families/k671/pH671Code.h"
#include "families/ph/PHCode.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMAAnswers.h"
#include "platform/Database.h"
#include "registry/DeviceWindow.h"
#include "registry/StoredFields.h"

namespace {

enum class Rules { PH, K671, None, QMA };

struct Model {
    const char* code;
    const char* variant;
    int16_t commtype;
    Rules rules;
};

const Model kModels[] = {
    {"ZI640", "112", CommProtocol::Native, Rules::PH},  {"ZO642", "223", CommProtocol::Native, Rules::PH},
    {"UKV51", "112", CommProtocol::Native, Rules::PH},  {"DI671", "001", CommProtocol::Native, Rules::K671},
    {"FKV55", "001", CommProtocol::Native, Rules::K671}, {"KV676", "001", CommProtocol::Native, Rules::None},
    {"QMA26", "01", CommProtocol::Modbus, Rules::QMA},  {"QMA27", "01", CommProtocol::Modbus, Rules::QMA},
    {"QMA28", "01", CommProtocol::Modbus, Rules::QMA},  {"QMA29", "01", CommProtocol::Modbus, Rules::QMA},
};

// The line: what the engine wrote, and the answer bytes waiting to be read.
TestSupport::MemoryLink* line = nullptr;

// A device window as the engine sees it: its answer checks are the family's
// own rules; everything it would draw is left out.
class RulesWindow : public QWidget, public DeviceWindow, public PHCode::SettingItems {
public:
    Rules rules = Rules::None;
    bool awaitingFirstMeasureMode = true;

    bool valid(int paramIndex, std::string& value, int device, bool update) override {
        switch (rules) {
        case Rules::PH: return PHCode::Valid(paramIndex, value, device, update, *this);
        case Rules::K671:
            return pH671Code::Valid(paramIndex, value, device, update, awaitingFirstMeasureMode);
        case Rules::QMA: return QMA2XX::Valid(paramIndex, value, device, update);
        case Rules::None: return true;
        }
        return true;
    }
    void UpdateLedsStatus() override {}
    void UpdateLCD() override {}
    void NewLogRecord() override {}
    bool PrepareLogFile() override { return true; }
    void InitDevEngine(int device) override {
        switch (rules) {
        case Rules::PH: PHCode::InitDevEngine(device, *this); break;
        case Rules::K671: pH671Code::InitDevEngine(device); break;
        case Rules::QMA: QMA2XX::InitDevEngine(device); break;
        case Rules::None: break;
        }
    }
    void ShowLostConnection(bool) override {}
    QWidget* Widget() override { return this; }
    void Show() override {}
    bool Unload() override { return true; }
};

// The KV 676 has no window family of its own here: a command set like the own
// protocol's, with the codes whose answers carry no checksum, the display image
// and a settings transaction's set and save.
void InstallKv676Set(int device) {
    DeviceTemplates& t = CommandTemplates[device];
    t[1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
    t[2] = {TemplateType::Measurement, 1000, 16, "PHR", 1};
    t[3] = {TemplateType::Measurement, 1000, 16, "TMR", 3};
    t[4] = {TemplateType::Status, 2000, 12, "STS", 7};
    t[5] = {TemplateType::Calibration, 7000, 50, "CAR", 12};
    t[6] = {TemplateType::Password, 1500, 16, "PWD", 43};
    t[8] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    t[9] = {TemplateType::GetSetting, 2000, 35, "GET", 0};
    t[10] = {TemplateType::Status, 2000, 1030, "LCD", 10};
    t[11] = {TemplateType::DeviceInfo, 2000, 12, "SNR", 40};
    t[19] = {TemplateType::Password, 1500, 16, "REM", 43};
    t[22] = {TemplateType::SettingsSave, 2000, 7, "SAV", 6};
    for (int e = 46; e <= 60; ++e) {
        CommandEntry& c = CommandTable[device][e];
        c.State = 3;
        c.CodeText = Variant(std::to_string(e));
        c.ValueType = static_cast<int16_t>(e % 3 == 0 ? 4 : 3);
        c.Options = {"", "OFF", "ON"};
        c.MinValue = Variant(-100);
        c.MaxValue = Variant(100);
        c.Digits = static_cast<int16_t>(e % 4);
    }
    for (int e : {1, 3}) CommandTable[device][e].Requested = -1;
}

void SetUpOnce() {
    Fuzz::SetUpOnce();
    auto db = Registry::OpenNetworkDatabase();
    for (const Model& m : kModels)
        db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)",
                    {Platform::DbValue(std::string(m.code)), Platform::DbValue(std::string(m.variant))});
}

TestSupport::ScopedManualClock& Clock() {
    static TestSupport::ScopedManualClock clock;
    return clock;
}

RulesWindow& Window() {
    static RulesWindow* window = new RulesWindow;   // lives for the run
    return *window;
}

// The device's row of Network.mdb, as the identification finds it.
void StoreDeviceRow(int device, const Model& m) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("DELETE FROM Network WHERE InstrumentID = ?", {Platform::DbValue(device - 1)});
    db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                "VALUES ('Plant', -1, ?, ?, ?, -1)",
                {Platform::DbValue(device - 1), Platform::DbValue(std::string(m.code)),
                 Platform::DbValue(std::string(m.variant))});
}

// Entries a get, set or log page may name: those with a code text.
std::vector<int> NamedEntries(int device) {
    std::vector<int> out;
    for (int e = 1; e <= MaxCommandEntry; ++e)
        if (!CommandTable[device][e].CodeText.ToText().empty()) out.push_back(e);
    return out;
}

void Tick(bool readable) {
    if (readable)
        Scheduler::LinkReadable();
    else
        Scheduler::SerialManagerTimer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (SetUpOnce(), true);
    (void)once;
    Fuzz::Input in(data, size);
    Fuzz::ResetProgram(true);
    Clock().SetTicks(1000);

    const Model& model = kModels[in.Pick(std::size(kModels))];
    const uint8_t flags = in.Byte();
    const int device = 1 + static_cast<int>(in.Pick(MaxDevices));
    CommMode = (flags & 1) ? CommModes::RS232 : CommModes::RS485;
    Comm::RegisterLink({"fuzz", [] { return true; }, [] {
                            auto l = std::make_unique<TestSupport::MemoryLink>();
                            line = l.get();
                            return l;
                        }});

    DeviceRecord& r = Devices[device];
    r.Configured = -1;
    r.Enabled = -1;
    r.Address = static_cast<int16_t>(device);
    r.Commtype = model.commtype;
    r.DeviceType = model.code;
    r.DeviceModel = model.variant;
    r.Location = "Plant";
    r.InstrumentID = static_cast<int16_t>(device - 1);
    r.ParamReq1 = r.ParamReq2 = r.ParamReq3 = -1;
    r.Connected = -1;
    r.IdentState = (flags & 8) ? 1 : 0;
    // The device's link is made from its record.
    DeviceLinks[device].Protocol().PresetTemplates(CommandTemplates[device]);

    RulesWindow& window = Window();
    window.rules = model.rules;
    window.awaitingFirstMeasureMode = true;
    static_cast<PHCode::SettingItems&>(window) = PHCode::SettingItems{};
    window.NrOfDevice = device;
    window.TypeOfDevice = model.code;
    if (model.rules == Rules::None)
        InstallKv676Set(device);
    else
        window.InitDevEngine(device);
    if (flags & 2) {
        r.DeviceWindow = &window;
        r.DeviceWindowOpen = -1;
    }
    if (flags & 8) {
        // Identified before: entry 25 holds what the instrument said then.
        CommandTable[device][25].Value = Variant(std::string(model.code) + model.variant + "21");
        CommandTable[device][25].Valid = -1;
    }

    // The command on the line.
    std::vector<int> templates;
    for (int t = 1; t <= MaxTemplateEntry; ++t)
        if (CommandTemplates[device][t].Type != TemplateType::None) templates.push_back(t);
    if (templates.empty()) return 0;
    const int templ = templates[in.Pick(templates.size())];
    const std::vector<int> named = NamedEntries(device);
    const int code = named.empty() ? 0 : named[in.Pick(named.size())];
    const uint8_t plan = in.Byte();
    const std::string valueText = in.Text(16);
    if (CommandTemplates[device][templ].Type == TemplateType::Identification) StoreDeviceRow(device, model);
    try {
        Core::QueueDeviceCommand(device, templ, code, Variant(valueText), (flags & 4) != 0);
    } catch (const std::exception&) {
        return 0;   // a value the command's field cannot carry: nothing is sent
    }
    Scheduler::SerialManagerTimer();
    static const bool debug = std::getenv("FUZZ_DEBUG") != nullptr;
    if (debug)
        std::fprintf(stderr, "model %s device %d template %d code %d: %d sent\n", model.code, device, templ, code,
                     line ? static_cast<int>(line->written.size()) : 0);
    if (!line || line->written.empty()) return 0;

    // The answer, in pieces.
    const std::string answer = in.Rest();
    const size_t pieces = 1 + (plan & 3);
    const bool readable = (plan & 4) != 0;
    const int64_t gap = 300 * ((plan >> 3) & 7);
    for (size_t k = 0; k < pieces; ++k) {
        const size_t from = answer.size() * k / pieces, to = answer.size() * (k + 1) / pieces;
        line->pending += answer.substr(from, to - from);
        Tick(readable);
        Clock().Advance(gap);
        Scheduler::SerialManagerTimer();
    }
    // Time-outs, re-sends and the settling of the line; each second the dispatch.
    for (int step = 1; step <= 50; ++step) {
        Clock().Advance(200);
        Scheduler::SerialManagerTimer();
        if (step % 5 == 0) Core::DispatchResponses();
    }
    if (debug)
        std::fprintf(stderr, "  %d sent; answering %d, identified %d, entry %d valid %d value \"%s\"\n",
                     static_cast<int>(line->written.size()), r.Answering, r.IdentState, code, CommandTable[device][code].Valid,
                     CommandTable[device][code].Value.ToText().c_str());
    return 0;
}
