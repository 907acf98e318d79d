#pragma once
// The settings editor's own copy of a KV 676 device's settings: one row per
// command-table entry 46..431 with what the controller holds, what the editor
// shows and the operator edits, a value staged from a file or last sent, how
// the last write of the entry ended, and alternative values of the row kept
// by name (one per controlled parameter, say).
#include <cstdint>
#include <map>
#include <string>

#include "engine/Variant.h"
#include "families/common/editor/EntryWorkTable.h"

namespace pH676Code {

struct SettingsWorkRow676 {
    Variant ControllerValue;
    Variant EditedValue;
    std::string FileValue;
    // 0 nothing pending, 1 set queued, 2 acknowledged (FileValue: the value
    // sent), 3 refused or failed (RefusalCode: the answer), 5 FileValue loaded
    // from a settings file.
    int16_t SetResult = 0;
    bool Loaded = false;
    std::string RefusalCode;
    std::map<std::string, Variant> NamedValues;
};
using SettingsWorkTable676 = EntryEditor::WorkTable<SettingsWorkRow676>;

// The device's table (entries 46..431; any other entry throws std::out_of_range).
SettingsWorkTable676& SettingsWorkTable(int device);

// Every row's named values emptied; unless fromFile, also Loaded and SetResult
// cleared. The values stay.
void ResetSettingsWorkTable(int device, bool fromFile);
void ClearNamedValues(int device, int entry);
// A name the row does not hold yet (std::invalid_argument when it does).
void AddNamedValue(int device, int entry, const std::string& key, const Variant& value);
// A name the row holds already, replaced (std::invalid_argument when it does not).
void SetNamedValue(int device, int entry, const std::string& key, const Variant& value);
// The value kept under the name (std::invalid_argument when there is none).
const Variant& NamedValue(int device, int entry, const std::string& key);

}  // namespace pH676Code
