/*
 * Writes start settings straight into the global CommandTable for one device. The three set-up
 * functions touch separate entries, so their order among themselves does not matter, and fields
 * they do not assign keep what they held.
 */
#include "families/common/SharedEntries.h"

#include "engine/EngineState.h"

namespace KV880Code {

namespace {
CommandEntry& At(int device, int entry) { return CommandTable.at(device).at(entry); }
}  // namespace

void InitStatusEntries(int device) {
    CommandEntry& status = At(device, 7);
    // In Requested, -1 stands for yes and 0 for no.
    status.Requested = -1;
    status.Supported = -1;
    status.MinValue = Variant(0);
    status.MaxValue = Variant(65535);
    CommandEntry& alarms = At(device, 8);
    alarms.Requested = -1;
    alarms.Supported = -1;
    alarms.MinValue = Variant(0);
    alarms.MaxValue = Variant(16777215);
    At(device, 9).Requested = -1;
    At(device, 9).ValueType = 4;
    At(device, 10).Requested = 0;
    At(device, 10).ValueType = 4;
}

void InitModelEntry(int device) {
    At(device, 25).Requested = -1;
    At(device, 25).ValueType = 4;
}

void InitLogPageEntries(int device) {
    // Both ends are included, so 24 entries are set.
    for (int e = 191; e <= 214; ++e) {
        CommandEntry& page = At(device, e);
        page.Requested = -1;
        page.Group = 5;
        page.State = 4;
    }
}

}  // namespace KV880Code
