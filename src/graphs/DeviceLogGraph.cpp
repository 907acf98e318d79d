#include "graphs/DeviceLogGraph.h"

#include "engine/EngineState.h"
#include "graphs/GraphColumnNames.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/WorkbookSheetSource.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

namespace Modulo3 {

namespace {

std::optional<double> ValidEntry(int device, int entry) {
    const auto& e = CommandTable[device][entry];
    if (e.Valid == 0) return std::nullopt;
    return e.Value.ToNumber();
}

// Work mode of the graphed log, by the family's rule; false when the family
// needs one and the device has not reported it.
bool WorkModeOf(int device, const std::string& type, int& mode) {
    mode = -1;
    const Registry::GraphProfile& profile = GraphProfileOf(type);
    if (!profile.WorkModeRule) return true;
    const std::optional<int> reported = profile.WorkModeRule([device](int entry) { return ValidEntry(device, entry); });
    if (!reported) {
        Graph().GraphWorkMode = 255;
        return false;
    }
    mode = *reported;
    return true;
}

}  // namespace

bool OpenDeviceWindowGraph(int16_t device, QWidget* parent, bool fromDeviceRecord) {
    if (device < 1 || device > MaxDevices) return false;
    DeviceRecord& record = Devices[device];
    DeviceWindow* window = record.DeviceWindowOpen ? record.DeviceWindow : nullptr;
    LogWindow* log = LogWindowOf(device);
    if (!window || !log) return false;

    GraphSubject subject;
    subject.DeviceNo = device;
    if (fromDeviceRecord) {
        subject.DeviceType = record.DeviceType;
        subject.DeviceSubType = record.DevSubType;
        subject.DeviceModel = record.DeviceModel;
    } else {
        subject.DeviceNo = static_cast<int16_t>(window->NrOfDevice);
        subject.DeviceType = window->TypeOfDevice;
        subject.DeviceSubType = window->SubTypeOfDevice;
        subject.DeviceModel = window->ModelOfDevice;
    }
    if (!WorkModeOf(device, subject.DeviceType, subject.WorkMode)) return false;
    subject.TempUnit = record.TempUnit;

    // Each series is named by the column of the log sheet it is read from,
    // as the log viewer names the graph of the same workbook.
    const DeviceLogFile& file = DeviceLogFiles[device];
    subject.NamedBySheet = true;
    if (!FamilyNamesQuantities(subject.DeviceType))
        subject.SheetFields = SheetFieldNames(file.FileName, file.SheetName);

    WorkbookSheetSource sheet(file.FileName, file.SheetName, log->LogGrid().Rows() - 2);
    return OpenDeviceLogGraph(subject, &sheet, parent);
}

}  // namespace Modulo3
