#include "registry/ModelCatalogue.h"

#include <map>
#include <stdexcept>

#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/StoredFields.h"

namespace Registry {
namespace {

const std::array<ModelEntry, 19> kCatalogue{{
    {"ZI640", " pH 640", ModelFamily::BasicPH},
    {"ZO642", " pH 642", ModelFamily::BasicPH},
    {"UKV51", " KV 51", ModelFamily::BasicPH},
    {"DI671", " KV 671", ModelFamily::PH671},
    {"FKV55", " KV 55", ModelFamily::PH671},
    {"KV676", " KV676", ModelFamily::PH676},
    {"UM730", " mV 730", ModelFamily::ORP},
    {"UM732", " mV 732", ModelFamily::ORP},
    {"UKV52", " KV 52", ModelFamily::ORP},
    {"ZI810", " KV 810", ModelFamily::Conductivity},
    {"DA820", " KV 820", ModelFamily::Conductivity},
    {"VI815", " KV 815", ModelFamily::Conductivity},
    {"UE53_", " KV 53", ModelFamily::Conductivity},
    {"UE54_", " KV 54", ModelFamily::Conductivity},
    {"DO880", " KV 880", ModelFamily::KV880},
    {"QMA26", " QMA 26", ModelFamily::QMA},
    {"QMA27", " QMA 27", ModelFamily::QMA},
    {"QMA28", " QMA 28", ModelFamily::QMA},
    {"QMA29", " QMA 29", ModelFamily::QMA},
}};

std::map<ModelFamily, DeviceWindowMaker>& Makers() {
    static std::map<ModelFamily, DeviceWindowMaker> makers;
    return makers;
}

}  // namespace

const std::array<ModelEntry, 19>& ModelCatalogue() { return kCatalogue; }

ModelFamily FamilyOfCode(const std::string& code) {
    for (const auto& e : kCatalogue)
        if (code == e.Code) return e.Family;
    return ModelFamily::None;
}

const FamilyWindows& WindowsOfFamily(ModelFamily family) {
    static const FamilyWindows none{"", "", "", "", "", "", ""};
    static const std::map<ModelFamily, FamilyWindows> table{
        {ModelFamily::BasicPH, {"DevPH", "SetPHForm", "OptionPHForm", "", "", "", "PutPHSettings"}},
        {ModelFamily::PH671, {"DevPH671", "SetPH671Form", "OptionPH671Form", "Special671Form", "RemoteControl",
                              "LogLotsForm", "PutPHSettings"}},
        {ModelFamily::PH676, {"DevPH676", "SetPH676Form", "OptionPH676Form", "Special676Form", "RemoteKV676", "", ""}},
        {ModelFamily::ORP, {"DevMV", "SetMVForm", "OptionMVForm", "", "", "", "PutMVSettings"}},
        {ModelFamily::Conductivity, {"DevEC", "SetECForm", "OptionECForm", "", "", "", "PutECSettings"}},
        {ModelFamily::KV880, {"DevKV880", "SetKV880Form", "OptionKV880Form", "", "", "", "PutECSettings"}},
        {ModelFamily::QMA, {"DevQMA", "SetQMAForm", "OptionQMAForm", "MeasInfoQMAForm", "", "LogQMAForm",
                            "PutQMASettings"}},
    };
    auto it = table.find(family);
    return it == table.end() ? none : it->second;
}

bool IsAnalyzerCode(const std::string& code) { return FamilyOfCode(code) == ModelFamily::QMA; }

WindowSize DeviceWindowSize(const std::string& code, bool withLogGrid) {
    if (IsAnalyzerCode(code)) return {9500, withLogGrid ? 6250 : 3460};
    return {9500, withLogGrid ? 5900 : 3110};
}

void RegisterFamilyWindow(ModelFamily family, DeviceWindowMaker maker) { Makers()[family] = std::move(maker); }

DeviceWindow* MakeFamilyWindow(ModelFamily family) {
    auto it = Makers().find(family);
    return (it == Makers().end() || !it->second) ? nullptr : it->second();
}

}  // namespace Registry

namespace Global {

std::string GetModelName(const std::string& code) {
    const std::string c = Registry::Trimmed(code);
    for (const auto& e : Registry::ModelCatalogue())
        if (c == e.Code) return e.DisplayName;
    return " - ";
}

std::string GetModelVariantText(const std::string& code, const std::string& variant) {
    const std::string c = Registry::Trimmed(code);
    const std::string v = Registry::Trimmed(variant);
    if (c == "UE53_" || c == "UE54_") {
        if (v == "222" || v == "223") return v + " ";
    } else if (c == "ZI810" || c == "DA820" || c == "VI815") {
        if (v == "222" || v == "223" || v == "224" || v == "225") return v + " ";
    } else if (c == "0" || c.empty()) {
        return " ";
    }
    return variant;
}

void ResizeSelectedDeviceWindow(int16_t device) {
    if (device < 1 || device > MaxDevices) throw std::out_of_range("no device " + std::to_string(device));
    const DeviceRecord& d = Devices[device];
    if (!d.DeviceWindow) throw std::runtime_error("device " + std::to_string(device) + " has no window");
    const bool withGrid = d.DeviceWindowOpen != 0 && d.LogRequest != 0;
    const auto size = Registry::DeviceWindowSize(d.DeviceType, withGrid);
    d.DeviceWindow->SetHeight(size.Height);
    d.DeviceWindow->SetWidth(size.Width);
}

}  // namespace Global
