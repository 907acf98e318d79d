#pragma once
// The KV 880 device window as the family code drives it: the values the answer
// check keeps for the display and the log (reading format, unit texts, ranges),
// the four display labels (0 main reading, 1 its unit, 2 temperature, 3 its
// unit), the three message lines, and the log steps that follow a change of
// work mode. DevKV880 implements it; the code finds it as
// ViewOf<KV880DisplayView>(device).
#include <optional>
#include <string>

#include "families/common/status/StatusDecoding671.h"
#include "families/common/window/DeviceViews.h"

struct KV880WindowValues {
    std::string KV880_1st_ReadingFormat;  // empty before the first reading
    std::string KV880_CrtCondMeasUnit;
    std::string KV880_CrtConcMeasUnit;
    std::string KV880_ConcFormat;
    int KV880_CrtCondRange = 0;
    int KV880_CrtTDSRange = 0;
    // The unit of the last main reading as it came ("uS", "mS"; empty for a
    // concentration): the log's conductivity factor follows it.
    std::string ReadingUnitAnswer;
    // Set from the load until the first accepted work-mode answer.
    bool WorkModeFirstAnswer = true;
};

class KV880DisplayView : public DisplayMessagesView {
public:
    virtual KV880WindowValues& Values() = 0;
    // Shows or hides a display label (0..3).
    virtual void ShowLabel(int label, bool visible) = 0;
    virtual void SetUnitCaption(int label, const std::string& caption) = 0;
    virtual void RefreshPanel() = 0;
    // Lays out the log grid's header for the current work mode.
    virtual void DoLog() = 0;
    // Reloads the log grid from the current data sheet.
    virtual void FillLogGrid() = 0;
};

// The options dialog of a KV 880 device, told of a new work mode.
class KV880OptionsView {
public:
    virtual ~KV880OptionsView() = default;
    virtual void DynamicInitKV880(int device) = 0;
};

// The settings editor of a KV 880 device, told of a new work mode and of items
// switched on or off.
class KV880SettingsView {
public:
    virtual ~KV880SettingsView() = default;
    virtual void InitInstrument(int workMode) = 0;
    virtual void Config() = 0;
    virtual void InitSMSControls(bool visible) = 0;
};
