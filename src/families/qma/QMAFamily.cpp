#include "families/qma/QMAFamily.h"

#include "engine/EngineState.h"
#include "engine/LifeHooks.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "families/qma/QMA2XX/QMAMeasInfo.h"
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"

namespace QMAFamily {
namespace {

bool IsAnalyzer(int16_t device) {
    return device >= 1 && device <= MaxDevices && QMA2XX::GroupOf(Devices[device].DeviceType) != QMA2XX::ModelGroup::None;
}

}  // namespace

void Register() {
    LifeHooks::AnalyzerAnswer = [](int16_t device, int code, const std::string& data) {
        if (code >= 400 && code <= 407)
            QMA2XX::StoreMeasInfoAnswer(device, code, data);
        else if (code >= QMA2XX::FirstLogCode && code <= QMA2XX::LastLogCode)
            QMA2XX::HandleLogAnswer(device, code, data);
    };
    LifeHooks::AnalyzerLogPageInvalid = [](int16_t device, int code) { QMA2XX::HandleLogPageInvalid(device, code); };
    LifeHooks::AnalyzerDownloadRunning = [](int16_t) { return QMA2XX::LastDayDownloadRunning(); };
    // A lost connection or a log window whose analyzer stopped answering ends
    // the download.
    LifeHooks::CancelPendingReads = [](int16_t device) {
        if (!IsAnalyzer(device)) return;
        QMA2XX::Current().QMALogDownload.State = QMA2XX::QMALogDownloadState::Idle;
        QMA2XX::CancelPendingReads(device);
    };
    LifeHooks::IsSupportedFirmware = [](int16_t device) { return QMA2XX::IsSupportedFirmware(device); };
}

}  // namespace QMAFamily
