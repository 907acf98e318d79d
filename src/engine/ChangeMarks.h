#pragma once
// The change marks: per device one flag per command group (groups 1 and 8 share
// one) and per entry its Changed flag, set when an answer was stored and cleared
// once the windows have shown it.
namespace Core {

// Sets the group's flag and the Changed flag of the group's entries: group 0 every
// requested entry 1..5; group 3 the requested, valid entries 46..161 (46..431 for a
// KV 676) whose State is not 0; groups 1, 2, 4, 5, 6, 8 the requested, valid
// entries of their range. Any other group does nothing.
void MarkGroupChanged(int device, int group);
// Sets the entry's Changed flag and its group's flag; a setting of the settings
// range whose group is another (156..161 lie in group 5) flags group 3 too.
void MarkEntryChanged(int device, int code);
// The group's flag (8 shares the flag of 1); false for any other group.
bool IsGroupChanged(int device, int group);
bool IsEntryChanged(int device, int entry);
// Clears the group's flag and the Changed flag of every entry of its range.
void ClearGroupChanged(int device, int group);
void ClearEntryChanged(int device, int entry);

}  // namespace Core
