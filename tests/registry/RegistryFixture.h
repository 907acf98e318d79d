#pragma once
// A temporary program folder with a fresh Network.mdb, scripted message boxes,
// and language texts "T<n>".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/Database.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"
#include "registry/WindowRegistry.h"

class RegistryTest : public ::testing::Test {
protected:
    // The program's state and wiring are reset around every test (TestMain).
    void SetUp() override {
        for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = "T" + std::to_string(n);
    }

    std::unique_ptr<Platform::Database> Db() { return Platform::Database::Open(folder.File("Network.mdb")); }

    // Appends a Network row with the given location, InstrumentID and type.
    void AddNetworkRow(const std::string& location, int instrumentId, const std::string& type = "ZI640",
                       int address = 1, int password = 0) {
        Db()->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, address, Password) "
                      "VALUES (?, -1, -1, ?, ?, ?, ?)",
                      {location, instrumentId, type, address, password});
    }
    int CountRows(const std::string& table, const std::string& where = "1", const Platform::DbParams& p = {}) {
        return static_cast<int>(Db()->Query("SELECT count(*) FROM " + table + " WHERE " + where, p)[0][0].ToInt());
    }

    // A device in slot s of location `location`, configured and enabled.
    static void PutDevice(int s, const std::string& location, const std::string& type, int address, int password = 0) {
        DeviceRecord& d = Devices[s];
        d.Location = location;
        d.Configured = -1;
        d.Enabled = -1;
        d.DeviceType = type;
        d.Address = static_cast<int16_t>(address);
        d.Password = password;
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
};
