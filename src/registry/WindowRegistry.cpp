/*
 * Translates between device slots, window handles, tree rows and titles using one shared table.
 * Queries by device index the table directly; the others scan entries 1 to 31 and return the first
 * match, so the lowest slot wins when values repeat.
 */
#include "registry/WindowRegistry.h"

#include "platform/StateRegistry.h"

#include <stdexcept>

std::array<WindowEntry, 32> WindowEntries{};

namespace Global {

std::optional<WindowQueryValue> DevWindowQuery(int16_t kind, int64_t key) {
    if (key < 0) return std::nullopt;
    if (kind == HandleOfDevice || kind == TitleOfDevice) {
        // The key is still 64 bits wide here, so a huge value is refused before it can be narrowed
        // to an index.
        if (key > 31) throw std::out_of_range("no window entry " + std::to_string(key));
        const WindowEntry& e = WindowEntries[static_cast<size_t>(key)];
        if (kind == HandleOfDevice) return WindowQueryValue(e.WindowHandle);
        return WindowQueryValue(e.Title);
    }
    for (int i = 1; i <= 31; ++i) {
        const WindowEntry& e = WindowEntries[i];
        switch (kind) {
        case DeviceOfHandle:
        case DeviceOfHandle2:
            // Handles start at 0, so key 0 matches the first entry with no handle recorded.
            if (e.WindowHandle == key) return WindowQueryValue(static_cast<int32_t>(e.DeviceNo));
            break;
        case DeviceOfTreeRow:
            if (e.TreeRow == key) return WindowQueryValue(static_cast<int32_t>(e.DeviceNo));
            break;
        case TitleOfHandle:
            if (e.WindowHandle == key) return WindowQueryValue(e.Title);
            break;
        // An unknown kind ends the search on the first pass.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<WindowQueryValue> DevWindowQuery(int16_t kind, const std::string& key) {
    if (kind != HandleOfTitle && kind != DeviceOfTitle) return std::nullopt;
    for (int i = 1; i <= 31; ++i) {
        const WindowEntry& e = WindowEntries[i];
        // The comparison is exact, including case and blanks.
        if (e.Title != key) continue;
        if (kind == HandleOfTitle) return WindowQueryValue(e.WindowHandle);
        return WindowQueryValue(static_cast<int32_t>(e.DeviceNo));
    }
    return std::nullopt;
}

}  // namespace Global

KV_REGISTER_START_VALUE(WindowEntries, {});
