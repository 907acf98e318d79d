#include "registry/NetworkTable.h"

#include "platform/StateRegistry.h"
#include "platform/Trace.h"
#include "services/Messages.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"
#include "registry/StoredFields.h"
#include "platform/TextHelpers.h"

using Platform::DbValue;
using Platform::Recordset;
using Registry::ReadFlag;
using Registry::ReadInt16;
using Registry::ReadInt32;
using Registry::ReadText;

namespace {
// The holders of OneSaveNotice alive, and whether a failed save has been told
// while they are.
int saveNoticeHolders = 0;
bool saveFailureTold = false;
}  // namespace

KV_REGISTER_START_VALUE(saveNoticeHolders, 0);
KV_REGISTER_START_VALUE(saveFailureTold, false);

namespace Registry {

OneSaveNotice::OneSaveNotice() { ++saveNoticeHolders; }

OneSaveNotice::~OneSaveNotice() {
    if (--saveNoticeHolders == 0) saveFailureTold = false;
}

int16_t StoredCommtype(int16_t commtype) { return (commtype == 3 || commtype == 4) ? 2 : commtype; }

}  // namespace Registry

namespace {

// The 8 "show" flags of the log columns, with their column names.
struct FlagColumn {
    const char* column;
    int16_t DeviceRecord::*field;
};

const FlagColumn kShowColumns[] = {
    {"ParamReqShow1", &DeviceRecord::ParamReqShow1}, {"ParamReqShow2", &DeviceRecord::ParamReqShow2},
    {"ParamReqShow3", &DeviceRecord::ParamReqShow3}, {"ParamReqShow4", &DeviceRecord::ParamReqShow4},
    {"ParamReqShow5", &DeviceRecord::ParamReqShow5}, {"ParamReqShow6", &DeviceRecord::ParamReqShow6},
    {"ParamReqShow7", &DeviceRecord::ParamReqShow7}, {"ParamReqShow8", &DeviceRecord::ParamReqShow8},
};

void ReadRow(const Recordset& rs, DeviceRecord& d) {
    d.Configured = ReadFlag(rs, "configured");
    d.InstrumentID = ReadInt16(rs, "InstrumentID");
    d.DeviceType = TextHelpers::Trim(ReadText(rs, "DeviceType"), " ");
    d.DevSubType = TextHelpers::Trim(ReadText(rs, "devsubtype"), " ");
    d.DeviceModel = TextHelpers::Trim(ReadText(rs, "DeviceModel"), " ");
    d.MaxAttemptDevice = ReadInt16(rs, "MaxAttemptDevice");
    d.Enabled = ReadFlag(rs, "enabled");
    d.MaxTimeDevAccess = ReadInt16(rs, "MaxTimeDevAccess");
    d.MaxCmdSent = ReadInt16(rs, "MaxCmdSent");
    d.DisplaySettingTime = ReadInt16(rs, "DisplaySettingTime");
    d.ParamReq1 = ReadFlag(rs, "ParamReq1");
    d.ParamReq2 = ReadFlag(rs, "ParamReq2");
    d.ParamReq3 = ReadFlag(rs, "ParamReq3");
    d.Address = ReadInt16(rs, "address");
    d.InstrSettingTime = ReadInt16(rs, "InstrSettingTime");
    d.DateShow = ReadFlag(rs, "DateShow");
    d.ReqInstrSetting = ReadFlag(rs, "ReqInstrSetting");
    for (const auto& c : kShowColumns) d.*(c.field) = ReadFlag(rs, c.column);
    d.MaxAlarmShow = ReadFlag(rs, "MaxAlarmShow");
    d.MinAlarmShow = ReadFlag(rs, "MinAlarmShow");
    d.R1SetPointShow = ReadFlag(rs, "R1SetPointShow");
    d.R2SetPointShow = ReadFlag(rs, "R2SetPointShow");
    d.RemarksShow = ReadFlag(rs, "RemarksShow");
    d.LogTime = ReadInt16(rs, "LogTime");
    d.MaxSamples = ReadInt16(rs, "MaxSamples");
    d.TimeShow = ReadFlag(rs, "TimeShow");
    d.Password = ReadInt32(rs, "Password");
    Core::ChooseLogging(d, ReadFlag(rs, "LogRequest") != 0);
    d.EnableKeypad = ReadFlag(rs, "EnableKeypad");
    d.SpecialKeypad = ReadFlag(rs, "SpecialKeypad");
    d.HoldPwd = ReadInt16(rs, "HoldPwd");
    d.NeedmVOnLCD = ReadFlag(rs, "NeedmVOnLCD");
    d.NeedmVOnLog = ReadFlag(rs, "NeedmVOnLog");
    d.Commtype = ReadInt16(rs, "Commtype");
    d.TempUnit = ReadInt16(rs, "tempUnit");
    d.TempUnitShown = d.TempUnit;
    d.Location = ReadText(rs, "Location");
}

// Hands every field of a device's row, as the row stores it, to field(name, value).
template <class Field>
void ForEachField(const DeviceRecord& d, Field&& field) {
    auto n = [](int v) { return DbValue(v); };
    field("configured", n(d.Configured));
    field("address", n(d.Address));
    field("InstrumentID", n(d.InstrumentID));
    field("DeviceType", d.DeviceType);
    field("devsubtype", d.DevSubType);
    field("DeviceModel", d.DeviceModel);
    field("enabled", n(d.Enabled));
    field("DisplaySettingTime", n(d.DisplaySettingTime));
    field("MaxAttemptDevice", n(d.MaxAttemptDevice));
    field("MaxTimeDevAccess", n(d.MaxTimeDevAccess));
    field("MaxCmdSent", n(d.MaxCmdSent));
    field("ParamReq1", n(d.ParamReq1));
    field("ParamReq2", n(d.ParamReq2));
    field("ParamReq3", n(d.ParamReq3));
    field("InstrSettingTime", n(d.InstrSettingTime));
    field("ReqInstrSetting", n(d.ReqInstrSetting));
    field("DateShow", n(d.DateShow));
    field("TimeShow", n(d.TimeShow));
    for (const auto& c : kShowColumns) field(c.column, n(d.*(c.field)));
    field("MaxAlarmShow", n(d.MaxAlarmShow));
    field("MinAlarmShow", n(d.MinAlarmShow));
    field("R1SetPointShow", n(d.R1SetPointShow));
    field("R2SetPointShow", n(d.R2SetPointShow));
    field("RemarksShow", n(d.RemarksShow));
    field("LogTime", n(d.LogTime));
    field("MaxSamples", n(d.MaxSamples));
    field("Password", DbValue(static_cast<long long>(d.Password)));
    field("LogRequest", n(Core::ChosenLogRequest(d)));
    field("EnableKeypad", n(d.EnableKeypad));
    field("SpecialKeypad", n(d.SpecialKeypad));
    field("HoldPwd", n(d.HoldPwd));
    field("NeedmVOnLCD", n(d.NeedmVOnLCD));
    field("NeedmVOnLog", n(d.NeedmVOnLog));
    field("Commtype", n(Registry::StoredCommtype(d.Commtype)));
    field("tempUnit", n(d.TempUnit));
    field("Location", d.Location);
}

void WriteRow(Recordset& rs, const DeviceRecord& d) {
    ForEachField(d, [&rs](const char* name, const DbValue& value) { rs.SetField(name, value); });
}

// The row holds the device as it would be written.
bool RowHolds(const Recordset& rs, const DeviceRecord& d) {
    bool same = true;
    ForEachField(d, [&](const char* name, const DbValue& value) { same = same && rs.Field(name) == value; });
    return same;
}

// A row belongs to a location when its Location equals the name exactly; a row
// without a value belongs to none.
bool RowOfLocation(const Recordset& rs, const std::string& name) {
    const DbValue& v = rs.Field("Location");
    return !v.IsNull() && v.ToText() == name;
}

// Loads the rows (of one location, or all) into a copy of Devices and takes the
// copy only when every row read; at most 31 rows are taken.
void LoadRows(const std::string* location) {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network");
        auto loaded = Devices;
        int slot = 1;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (location && !RowOfLocation(*rs, *location)) continue;
            if (slot > MaxDevices) break;
            ReadRow(*rs, loaded[slot]);
            ++slot;
        }
        Devices = std::move(loaded);
    } catch (const std::exception&) {
        Trace::GaveUp("reading the network's devices");
        // The device table keeps what it held.
    }
}

