/*
 * Runs a settings report from the filled SettingsLines to the preview, and sends a prepared report
 * to a file. PrintSettingsReport writes the tables of Network.mdb before it starts the control
 * with SetAction, because the report takes its data from there. Failures thrown on the way are
 * caught in one place, shown, and returned as a number.
 */
#include "logs/ReportPrinting.h"

#include <algorithm>
#include <cctype>

#include "logs/ReportTables.h"
#include "platform/Database.h"
#include "platform/ReportControl.h"
#include "registry/FamilyDescriptor.h"
#include "services/Utilities.h"
#include "platform/TextHelpers.h"

namespace Reports {

int PrintSettingsReport(Platform::ReportControl& control, int16_t deviceNo, const std::string& deviceType,
                        const std::string& deviceModel, const ReportMessageTexts& texts)
{
    try {
        Global::EmptySettingsMDB();
        Global::PutSettingsIntoSettingsMDB();
        WriteReportHeader(deviceNo, deviceType, deviceModel);
        // The choice comes after the tables are written, so a cancel skips the preview but leaves
        // this device's lines and heading stored.
        if (!Global::ChoosePrinter()) return 0;
        PrepareSettingsReport(control);
        control.SetAction(1);
        // Comes after SetAction has returned, so that the preview is started with the printer just
        // chosen.
        if (Registry::FamilyOfDevice(deviceNo).Windows.RestoresPrinter) Global::RestorePrinter();
        return 0;
    } catch (const Platform::ReportError& e) {
        // told, and its code is the answer.
        ShowReportError(e, control.ReportFileName, texts);
        return e.Code();
    } catch (const NoReportHeaderRow&) {
        // told by its cause: the database, not the report engine.
        ShowNoReportHeaderRow(texts);
        // The same number as for a database failure below: the two differ in the message shown,
        // not in what the caller gets.
        return Platform::ReportErrEngine;
    } catch (const Platform::DbError& e) {
        // The report tables could not be written.
        ShowReportError(Platform::ReportErrEngine, control.ReportFileName, e.what(), texts);
        return Platform::ReportErrEngine;
    }
}

void ExportReportFile(Platform::ReportControl& control, const std::string& path)
{
    const std::string lower = TextHelpers::Lower(path);
    auto endsWith = [&](const std::string& tail) {
        // The length is tested first, since the unsigned subtraction would wrap for a name shorter
        // than the tail. "a.xls" has 5 characters, so ".xls" is compared from position 1 and
        // matches.
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    control.Destination = Platform::ReportToFile;
    control.PrintFileName = path;
    control.PrintFileType =
        endsWith(".xls") || endsWith(".xlsx") ? Platform::ReportFileSpreadsheet : Platform::ReportFileText;
    control.SetAction(1);
}

}  // namespace Reports
