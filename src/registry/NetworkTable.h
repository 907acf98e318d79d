#pragma once
// The stored devices: table Network of Network.mdb, one row per device of every
// location, tied to its location by the location's name (compared exactly).
#include <cstdint>
#include <string>

namespace Global {

// Loads the rows of that location, in table order, into Devices slots 1..31.
// The callers reset the device table first. A failed load leaves Devices as it was.
void LoadNetworkFromDB(const std::string& location);
// Loads every row, whatever its location, into slots 1..31.
void LoadAllNetworkRows();
// Replaces the stored rows of the location held in slot 1 by one row per slot
// that holds a location, in one transaction. On failure the stored rows stay as
// they were, the operator is told, and the result is false.
bool SaveNetworkToDB();
// Gives every row its default values (InstrumentID and HoldPwd kept), then resets
// the device table and loads every row.
void ResetNetworkTable();
void RenameNetworkLocation(const std::string& oldName, const std::string& newName);
void DeleteLocationNetwork(const std::string& location);
// Clear or set "enabled" in the device's row (found by location and
// InstrumentID = device - 1) and in its record; nothing when no row matches.
void DisableDevice(int16_t device);
void EnableDevice(int16_t device);

}  // namespace Global

namespace Registry {
// Language texts of the registry's own database messages.
constexpr int TextNetworkNotSaved = 7970;
constexpr int TextLocationsNotSaved = 7971;
constexpr int TextDatabaseErrorTitle = 7972;

// While one is alive, a network save that fails is told once: a command that
// saves again and again (Disconnect All rebuilds the tree, and so saves, for
// every window it closes) gives the operator one message, not one per save.
class OneSaveNotice {
public:
    OneSaveNotice();
    ~OneSaveNotice();
    OneSaveNotice(const OneSaveNotice&) = delete;
    OneSaveNotice& operator=(const OneSaveNotice&) = delete;
};

// The protocol selector as stored: a trial in progress (3, 4) is stored as 2.
int16_t StoredCommtype(int16_t commtype);
}  // namespace Registry
