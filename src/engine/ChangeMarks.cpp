#include "engine/ChangeMarks.h"

#include <algorithm>

#include "engine/EngineState.h"
#include "registry/FamilyDescriptor.h"

namespace Core {
namespace {

int16_t* GroupFlag(int device, int group) {
    DeviceRecord& r = Devices.at(device);
    switch (group) {
        case 0: return &r.GroupChanged0;
        case 1:
        case 8: return &r.GroupChanged1;
        case 2: return &r.GroupChanged2;
        case 3: return &r.GroupChanged3;
        case 4: return &r.GroupChanged4;
        case 5: return &r.GroupChanged5;
        case 6: return &r.GroupChanged6;
        default: return nullptr;
    }
}

// The entries of a group's range; false for a group without one.
bool GroupRange(int device, int group, int& first, int& last) {
    switch (group) {
        case 0: first = 1; last = 5; return true;
        case 1: first = 6; last = 11; return true;
        case 2: first = 12; last = 24; return true;
        case 3: first = 46; last = std::min(Registry::FamilyOfDevice(device).Line.LastSettingEntry, MaxCommandEntry); return true;
        case 4: first = 166; last = 171; return true;
        case 5: first = 156; last = 165; return true;
        case 6: first = 25; last = 27; return true;
        case 8: first = 175; last = 180; return true;
        default: return false;
    }
}

}  // namespace

void MarkGroupChanged(int device, int group) {
    int16_t* flag = GroupFlag(device, group);
    int first = 0, last = -1;
    if (!flag || !GroupRange(device, group, first, last)) return;
    *flag = -1;
    for (int i = first; i <= last; ++i) {
        CommandEntry& e = CommandTable.at(device)[i];
        if (e.Requested == 0) continue;
        if (group != 0 && e.Valid == 0) continue;
        if (group == 3 && e.State == 0) continue;
        e.Changed = -1;
    }
}

void MarkEntryChanged(int device, int code) {
    if (code < 0 || code > MaxCommandEntry) return;
    CommandEntry& e = CommandTable.at(device)[code];
    e.Changed = -1;
    if (int16_t* flag = GroupFlag(device, e.Group)) *flag = -1;
    // The end of the settings range lies in group 5 too (156..165): a setting
    // there flags the settings group as well, or the settings editor, drawn
    // when that group changed, would never show it until another setting
    // changed (the last items of a read).
    int first = 0, last = -1;
    if (e.Group != 3 && (e.State == 2 || e.State == 3) && GroupRange(device, 3, first, last) && code >= first &&
        code <= last)
        *GroupFlag(device, 3) = -1;
}

bool IsGroupChanged(int device, int group) {
    int16_t* flag = GroupFlag(device, group);
    return flag && *flag != 0;
}

bool IsEntryChanged(int device, int entry) { return CommandTable.at(device).at(entry).Changed != 0; }

void ClearGroupChanged(int device, int group) {
    int16_t* flag = GroupFlag(device, group);
    int first = 0, last = -1;
    if (!flag || !GroupRange(device, group, first, last)) return;
    *flag = 0;
    for (int i = first; i <= last; ++i) CommandTable.at(device)[i].Changed = 0;
}

void ClearEntryChanged(int device, int entry) { CommandTable.at(device).at(entry).Changed = 0; }

}  // namespace Core
