#pragma once
// The sites: the table Locations in memory and table Location of Network.mdb,
// row k of the table in slot k. Slot 1 holds the reserved first row; slots 2..100
// the user locations without gaps; an empty Name marks a free slot.
#include <array>
#include <cstdint>
#include <string>

struct LocationRecord {
    int16_t LocNo = 0;
    std::string Name;
    std::string Description;
    std::string Phone;
    int16_t MasterNo = 0;  // bus address 0..31 of the master device; 100: none
    std::string Address;   // host of the remote unit (GPRS)
};

constexpr int MaxLocationSlots = 100;
extern std::array<LocationRecord, MaxLocationSlots + 1> Locations;

namespace Global {

// Loads the table from slot 1 on; slots after the last row get MasterNo 100 and
// keep their other fields. A failed load leaves Locations as it was.
void LoadLocationsFromDB();
// Writes the named slots from slot 1 on over the rows of the table (appending
// when it is shorter), in one transaction. On failure the stored rows stay as they
// were, the operator is told, and the result is false.
bool SaveLocationsToDB();
// Deletes every row but the first, then reloads.
void DeleteAllLocations();
// Deletes the first row after the first whose Name equals name, then reloads.
void DeleteLocationFromDB(const std::string& name);

}  // namespace Global

namespace Core {
void InitLocations();  // start-up: Global::LoadLocationsFromDB
}