void SetEnabled(int16_t device, int16_t enabled) {
    if (device < 1 || device > MaxDevices) return;
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network");
        DeviceRecord& d = Devices[device];
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (!RowOfLocation(*rs, d.Location)) continue;
            if (ReadInt16(*rs, "InstrumentID") != device - 1) continue;
            rs->Edit();
            rs->SetField("enabled", DbValue(static_cast<int>(enabled)));
            rs->Update();
            d.Enabled = enabled;
            return;
        }
    } catch (const std::exception&) {
        Trace::GaveUp("storing whether a device is enabled");
        // Trapped like every other operation on the table: the device keeps its flag.
    }
}

// The location's stored rows are the devices the save would write, in their
// order (the slots that belong to a location).
bool StoredAsItIs(Platform::Database& db, const std::string& location) {
    auto rs = db.OpenTable("Network");
    int slot = 0;
    const auto nextWritten = [&slot] {
        while (++slot <= MaxDevices && Devices[slot].Location.empty()) {
        }
        return slot <= MaxDevices;
    };
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!RowOfLocation(*rs, location)) continue;
        if (!nextWritten() || !RowHolds(*rs, Devices[slot])) return false;
    }
    return !nextWritten();
}

}  // namespace

namespace Global {

void LoadNetworkFromDB(const std::string& location) { LoadRows(&location); }

void LoadAllNetworkRows() { LoadRows(nullptr); }

bool SaveNetworkToDB() {
    std::unique_ptr<Platform::Database> db;
    try {
        db = Registry::OpenNetworkDatabase();
        const std::string location = Devices[1].Location;
        // Stored as it is: nothing to write, and nothing to tell (a disk
        // that has filled up since makes no failure of a save nobody needs).
        if (StoredAsItIs(*db, location)) return true;
        db->BeginTrans();
        auto rs = db->OpenTable("Network");
        rs->MoveFirst();
        while (!rs->Eof()) {
            if (RowOfLocation(*rs, location))
                rs->Delete();  // moves on to the next row
            else
                rs->MoveNext();
        }
        for (int s = 1; s <= MaxDevices; ++s) {
            if (Devices[s].Location.empty()) continue;
            rs->AddNew();
            WriteRow(*rs, Devices[s]);
            rs->Update();
        }
        db->CommitTrans();
        return true;
    } catch (const std::exception&) {
        // Told to the operator below; the trace keeps the cause the message does not show.
        Trace::GaveUp("saving the network");
        if (db) db->Rollback();
        if (!(saveNoticeHolders > 0 && saveFailureTold))
            Global::ShowTextMessage(Registry::TextNetworkNotSaved, MessageStyle::Critical, Registry::TextDatabaseErrorTitle);
        saveFailureTold = saveNoticeHolders > 0;
        return false;
    }
}

void ResetNetworkTable() {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            rs->Edit();
            rs->SetField("Location", std::string());
            rs->SetField("configured", 0);
            rs->SetField("DeviceType", std::string("0"));
            rs->SetField("devsubtype", std::string());
            rs->SetField("DeviceModel", std::string("0"));
            rs->SetField("MaxAttemptDevice", 3);
            rs->SetField("enabled", 0);
            rs->SetField("MaxTimeDevAccess", 2000);
            rs->SetField("MaxCmdSent", 7);
            rs->SetField("DisplaySettingTime", 10);
            for (const char* c : {"ParamReq1", "ParamReq2", "ParamReq3"}) rs->SetField(c, -1);
            for (const char* c : {"ParamReq4", "ParamReq5", "ParamReq6", "ParamReq7", "ParamReq8"}) rs->SetField(c, 0);
            rs->SetField("address", 100);
            rs->SetField("InstrSettingTime", 10);
            for (const char* c : {"DateShow", "TimeShow", "ReqInstrSetting", "MaxAlarmShow", "MinAlarmShow",
                                  "R1SetPointShow", "R2SetPointShow", "RemarksShow"})
                rs->SetField(c, -1);
            for (const auto& c : kShowColumns) rs->SetField(c.column, -1);
            rs->SetField("LogTime", 10);
            rs->SetField("MaxSamples", 2000);
            rs->SetField("Password", 0);
            for (const char* c : {"PrintInstrSetting", "IsConnected", "LogRequest", "EnableKeypad", "SpecialKeypad",
                                  "PromptForFile", "NeedSetRefresh", "NeedmVOnLCD", "NeedmVOnLog"})
                rs->SetField(c, 0);
            rs->SetField("Commtype", 2);
            rs->SetField("tempUnit", 0);
            rs->Update();
        }
    } catch (const std::exception&) {
        Trace::GaveUp("clearing the devices of a location");
        return;  // the rows not reached keep their values; nothing is reloaded
    }
    // The device table is reset as well, so that a network deleted with its
    // location is not written back by the next save.
    Core::ResetDeviceTable();
    LoadAllNetworkRows();
}

void RenameNetworkLocation(const std::string& oldName, const std::string& newName) {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (!RowOfLocation(*rs, oldName)) continue;
            rs->Edit();
            rs->SetField("Location", newName);
            rs->Update();
        }
    } catch (const std::exception&) {
        Trace::GaveUp("renaming a location's devices");
        // rows that cannot be renamed keep the old name.
    }
}

void DeleteLocationNetwork(const std::string& location) {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network");
        rs->MoveFirst();
        while (!rs->Eof()) {
            if (RowOfLocation(*rs, location))
                rs->Delete();
            else
                rs->MoveNext();
        }
    } catch (const std::exception&) {
        Trace::GaveUp("deleting a location's devices");
        // rows that cannot be deleted stay.
    }
}

void DisableDevice(int16_t device) { SetEnabled(device, 0); }

void EnableDevice(int16_t device) { SetEnabled(device, -1); }

}  // namespace Global
