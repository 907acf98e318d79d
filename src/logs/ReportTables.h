#pragma once
// The report tables of Network.mdb: Settings (the lines of the report being
// printed), ItemStrings (the report captions of the current language) and
// ReportData (the header of the report being printed).
#include <cstdint>
#include <string>

#include "platform/Database.h"

namespace Platform {
class ReportControl;
}

namespace Global {

// Deletes every row of Settings. A failure shows one message
// ("EmptySettingsMDB - Error code: " with the number and the description) and
// ends the procedure, so an unreadable table never keeps it going.
void EmptySettingsMDB();

// Appends every non-empty line of SettingsLines (0..10000) to Settings with its
// line number; rows already there stay. A database failure reaches the caller as
// Platform::DbError and stores nothing of this call.
void PutSettingsIntoSettingsMDB();

// Writes the report captions of the current language into the first row of
// ItemStrings, adding the row when the table is empty. Failures are silent.
void PutItemStringsIntoMDB();

// Writes the first row of ReportData for the log reports (adding it when the
// table is empty): the device number, the model's display name (followed by the
// sub type text where the family names its models so), the variant text and the
// heading of the logged reading (empty where the report names it itself). Gives
// up silently at the first failure.
void PutReportHeaderIntoMDB(int16_t deviceNo, const std::string& typeCode, const std::string& subType,
                            const std::string& variantCode, const std::string& reading = {});

}  // namespace Global

namespace Reports {

// The fields of ItemStrings and their language texts, in the order of writing.
struct ItemStringField {
    const char* field;
    int text;
};
extern const ItemStringField ItemStringFields[30];

// ReportData holds no row, so a settings report has nowhere to put its heading
// (the table is made with its row: Network.mdb was damaged or edited).
struct NoReportHeaderRow : Platform::DbError {
    NoReportHeaderRow() : DbError("the table ReportData has no row") {}
};

// Edits the first row of ReportData as the settings editors do before a report:
// DeviceNo, DeviceType and DeviceModel. Throws NoReportHeaderRow when the table
// has no row, Platform::DbError when it cannot be written.
void WriteReportHeader(int16_t deviceNo, const std::string& deviceType, const std::string& deviceModel);

// Sets a report control for the settings report the way every settings editor
// prints it: both data files Network.mdb, the report file "Setting.rpt" of the
// program folder, the window title (text 639), 640 by 480, to the preview window.
void PrepareSettingsReport(Platform::ReportControl& control);

}  // namespace Reports
