/*
 * Writes an open device's settings report to a file the operator names. The settings window fills
 * SettingsLines, these go with the heading into Network.mdb, and the report control exports from
 * there. The tables are filled before the name is asked, so a cancel leaves them changed.
 */
#include "logs/SettingsExport.h"

#include <cstdio>
#include <exception>

#include "logs/ReportPrinting.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/ReportControl.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "services/UiUtilities.h"

namespace Reports {

bool SaveSettingsToFile(int16_t device) {
    // Checked before Devices is indexed; device numbers start at 1.
    if (device < 1 || device > MaxDevices) return false;
    DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen == 0 || d.SettingsWindowOpen == 0 || !d.SettingsWindow) return false;

    try {
        {
            // Lives in its own block so that it is gone before the save dialog opens; a second one
            // covers the export.
            Global::BusyPointer wait;
            Global::ClearSettingsLines();
            d.SettingsWindow->FillSettingsReport();
            Global::EmptySettingsMDB();
            Global::PutSettingsIntoSettingsMDB();
            Reports::WriteReportHeader(device, d.DeviceType, d.DeviceModel);
        }
        char name[32];
        // Two digits at least: device 7 proposes "Device07.txt".
        std::snprintf(name, sizeof name, "Device%02d.txt", static_cast<int>(device));
        Platform::FileDialogRequest request;
        request.filter = "Text (*.txt)";
        request.fileName = name;
        const auto path = Platform::CommonDialogs().GetSaveFileName(request);
        if (!path) return false;
        Global::BusyPointer wait;
        Platform::ReportControl control;
        Reports::PrepareSettingsReport(control);
        Reports::ExportReportFile(control, *path);
        return true;
    } catch (const std::exception& e) {
        // told; the caller hears false.
        Platform::MsgBox(e.what(), d.SettingsWindow ? d.SettingsWindow->ReportFailureStyle() : Platform::MbCritical);
        return false;
    }
}

}  // namespace Reports
