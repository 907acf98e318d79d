#pragma once
// The instrument models the program serves: for each model code its display name
// and the family of windows that serves it; for each family its window classes and
// the standard sizes of its device window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class DeviceWindow;

enum class ModelFamily { None, BasicPH, PH671, PH676, ORP, Conductivity, KV880, QMA };

struct ModelEntry {
    const char* Code;
    const char* DisplayName;  // begins with one blank
    ModelFamily Family;
};

// The window classes of a family ("" where the family has none).
struct FamilyWindows {
    const char* DeviceWindow;
    const char* SettingsWindow;
    const char* OptionsWindow;
    const char* SpecialWindow;
    const char* KeypadWindow;
    const char* LogLotsWindow;
    const char* SettingsReportMember;
};

namespace Registry {

const std::array<ModelEntry, 19>& ModelCatalogue();
// The family of a stored code, compared exactly (case and blanks count).
ModelFamily FamilyOfCode(const std::string& code);
const FamilyWindows& WindowsOfFamily(ModelFamily family);
bool IsAnalyzerCode(const std::string& code);  // "QMA26".."QMA29", exact

struct WindowSize {
    int Width;
    int Height;
};
// Device window size in twips for the code, with or without the log grid.
WindowSize DeviceWindowSize(const std::string& code, bool withLogGrid);

// Each family registers how its device window is made; the factory asks here.
using DeviceWindowMaker = std::function<DeviceWindow*()>;
void RegisterFamilyWindow(ModelFamily family, DeviceWindowMaker maker);
DeviceWindow* MakeFamilyWindow(ModelFamily family);  // null when none is registered

}  // namespace Registry

namespace Global {

// Display name of the trimmed code, or " - " for a code outside the catalogue.
std::string GetModelName(const std::string& code);
// Display text of a model variant (see the .cpp for the widened variants).
std::string GetModelVariantText(const std::string& code, const std::string& variant);
// Sizes the device window of the given device from the size table: with the log
// grid while the window is open and logging is on. Throws when the device has no
// window.
void ResizeSelectedDeviceWindow(int16_t device);

}  // namespace Global
