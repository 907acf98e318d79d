// The KV 676 settings file (".k6s") loaded into a controller's settings
// editor: whatever the file holds, loading it either refuses it with a reason
// and leaves the editor's work table as it was, or stages values only in rows
// of settings, each counted; a file the program writes for the
// controller is accepted again.
//
// The input: byte 0 bit 0 set: the harness ends the lines with their right
// check line (so that the rest of the loading is reached); bit 1: the
// controller is a "0320" (else a "0540"). The rest: the file's text.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/pH676Code.h"
#include "registry/DeviceRecord.h"

namespace {

constexpr int Dev = 3;
constexpr int FirstRow = 46;

// A controller with a pH probe (0..14, 0.01; temperature -10..110, 0.1), one
// probe constant and a few settings, as the identification and the first
// reads leave it.
void MakeController(const std::string& variant) {
    DeviceRecord& r = Devices[Dev];
    r.Configured = r.Enabled = -1;
    r.Address = 7;
    r.Commtype = CommProtocol::Native;
    r.DeviceType = "KV676";
    r.DeviceModel = variant;
    r.ReqInstrSetting = -1;
    // The link speaks the family's dialect, which writes the values of a file.
    DeviceLinks[Dev].SetDeviceType("KV676");
    pH676Code::InitDevEngine(Dev);
    const std::pair<int, Variant> values[] = {
        {48, Variant("V1.20 2025-11-04")}, {204, Variant(16)}, {205, Variant("PH-676")}, {206, Variant(2)},
        {207, Variant("SN1016")}, {208, Variant("2.1")}, {209, Variant("pH")}, {210, Variant(0)},
        {211, Variant(14)}, {212, Variant("pH")}, {213, Variant(0.01)}, {215, Variant("Temp")},
        {216, Variant(-10)}, {217, Variant(110)}, {219, Variant(0.1)}, {233, Variant(1)},
        {352, Variant("+0Cal. Timeout")}, {353, Variant(7)}, {354, Variant(1)}, {355, Variant(30)},
        {356, Variant(14)}, {52, Variant(2)}, {59, Variant(5)}, {73, Variant(7.5)}, {187, Variant(830)}};
    for (const auto& [e, v] : values) CommandTable[Dev][e].Value = v;
    for (int e = 352; e <= 357; ++e) CommandTable[Dev][e].State = 3;
}

struct RowState {
    std::string file;
    int16_t result;
    bool loaded;
};

std::vector<RowState> WorkTable() {
    std::vector<RowState> out;
    for (int e = FirstRow; e <= MaxCommandEntry; ++e) {
        const pH676Code::SettingsWorkRow676& row = pH676Code::SettingsWorkTable(Dev).Row(e);
        out.push_back({row.FileValue, row.SetResult, row.Loaded});
    }
    return out;
}

bool Same(const std::vector<RowState>& a, const std::vector<RowState>& b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].file != b[k].file || a[k].result != b[k].result || a[k].loaded != b[k].loaded) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (Fuzz::SetUpOnce(), true);
    (void)once;
    Fuzz::Input in(data, size);
    Fuzz::ResetProgram();
    const uint8_t flags = in.Byte();
    MakeController((flags & 2) ? "0320" : "0540");
    std::string text = in.Rest();
    if (flags & 1) {
        // The lines as they are, then the check line of them all.
        pH676Code::FileCheck check;
        for (const std::string& line : pH676Code::FileLines(text)) check.Add(line);
        if (!text.empty() && text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
        text += pH676Code::FileLine(check.Text(), "") + "\r\n";
    }

    const std::vector<RowState> before = WorkTable();
    const pH676Code::FileLoad676 load = pH676Code::LoadSettingsText(Dev, text);
    const std::vector<RowState> after = WorkTable();
    if (load.error) {
        Fuzz::Check(Same(before, after), "a refused file leaves the work table as it was");
        Fuzz::Check(load.stored == 0, "a refused file stores nothing");
    } else {
        int staged = 0;
        for (const RowState& r : after) staged += r.result == 5 ? 1 : 0;
        // A key given twice stages its row once.
        Fuzz::Check(staged <= load.stored && (staged > 0) == (load.stored > 0), "the stored lines stage their rows");
        Fuzz::Check(load.stored + static_cast<int>(load.skipped.size()) <=
                        static_cast<int>(pH676Code::FileLines(text).size()),
                    "no more values than lines");
    }

    // The controller's own file is accepted again (the settings it never
    // answered are written as 0 and may be refused one by one).
    pH676Code::ResetSettingsWorkTable(Dev, false);
    const pH676Code::FileLoad676 own = pH676Code::LoadSettingsText(Dev, pH676Code::SettingsFileText(Dev));
    Fuzz::Check(!own.error, "the controller's own file loads: " + own.error.value_or(""));
    Fuzz::Check(own.stored > 0, "the controller's own file stores its settings");
    return 0;
}
