/*
 * Answers questions about a model code by looking up the registered family that serves it, and
 * sizes device windows from that family's measures. Codes no family serves get fallback values
 * instead of an error.
 */
#include "registry/ModelCatalogue.h"

#include <stdexcept>

#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/FamilyDescriptor.h"
#include "registry/StoredFields.h"
#include "platform/TextHelpers.h"

namespace Registry {

WindowSize DeviceWindowSize(const std::string& code, bool withLogGrid) {
    const FamilyDescriptor* f = FamilyOfModel(code);
    const WindowSizes s = f ? f->Windows.Sizes : WindowSizes{};
    // A height of 0 in ResizedLogHeight means the family sets none, and FullLogHeight is used
    // instead.
    const int logHeight = s.ResizedLogHeight != 0 ? s.ResizedLogHeight : s.FullLogHeight;
    return {s.FullWidth, withLogGrid ? logHeight : s.FullHeight};
}

}  // namespace Registry

namespace Global {

std::string GetModelName(const std::string& code) {
    const Registry::FamilyModel* m = Registry::ModelOfCode(TextHelpers::Trim(code, " "));
    return m ? m->DisplayName : " - ";
}

std::string GetModelVariantText(const std::string& code, const std::string& variant) {
    const std::string c = TextHelpers::Trim(code, " ");
    // Both "0" and an empty code stand for no model, so the variant is ignored.
    if (c == "0" || c.empty()) return " ";
    const Registry::FamilyDescriptor* f = Registry::FamilyOfModel(c);
    if (f && f->VariantText) return f->VariantText(c, variant);
    return variant;
}

void ResizeSelectedDeviceWindow(int16_t device) {
    // The number is checked before it indexes Devices; valid devices start at 1.
    if (device < 1 || device > MaxDevices) throw std::out_of_range("no device " + std::to_string(device));
    const DeviceRecord& d = Devices[device];
    if (!d.DeviceWindow) throw std::runtime_error("device " + std::to_string(device) + " has no window");
    // The log grid needs both flags; with either one clear the window gets its plain height.
    const bool withGrid = d.DeviceWindowOpen != 0 && d.LogRequest != 0;
    const auto size = Registry::DeviceWindowSize(d.DeviceType, withGrid);
    d.DeviceWindow->SetHeight(size.Height);
    d.DeviceWindow->SetWidth(size.Width);
}

}  // namespace Global
