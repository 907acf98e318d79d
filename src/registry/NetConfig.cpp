/*
 * Keeps the program-wide communication settings in globals and moves them between memory and the
 * first row of table NetConfig. The communication mode is translated on the way in and out,
 * because the table packs the mode and CelvoxLink into one number. Database errors are caught and
 * traced here; callers see only unchanged values or a negative result. A separate lookup searches
 * the list of known models.
 */
#include "registry/NetConfig.h"

#include "platform/StateRegistry.h"
#include "platform/Trace.h"
#include "registry/NetConfigStore.h"
#include "registry/StoredFields.h"

int16_t ComPort = 0;
KV_REGISTER_START_VALUE(ComPort, 0);
int32_t BaudRate = 0;
KV_REGISTER_START_VALUE(BaudRate, 0);
int16_t CommMode = 0;
KV_REGISTER_START_VALUE(CommMode, 0);
int16_t CelvoxLink = 0;
KV_REGISTER_START_VALUE(CelvoxLink, 0);
std::string CelvoxLinkPassword;
KV_REGISTER_START_VALUE(CelvoxLinkPassword, {});
int16_t CelvoxLinkPasswordOn = 0;
KV_REGISTER_START_VALUE(CelvoxLinkPasswordOn, 0);
int16_t AutoRetry = 0;
KV_REGISTER_START_VALUE(AutoRetry, 0);
int16_t WorkOnline = 0;
KV_REGISTER_START_VALUE(WorkOnline, 0);
int16_t AskFileName = 0;
KV_REGISTER_START_VALUE(AskFileName, 0);
int16_t TempUnit = 0;
KV_REGISTER_START_VALUE(TempUnit, 0);
std::string TempUnitText;
KV_REGISTER_START_VALUE(TempUnitText, {});

namespace Registry {

// Folds two values into one: mode 2 with the link set gives 4, mode 2 without it gives 2, and GPRS
// stays 5 either way. With the link set, every mode but GPRS is stored as 4 and therefore reads
// back as mode 2.
int16_t StoredMode(int16_t commMode, int16_t celvoxLink) {
    return (celvoxLink != 0 && commMode != CommModes::Gprs) ? static_cast<int16_t>(CommModes::RemoteCelvox) : commMode;
}

// Undoes StoredMode: 4 becomes mode 2 with the link set, 5 stays 5 with the link set, and other
// numbers pass unchanged with the link clear. A new mode has to be added to both functions.
MemoryMode ModeFromStored(int16_t stored) {
    if (stored == CommModes::RemoteCelvox) return {CommModes::RemoteModem, -1};
    if (stored == CommModes::Gprs) return {CommModes::Gprs, -1};
    return {stored, 0};
}

// Any unit but 1 counts as Celsius.
std::string TemperatureUnitText(int16_t unit) { return unit == 1 ? "°F" : "°C"; }

}  // namespace Registry

namespace Global {

void LoadNetConfig() {
    // Each value goes straight into its global: a failure half-way leaves the
    // globals read before it with their new values.
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("NetConfig");
        rs->MoveFirst();
        ComPort = Registry::ReadInt16(*rs, "com");
        BaudRate = Registry::ReadInt32(*rs, "baudrate");
        const auto mode = Registry::ModeFromStored(Registry::ReadInt16(*rs, "rsinterface"));
        CommMode = mode.CommMode;
        CelvoxLink = mode.CelvoxLink;
        CelvoxLinkPassword = rs->Field("CelvoxPwd").ToText();  // no value reads as empty
        CelvoxLinkPasswordOn = Registry::ReadFlag(*rs, "EnablePwd");
        AutoRetry = Registry::ReadFlag(*rs, "AutoRetry");
        WorkOnline = Registry::ReadFlag(*rs, "WorkOnline");
        AskFileName = Registry::ReadFlag(*rs, "AskFileName");
        TempUnit = Registry::ReadInt16(*rs, "tempUnit");
        // Derived from TempUnit and not stored, so code that changes the unit must set this text
        // as well.
        TempUnitText = Registry::TemperatureUnitText(TempUnit);
    } catch (const std::exception&) {
        Trace::GaveUp("reading the network settings");
        // a settings row that cannot be read leaves the settings as they were.
    }
}

// For callers that have no use for the result; a failure is still traced.
void SaveNetConfig() { (void)StoreNetConfig(); }

// Writes the settings over the first row and reports success. The fields set after Edit reach the
// table only with Update, so an error before it leaves the stored row as it was.
bool StoreNetConfig() {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("NetConfig");
        rs->MoveFirst();
        rs->Edit();
        rs->SetField("com", static_cast<int>(ComPort));
        rs->SetField("baudrate", static_cast<long long>(BaudRate));
        rs->SetField("CelvoxPwd", CelvoxLinkPassword);
        // Flags are stored as -1 or 0, whatever nonzero value the global holds.
        rs->SetField("EnablePwd", CelvoxLinkPasswordOn != 0 ? -1 : 0);
        rs->SetField("rsinterface", static_cast<int>(Registry::StoredMode(CommMode, CelvoxLink)));
        rs->SetField("AutoRetry", AutoRetry != 0 ? -1 : 0);
        rs->SetField("WorkOnline", WorkOnline != 0 ? -1 : 0);
        rs->SetField("AskFileName", AskFileName != 0 ? -1 : 0);
        rs->SetField("tempUnit", static_cast<int>(TempUnit));
        rs->Update();
        return true;
    } catch (const std::exception&) {
        Trace::GaveUp("storing the network settings");
        // the settings stay in memory; the caller tells or tries again at exit.
        return false;
    }
}

// Walks the table up to the first match. With a row for model "A" and variant "*", "A" is found
// with any variant; without one, the variant must match exactly. An error during the search gives
// 0, the same answer as an unknown model.
int16_t IsModelInAppConfig(const std::string& DeviceType, const std::string& DeviceModel) {
    int16_t result = 0;
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("ApplicationConfig");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (Registry::ReadText(*rs, "DeviceType") != DeviceType) continue;
            const std::string variant = Registry::ReadText(*rs, "DeviceModel");
            if (variant == DeviceModel || variant == AnyVariant) {
                result = -1;
                break;
            }
        }
    } catch (const std::exception&) {
        Trace::GaveUp("looking a model up in the program's settings");
        // a table that cannot be read knows no model.
    }
    return result;
}

}  // namespace Global
