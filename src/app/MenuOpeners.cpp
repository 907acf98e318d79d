#include "app/MenuOpeners.h"

#include <map>
#include <utility>

#include "app/AppHooks.h"
#include "app/AppState.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"

namespace Menu {
namespace {

std::map<std::pair<Opener, std::string>, OpenerFunction>& Table() {
    static std::map<std::pair<Opener, std::string>, OpenerFunction> table;
    return table;
}

}  // namespace

void RegisterOpener(Opener command, const std::string& modelCode, OpenerFunction opener) {
    Table()[{command, modelCode}] = std::move(opener);
}

void ClearOpeners() { Table().clear(); }

bool HasOpener(Opener command, const std::string& modelCode) {
    auto it = Table().find({command, modelCode});
    return it != Table().end() && it->second;
}

RefusalResult Refusal(int16_t enabled, int16_t answering, int16_t workOnline) {
    if (enabled == 0) return RefusalResult::Nothing;
    if (workOnline != 0 && answering == 0) return RefusalResult::Message;
    return RefusalResult::Open;
}

std::string CaptionSuffix(int captionText, int16_t device) {
    return " - " + AppHooks::Text(captionText) + "  " + std::to_string(device);
}

bool RunOpener(Opener command, int16_t device, int captionText) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& d = Devices[static_cast<size_t>(device)];
    AppState::SelectedDevice = device;
    switch (Refusal(d.Enabled, d.Answering, WorkOnline)) {
    case RefusalResult::Nothing:
        return false;
    case RefusalResult::Message:
        Platform::MsgBox(AppHooks::Text(647), Platform::MbCritical | Platform::MbOkOnly, AppHooks::Text(658));
        return false;
    case RefusalResult::Open:
        break;
    }
    auto it = Table().find({command, d.DeviceType});
    if (it == Table().end() || !it->second) return false;
    it->second(device, CaptionSuffix(captionText, device));
    return true;
}

}  // namespace Menu
