/*
 * Keeps one replaceable set of links through which the log code reads values owned elsewhere; the
 * two flags fall back to local copies while no pointer is set.
 */
#include "logs/LogLinks.h"

#include "engine/EngineState.h"
#include "platform/StateRegistry.h"
#include "registry/NetConfig.h"

namespace LogLinks {

namespace {
int16_t ownAskLogFileName = 0;
KV_REGISTER_START_VALUE(ownAskLogFileName, 0);
int16_t ownConnectingAll = 0;
KV_REGISTER_START_VALUE(ownConnectingAll, 0);
}  // namespace

namespace {

// Both upper bounds are inclusive: entry MaxCommandEntry passes, -1 and MaxCommandEntry + 1 do
// not.
bool inTable(int device, int entry)
{
    return device >= 0 && device <= MaxDevices && entry >= 0 && entry <= MaxCommandEntry;
}

Links programLinks()
{
    Links l;
    // Reads the global at each call, so a later change of unit is seen.
    l.TempUnit = [] { return ::TempUnit; };
    l.TempUnitText = [] { return ::TempUnitText; };
    l.AskFileName = [] { return ::AskFileName; };
    l.EntryValid = [](int device, int entry) {
        return inTable(device, entry) &&
               CommandTable[static_cast<std::size_t>(device)][static_cast<std::size_t>(entry)].Valid != 0;
    };
    l.EntryValue = [](int device, int entry) {
        if (!inTable(device, entry)) return std::string();
        return CommandTable[static_cast<std::size_t>(device)][static_cast<std::size_t>(entry)].Value.ToText();
    };
    return l;
}

}  // namespace

namespace {
Links current = programLinks();
}  // namespace

Links& Current() { return current; }

// Assigns in place, so references from Current() stay valid, but both flag pointers become null
// and GraphWorkMode returns 255 again until relinked.
void ResetLinks() { current = programLinks(); }

int16_t& AskLogFileName()
{
    auto* p = Current().AskLogFileName;
    return p ? *p : ownAskLogFileName;
}

int16_t& ConnectingAll()
{
    // Looked up per call; a reference kept from before relinking still names the old flag.
    auto* p = Current().ConnectingAll;
    return p ? *p : ownConnectingAll;
}

}  // namespace LogLinks

KV_REGISTER_WIRING_RESET(LogLinks::ResetLinks);
