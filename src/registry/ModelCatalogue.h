#pragma once
// The instrument models the program serves, as the registered families name
// them: display names, variant texts and the sizes of a device's window.
#include <cstdint>
#include <string>

namespace Registry {

struct WindowSize {
    int Width;
    int Height;
};
// Device window size in twips that Global::ResizeSelectedDeviceWindow gives a
// window of the code, with or without the log grid; the basic size for a code
// no family serves.
WindowSize DeviceWindowSize(const std::string& code, bool withLogGrid);

}  // namespace Registry

namespace Global {

// Display name of the trimmed code, or " - " for a code no family serves.
std::string GetModelName(const std::string& code);
// Display text of a model variant: " " for no model, else as the model's family
// words it (see FamilyDescriptor::VariantText), else the variant as stored.
std::string GetModelVariantText(const std::string& code, const std::string& variant);
// Sizes the device window of the given device from its family's sizes: with the
// log grid while the window is open and logging is on. Throws when the device
// has no window.
void ResizeSelectedDeviceWindow(int16_t device);

}  // namespace Global
