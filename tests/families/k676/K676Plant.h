#pragma once
// Location "Plant" with one KV 676 of the variant at the address in slot 1 (the
// other slots empty), loaded as the program loads its locations: the start of
// the tests that work the family from the main window.
#include <string>

#include "app/NetWinWire.h"

namespace K676Test {

inline void PlantWithOneKV676(const std::string& variant, int address) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                "VALUES (1, 'Plant', 'Main building', '', 100, '')");
    db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                "address, Commtype, LogRequest, DisplaySettingTime) VALUES ('Plant', -1, -1, 0, 'KV676', ?, ?, 0, "
                "0, 5)",
                {variant, address});
    for (int id = 1; id < MaxDevices; ++id)
        db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Plant', ?)", {id});
    db.reset();
    Global::LoadLocationsFromDB();
}

}  // namespace K676Test
