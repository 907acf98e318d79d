#include "registry/LocationTable.h"

#include "platform/StateRegistry.h"
#include "platform/Trace.h"
#include "services/Messages.h"
#include "registry/NetworkTable.h"
#include "services/LanguageTexts.h"
#include "registry/StoredFields.h"

std::array<LocationRecord, MaxLocationSlots + 1> Locations{};

namespace {

void ReadRow(const Platform::Recordset& rs, LocationRecord& l) {
    l.LocNo = Registry::ReadInt16(rs, "LocNo");
    l.Name = Registry::ReadText(rs, "Name");
    l.Description = Registry::ReadText(rs, "Description");
    l.Phone = Registry::ReadText(rs, "Phone");
    l.MasterNo = Registry::ReadInt16(rs, "masterno");
    l.Address = Registry::ReadText(rs, "address");
}

void WriteRow(Platform::Recordset& rs, const LocationRecord& l) {
    rs.SetField("LocNo", static_cast<int>(l.LocNo));
    rs.SetField("Name", l.Name);
    rs.SetField("Description", l.Description);
    rs.SetField("Phone", l.Phone);
    rs.SetField("masterno", static_cast<int>(l.MasterNo));
    rs.SetField("address", l.Address);
}

}  // namespace

namespace Global {

void LoadLocationsFromDB() {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Location");
        auto loaded = Locations;
        int slot = 1;
        for (rs->MoveFirst(); !rs->Eof() && slot <= MaxLocationSlots; rs->MoveNext()) ReadRow(*rs, loaded[slot++]);
        for (; slot <= MaxLocationSlots; ++slot) loaded[slot].MasterNo = 100;
        Locations = std::move(loaded);
    } catch (const std::exception&) {
        Trace::GaveUp("reading the locations");
        // Locations keeps what it held.
    }
}

bool SaveLocationsToDB() {
    std::unique_ptr<Platform::Database> db;
    try {
        db = Registry::OpenNetworkDatabase();
        db->BeginTrans();
        auto rs = db->OpenTable("Location");
        if (rs->RecordCount() == 0) return false;  // no first row to write over: nothing is written
        rs->MoveFirst();
        for (int slot = 1; slot <= MaxLocationSlots && !Locations[slot].Name.empty(); ++slot) {
            if (!rs->Eof())
                rs->Edit();
            else
                rs->AddNew();
            WriteRow(*rs, Locations[slot]);
            rs->Update();
            rs->MoveNext();  // after an append this is the end again
        }
        db->CommitTrans();
        return true;
    } catch (const std::exception&) {
        // Told to the operator below; the trace keeps the cause the message does not show.
        Trace::GaveUp("saving the locations");
        if (db) db->Rollback();
        Global::ShowTextMessage(Registry::TextLocationsNotSaved, MessageStyle::Critical, Registry::TextDatabaseErrorTitle);
        return false;
    }
}

void DeleteAllLocations() {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Location");
        if (rs->RecordCount() == 0) return;  // no first row: nothing deleted, nothing reloaded
        rs->MoveFirst();
        rs->MoveNext();
        while (!rs->Eof()) rs->Delete();
    } catch (const std::exception&) {
        Trace::GaveUp("deleting the locations");
        return;  // the rows not deleted stay, and the table in memory as it was
    }
    LoadLocationsFromDB();
}

void DeleteLocationFromDB(const std::string& name) {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Location");
        if (rs->RecordCount() == 0) return;
        rs->MoveFirst();
        for (rs->MoveNext(); !rs->Eof(); rs->MoveNext()) {
            if (Registry::ReadText(*rs, "Name") == name) {
                rs->Delete();
                break;  // at most one row goes
            }
        }
    } catch (const std::exception&) {
        Trace::GaveUp("deleting a location");
        return;  // the row stays, and the table in memory as it was
    }
    LoadLocationsFromDB();
}

}  // namespace Global

namespace Core {
void InitLocations() { Global::LoadLocationsFromDB(); }
}  // namespace Core

KV_REGISTER_START_VALUE(Locations, {});
