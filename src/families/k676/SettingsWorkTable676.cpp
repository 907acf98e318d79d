/*
 * Keeps one settings table per device, made on first use, and gives checked access to the values
 * each row holds by name. The other functions reach their rows through SettingsWorkTable, so any
 * of them may create the table.
 */
#include "families/k676/SettingsWorkTable676.h"

#include <array>
#include <memory>
#include <stdexcept>

#include "platform/StateRegistry.h"
#include "families/k676/SetupCodes676.h"
#include "registry/DeviceRecord.h"

namespace pH676Code {

namespace {

// Indexed by the device number itself, hence the extra slot for MaxDevices. A slot is null until
// first asked for.
std::array<std::unique_ptr<SettingsWorkTable676>, MaxDevices + 1> Tables;
KV_REGISTER_START_VALUE(Tables, {});

std::map<std::string, Variant>& Named(int device, int entry) { return SettingsWorkTable(device).Row(entry).NamedValues; }

}  // namespace

SettingsWorkTable676& SettingsWorkTable(int device) {
    // A negative number turns huge in the cast, so at() throws std::out_of_range for it too.
    auto& table = Tables.at(static_cast<size_t>(device));
    if (!table) table = std::make_unique<SettingsWorkTable676>(FirstSetupEntry, LastSetupEntry);
    return *table;
}

void ResetSettingsWorkTable(int device, bool fromFile) {
    SettingsWorkTable676& table = SettingsWorkTable(device);
    for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e) {
        SettingsWorkRow676& row = table.Row(e);
        // When loading from a file the marks stay, so rows already staged with SetResult 5 are not
        // lost.
        if (!fromFile) {
            row.Loaded = false;
            row.SetResult = 0;
        }
        row.NamedValues.clear();
    }
}

void ClearNamedValues(int device, int entry) { Named(device, entry).clear(); }

void AddNamedValue(int device, int entry, const std::string& key, const Variant& value) {
    // emplace leaves an existing value untouched, so a refused add changes nothing.
    if (!Named(device, entry).emplace(key, value).second)
        throw std::invalid_argument("entry " + std::to_string(entry) + " holds \"" + key + "\" already");
}

void SetNamedValue(int device, int entry, const std::string& key, const Variant& value) {
    auto& named = Named(device, entry);
    auto it = named.find(key);
    if (it == named.end()) throw std::invalid_argument("entry " + std::to_string(entry) + " holds no \"" + key + "\"");
    it->second = value;
}

const Variant& NamedValue(int device, int entry, const std::string& key) {
    const auto& named = Named(device, entry);
    auto it = named.find(key);
    if (it == named.end()) throw std::invalid_argument("entry " + std::to_string(entry) + " holds no \"" + key + "\"");
    // The reference dies when the row's names are cleared.
    return it->second;
}

}  // namespace pH676Code

