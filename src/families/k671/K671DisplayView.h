#pragma once
// The emulated display of a KV 671 device window as the family code drives it:
// the six labels (0 main reading, 1 its unit, 2 mV reading, 3 "mV", 4
// temperature, 5 temperature unit), the main reading's number format, the
// three message lines, the panel refresh, and the log steps that follow a
// change of the measure mode. The family code computes what the labels show
// (LcdLayout671); the window only draws it. The device window (DevPH671)
// implements it beside DeviceWindow; the code finds it as
// ViewOf<K671DisplayView>(device).
#include <array>
#include <optional>
#include <string>

#include "families/common/status/StatusDecoding671.h"
#include "families/common/window/DeviceViews.h"

// Font size, left, width and height (twips) of a display label; the top is never
// changed.
struct LabelGeometry671 {
    double fontSize = 0;
    int left = 0, width = 0, height = 0;
    bool operator==(const LabelGeometry671&) const = default;
};

// What changes on one label; an empty field is left as it is.
struct LabelChange671 {
    std::optional<bool> visible;
    std::optional<LabelGeometry671> geometry;
    std::optional<std::string> caption;
};

struct LcdLayout671 {
    std::array<LabelChange671, 6> labels;
    std::optional<std::string> measureUnitFormat;  // "##0.00" pH, "####0" ORP
};

class K671DisplayView : public DisplayMessagesView {
public:
    // Applies the changes to the labels and the number format.
    virtual void ApplyLcdLayout(const LcdLayout671& layout) = 0;
    // Redraws the display panel.
    virtual void RefreshPanel() = 0;
    // Refreshes the log grid header and the logging state.
    virtual void DoLog() = 0;
    // While the device logs automatically, a measure-mode answer renews the log
    // workbook's mode row and data-sheet name before the grid is reloaded.
    virtual void RenewLogForMeasureMode() = 0;
};
