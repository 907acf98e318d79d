/*
 * Brings polling, display, limits and open windows into line with the measure mode in G00.
 * HandleMeasureModeAnswer is the entry after a stored answer: it adjusts the readings, then calls
 * ApplyMeasureModeChange, which runs RebuildForMeasureMode and informs the open windows. Layouts
 * are computed as values and drawn if a display exists, but computing one can also change reading
 * requests. KeptPHReadings links the modes: it is filled before ORP clears the pH and temperature
 * options and used up on the return to pH.
 */
#include "families/k671/MeasureMode671.h"

#include <array>

#include "platform/StateRegistry.h"
#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "engine/Identify.h"
#include "engine/SampleRound.h"
#include "families/k671/K671OptionsView.h"
#include "families/k671/K671SettingsView.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/pH671Code.h"
#include "registry/NetConfig.h"

namespace pH671Code {

namespace {

CommandEntry& At(int device, int entry) { return CommandTable.at(device).at(entry); }
bool Requested(int device, int entry) { return At(device, entry).Requested != 0; }

// An absent mode matches neither 0 nor 1, so callers test for both modes instead of negating one.
bool ModeIs(int device, double mode) {
    std::optional<double> m = MeasureModeOf(device);
    return m && *m == mode;
}

// Labels not listed keep an empty visible field, which leaves them as they are on the display.
void Show(LcdLayout671& l, std::initializer_list<int> labels, bool visible) {
    for (int i : labels) l.labels[static_cast<size_t>(i)].visible = visible;
}

// Where the readings stand in each mode: the mV reading is the main reading in
// ORP mode and a small one beside the pH in pH mode.
constexpr LabelGeometry671 OrpReading{28, 1000, 1650, 615};
// The left edge follows from the reading's: 1000 + 1650 + a gap of 100 = 2750. Change the two
// together.
constexpr LabelGeometry671 OrpUnit{28, 1000 + 1650 + 100, 650, 615};
constexpr LabelGeometry671 PHModeMV{18, 2100, 1200, 400};
constexpr LabelGeometry671 PHModeMVUnit{18, 2100 + 1200 + 40, 650, 615};

// What the operator chose for the pH and temperature readings before ORP mode
// switched them off, per device, so that a return to pH mode polls them again.
struct PHReadingOptions {
    bool kept = false;
    int16_t request1 = 0, request3 = 0, show1 = 0, show3 = 0;
};
// Indexed directly by device number, which runs up to MaxDevices, hence the extra slot.
std::array<PHReadingOptions, MaxDevices + 1> KeptPHReadings{};

// Keeps the device's pH-mode reading options; readings already switched off
// keep what was kept before.
void KeepPHReadings(int device) {
    const DeviceRecord& r = Devices.at(device);
    // An ORP answer can get here twice, from SetReadingsForMeasureMode and again from
    // ComputeLcdLayout. The first call stores the options and they are then zeroed; without this
    // return the second would overwrite them with zeros.
    if (r.ParamReq1 == 0 && r.ParamReq3 == 0 && r.ParamReqShow1 == 0 && r.ParamReqShow3 == 0) return;
    KeptPHReadings.at(static_cast<size_t>(device)) = {true, r.ParamReq1, r.ParamReq3, r.ParamReqShow1, r.ParamReqShow3};
}

// Back in pH mode: the kept options, or, when none were kept and both readings
// are off, the pH and the temperature polled and logged.
void RestorePHReadings(int device) {
    DeviceRecord& r = Devices.at(device);
    PHReadingOptions& kept = KeptPHReadings.at(static_cast<size_t>(device));
    if (kept.kept) {
        r.ParamReq1 = kept.request1;
        r.ParamReq3 = kept.request3;
        r.ParamReqShow1 = kept.show1;
        r.ParamReqShow3 = kept.show3;
        // Used once: a later pH answer must not put old options back over what the operator has
        // chosen since.
        kept = {};
    } else if (r.ParamReq1 == 0 && r.ParamReq3 == 0) {
        r.ParamReq1 = r.ParamReq3 = r.ParamReqShow1 = r.ParamReqShow3 = -1;
    }
    // Runs in every case, so the polled entries match the record even when nothing was restored.
    At(device, Entry::PH).Requested = r.ParamReq1;
    At(device, Entry::Temperature).Requested = r.ParamReq3;
}

}  // namespace

void ForgetKeptPHReadings() { KeptPHReadings.fill({}); }

LcdLayout671 ComputeLcdLayout(int device) {
    LcdLayout671 l;
    DeviceRecord& r = Devices.at(device);
    if (ModeIs(device, 1)) {
        // Must come before the assignments below, which erase the options it saves.
        KeepPHReadings(device);
        r.ParamReq1 = 0;
        At(device, Entry::PH).Requested = 0;
        Show(l, {0, 1, 4, 5}, false);
        if (Requested(device, Entry::MV)) {
            l.labels[2].geometry = OrpReading;
            l.labels[3].geometry = OrpUnit;
            Show(l, {2, 3}, true);
        } else {
            Show(l, {2, 3}, false);
        }
        r.ParamReqShow1 = 0;
        r.ParamReqShow3 = 0;
        At(device, Entry::Temperature).Requested = 0;
        r.ParamReq3 = 0;
        l.measureUnitFormat = "####0";
    } else if (ModeIs(device, 0)) {
        Show(l, {0, 1}, Requested(device, Entry::PH));
        if (Requested(device, Entry::MV) && r.NeedmVOnLCD != 0) {
            l.labels[2].geometry = PHModeMV;
            l.labels[3].geometry = PHModeMVUnit;
            Show(l, {2, 3}, true);
        } else {
            Show(l, {2, 3}, false);
        }
        Show(l, {4, 5}, Requested(device, Entry::Temperature));
        l.measureUnitFormat = "##0.00";
    }
    return l;
}

void LayoutLcdForMeasureMode(int device) {
    // Computed even without a window, because in ORP mode the computation also switches off the pH
    // and temperature requests.
    LcdLayout671 layout = ComputeLcdLayout(device);
    if (K671DisplayView* view = ViewOf<K671DisplayView>(device)) {
        view->ApplyLcdLayout(layout);
        view->DoLog();
    }
}

void LayoutLcdAfterModeChange(int device) {
    std::optional<LcdLayout671> layout;
    // Without a valid mode no layout is applied, yet the panel refresh and DoLog still run.
    if (At(device, Entry::G00).Valid != 0) layout = ComputeLcdLayout(device);
    if (K671DisplayView* view = ViewOf<K671DisplayView>(device)) {
        if (layout) view->ApplyLcdLayout(*layout);
        view->RefreshPanel();
        view->DoLog();
    }
}

LcdLayout671 ComputeLcdUnitLabels(int device) {
    LcdLayout671 l;
    const DeviceRecord& r = Devices.at(device);
    const bool pH = ModeIs(device, 0), orp = ModeIs(device, 1);
    if (r.ModelChanged != 0 && pH && r.NeedmVOnLCD == 0) Global::ClearParamRequest2(device);
    if (Requested(device, Entry::PH)) {
        Show(l, {0, 1}, true);
        l.labels[1].caption = "pH";
    } else {
        Show(l, {0, 1}, false);
    }
    // In an unknown mode the mV labels stay untouched, while the pH and temperature labels still
    // follow their requests.
    if (pH || orp) {
        const bool mv = Requested(device, Entry::MV) && (orp || r.NeedmVOnLCD != 0);
        Show(l, {2, 3}, mv);
        if (mv) l.labels[3].caption = "mV";
    }
    if (Requested(device, Entry::Temperature)) {
        Show(l, {4, 5}, true);
        l.labels[5].caption = TempUnitText;
    } else {
        Show(l, {4, 5}, false);
    }
    return l;
}

void SetLcdUnitLabels(int device) {
    LcdLayout671 layout = ComputeLcdUnitLabels(device);
    if (K671DisplayView* view = ViewOf<K671DisplayView>(device)) view->ApplyLcdLayout(layout);
}

void SetMeasureUnitEntry(int device) {
    CommandEntry& unit = At(device, Entry::MeasureUnit);
    if (ModeIs(device, 1) || ModeIs(device, 0)) {
        unit.Value = Variant(ModeIs(device, 1) ? "mV" : "pH");
        // No instrument answer fills this entry here, so its flags are set by hand along with the
        // value; -1 stands for true.
        unit.Valid = -1;
        unit.ErrorFlag = 0;
    } else {
        unit.Valid = 0;
        unit.ErrorFlag = -1;
    }
}

void SetReadingsForMeasureMode(int device) {
    if (At(device, Entry::G00).Valid == 0) return;
    DeviceRecord& r = Devices.at(device);
    if (ModeIs(device, 1)) {
        KeepPHReadings(device);
        // Request flag and record option are written together; RestorePHReadings and the layout
        // code read one or the other, so they must agree.
        At(device, Entry::PH).Requested = r.ParamReq1 = 0;
        At(device, Entry::MV).Requested = r.ParamReq2 = -1;
        At(device, Entry::Temperature).Requested = r.ParamReq3 = 0;
        r.ParamReqShow1 = 0;
        r.ParamReqShow2 = -1;
        r.ParamReqShow3 = 0;
    } else if (ModeIs(device, 0)) {
        RestorePHReadings(device);
        At(device, Entry::MV).Requested = r.ParamReq2 = r.ParamReqShow2 = r.NeedmVOnLCD;
    }
}

// Both layout steps read the Requested flags, so the requests have to be settled first.
// SetLcdUnitLabels sets visibility and captions but no geometry, so the positions applied just
// before it remain.
void RebuildForMeasureMode(int device) {
    SetReadingRequests(device);
    LayoutLcdAfterModeChange(device);
    SetLcdUnitLabels(device);
    SetMeasureUnitEntry(device);
    SetMeasureModeLimits(device);
    ApplyMeasureModeVariantRules(device);
    SetCalibrationLimits(device);
}

void ApplyMeasureModeChange(int device) {
    RebuildForMeasureMode(device);
    if (K671OptionsView* options = ViewOf<K671OptionsView>(device)) options->DynamicInitpH671(device);
    if (K671SettingsView* settings = ViewOf<K671SettingsView>(device))
        settings->InitInstrument(static_cast<int>(At(device, Entry::G00).Value.ToDouble()));
    Core::MarkGroupChanged(device, 0);
}

void HandleMeasureModeAnswer(int device, bool firstAnswerSinceLoad, bool changed) {
    DeviceRecord& r = Devices.at(device);
    if (r.LogRequest != 0) {
        // The view may be null: the grid is reloaded all the same, and just the window's own steps
        // are skipped.
        K671DisplayView* view = ViewOf<K671DisplayView>(device);
        if (view) view->RenewLogForMeasureMode();
        ReloadLogGrid(device);
        if (view) view->DoLog();
    }
    // On the first answer the loaded options stand here, though with a valid ORP mode
    // ComputeLcdLayout still switches pH and temperature off further down.
    if (!firstAnswerSinceLoad) SetReadingsForMeasureMode(device);
    // A new mode's sample waits for a round of that mode; the mode read again
    // unchanged leaves the due sample its round.
    if (changed) SampleRound::Restart(device);
    ApplyMeasureModeChange(device);
    if (r.SpecialWindowOpen != 0) RequestControlEnable(device);
}

}  // namespace pH671Code

// Without the reset, options kept earlier could be restored to whatever device has that number
// afterwards.
KV_REGISTER_STATE_RESET(pH671Code::ForgetKeptPHReadings);
