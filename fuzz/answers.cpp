// The instrument answer path: the fuzzer's bytes arrive on the line as the
// answer to a command the engine has sent, and go through the link's collection
// and decoding, the time-outs and re-sends, the settling of a late answer, and
// the once-a-second dispatch into the command table and the device window's
// rules, for the own protocol (basic pH, KV 671 and KV 880 controllers), its
// KV 676 dialect and Modbus ASCII (the analyzers). Each family sets up its
// device and checks its answers with its own code.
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
#include "families/k676/Answers676.h"
#include "families/k676/pH676Code.h"
#include "families/k880/Answers880.h"
#include "families/k880/KV880Code.h"
#include "families/k880/KV880DisplayView.h"
#include "families/ph/PHCode.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMAAnswers.h"
#include "platform/Database.h"
#include "registry/DeviceWindow.h"
#include "registry/StoredFields.h"

namespace {

enum class Rules { PH, K671, K676, QMA, K880 };

struct Model {
    const char* code;
    const char* variant;
    int16_t commtype;
    Rules rules;
};

const Model kModels[] = {
    {"ZI640", "112", CommProtocol::Native, Rules::PH},  {"ZO642", "223", CommProtocol::Native, Rules::PH},
    {"UKV51", "112", CommProtocol::Native, Rules::PH},  {"DI671", "001", CommProtocol::Native, Rules::K671},
    {"FKV55", "001", CommProtocol::Native, Rules::K671}, {"KV676", "0540", CommProtocol::Native, Rules::K676},
    {"QMA26", "01", CommProtocol::Modbus, Rules::QMA},  {"QMA27", "01", CommProtocol::Modbus, Rules::QMA},
    {"QMA28", "01", CommProtocol::Modbus, Rules::QMA},  {"QMA29", "01", CommProtocol::Modbus, Rules::QMA},
    {"DO880", "924", CommProtocol::Native, Rules::K880},
};

// The line: what the engine wrote, and the answer bytes waiting to be read.
TestSupport::MemoryLink* line = nullptr;

// A device window as the engine sees it: its answer checks are the family's
// own rules; everything it would draw is left out.
class RulesWindow : public QWidget, public DeviceWindow, public PHCode::SettingItems {
public:
    Rules rules = Rules::PH;
    bool awaitingFirstMeasureMode = true;
    KV880WindowValues values880;

    bool valid(int paramIndex, std::string& value, int device, bool update) override {
        switch (rules) {
        case Rules::PH: return PHCode::Valid(paramIndex, value, device, update, *this);
        case Rules::K671:
            return pH671Code::Valid(paramIndex, value, device, update, awaitingFirstMeasureMode);
        case Rules::K676: return pH676Code::Valid(paramIndex, value, device, update);
        case Rules::QMA: return QMA2XX::Valid(paramIndex, value, device, update);
        case Rules::K880: return KV880Code::Valid(paramIndex, value, device, update, values880);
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
        case Rules::K676: pH676Code::InitDevEngine(device); break;
        case Rules::QMA: QMA2XX::InitDevEngine(device); break;
        case Rules::K880: KV880Code::InitDevEngine(device); break;
        }
    }
    void ShowLostConnection(bool) override {}
    QWidget* Widget() override { return this; }
    void Show() override {}
    bool Unload() override { return true; }
};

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
    window.values880 = KV880WindowValues{};
    static_cast<PHCode::SettingItems&>(window) = PHCode::SettingItems{};
    window.NrOfDevice = device;
    window.TypeOfDevice = model.code;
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
