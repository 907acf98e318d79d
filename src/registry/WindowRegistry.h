#pragma once
// The window registry: per device slot the title prefix of its device window, the
// tree row recorded for it, the handle of its open window and the model code the
// window was made for. The tree builders rewrite the entries; the device-window
// factory completes them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct WindowEntry {
    int16_t DeviceNo = 0;
    int16_t TreeRow = 0;
    int32_t WindowHandle = 0;
    std::string Title;
    std::string ModelCode;
};

// Entries 1..31 are used, entry 0 never.
extern std::array<WindowEntry, 32> WindowEntries;

enum WindowQueryKind : int16_t {
    HandleOfTitle = 1,
    HandleOfDevice = 2,
    DeviceOfTitle = 3,
    DeviceOfHandle = 4,
    DeviceOfTreeRow = 5,
    TitleOfDevice = 6,
    TitleOfHandle = 7,
    DeviceOfHandle2 = 14,
};

// A handle or device slot (number) or a title (text).
using WindowQueryValue = std::variant<int32_t, std::string>;

namespace Global {

// Numeric keys: kinds 2, 4, 5, 6, 7, 14. A negative key, a search that finds
// nothing and any other kind give no value. Kinds 2 and 6 take keys 0..31 only
// (std::out_of_range otherwise).
std::optional<WindowQueryValue> DevWindowQuery(int16_t kind, int64_t key);
// Title keys: kinds 1 and 3; any other kind gives no value.
std::optional<WindowQueryValue> DevWindowQuery(int16_t kind, const std::string& key);

}  // namespace Global
