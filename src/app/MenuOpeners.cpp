/*
 * Takes a dialog command for one device through fixed steps: the device number is checked, the
 * device becomes the selected one, the common refusals are applied, and only then is the family's
 * opener called with a finished caption suffix. The refusal decision depends on three flags alone
 * and changes nothing; showing the message is left to the caller. A false result covers a refusal
 * as well as a model without the opener.
 */
#include "app/MenuOpeners.h"

#include <algorithm>

#include "app/AppHooks.h"
#include "registry/NetworkTree.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"

namespace Menu {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int DeviceDoesNotAnswer = 647;  // "The device does not answer. Check its connection and try again."
constexpr int Error = 658;                // "Error"
}  // namespace Txt

}  // namespace

bool HasOpener(Opener command, const std::string& modelCode) {
    const Registry::FamilyDescriptor* f = Registry::FamilyOfModel(modelCode);
    return f && f->HasOpener(command);
}

// The disabled test comes first, so a disabled device that also does not answer is refused
// silently, without the message. Offline, the answering flag plays no part.
RefusalResult Refusal(int16_t enabled, int16_t answering, int16_t workOnline) {
    if (enabled == 0) return RefusalResult::Nothing;
    if (workOnline != 0 && answering == 0) return RefusalResult::Message;
    return RefusalResult::Open;
}

std::string CaptionSuffix(int captionText, int16_t device, bool signedNumber) {
    return " - " + AppHooks::Text(captionText) + (signedNumber ? "  " : " ") + std::to_string(device);
}

bool RunOpener(Opener command, int16_t device, int captionText) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& d = Devices[static_cast<size_t>(device)];
    // Set before the refusals, so the selection moves to this device even when nothing opens.
    Registry::SelectedDevice = device;
    switch (Refusal(d.Enabled, d.Answering, WorkOnline)) {
    case RefusalResult::Nothing:
        return false;
    case RefusalResult::Message:
        Platform::MsgBox(AppHooks::Text(Txt::DeviceDoesNotAnswer), Platform::MbCritical | Platform::MbOkOnly,
                         AppHooks::Text(Txt::Error));
        return false;
    case RefusalResult::Open:
        break;
    }
    const Registry::FamilyDescriptor* f = Registry::FamilyOfModel(d.DeviceType);
    if (!f || !f->HasOpener(command)) return false;
    const std::vector<Opener>& signedNumber = f->Windows.SignedNumberCaption;
    const bool signedCaption = std::find(signedNumber.begin(), signedNumber.end(), command) != signedNumber.end();
    f->Openers.at(command)(device, CaptionSuffix(captionText, device, signedCaption));
    return true;
}

}  // namespace Menu
