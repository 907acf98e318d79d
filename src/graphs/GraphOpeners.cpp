/*
 * Turns a described log into a trend graph on screen. Each log opener passes LoadAndShow its own
 * loader, failure text and source of the temperature unit. LoadAndShow fills the shared Graph()
 * and GraphDevice() objects through PrepareGraph, runs the loader over them, then either blocks in
 * ShowGraphWindow or reports the failure. Preparing must come first, since it empties the model
 * the loader fills.
 */
#include "graphs/GraphOpeners.h"

#include <functional>

#include <QApplication>
#include <QScreen>

#include "graphs/Frmgraph.h"
#include "graphs/GraphColumnNames.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "services/UiUtilities.h"

namespace Modulo3 {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Graph = 4722;  // "Graph"
}  // namespace Txt

void ShowFailure(int text) {
    Platform::MsgBox(GraphText(text), Platform::MbOkOnly | Platform::MbCritical, GraphText(Txt::Graph));
}

// The fallback stands for a null sheet, an absent field, a text that is no number and a number
// other than 0 or 1: "1" gives 1, "2" gives the fallback.
int WorkbookTempUnit(LogSheetSource* sheet, int fallback) {
    if (!sheet) return fallback;
    std::optional<std::string> unit = sheet->DeviceSheetField("tempUnit");
    if (!unit) return fallback;
    try {
        // The separator is fixed to a point, so the regional setting does not affect the result.
        double v = TextToNumber(*unit, '.');
        if (v == 0 || v == 1) return static_cast<int>(v);
    } catch (const std::exception&) {
        // not a number: the unit given stands.
    }
    return fallback;
}

}  // namespace

void PrepareGraph(const GraphSubject& s) {
    ClearGraphData();
    GraphModel& g = Graph();
    if (s.WorkMode >= 0) g.GraphWorkMode = static_cast<int16_t>(s.WorkMode);
    GraphedDevice& dev = GraphDevice();
    dev.DeviceNo = s.DeviceNo;
    dev.DeviceType = s.DeviceType;
    dev.DeviceSubType = s.DeviceSubType;
    dev.DeviceModel = s.DeviceModel;
    dev.QuantityUnit = s.QuantityUnit;
    int count = s.QuantityCount;
    // A negative count is looked up by device type and model, through the host's hook when one is
    // set.
    if (count < 0) {
        count = Host().QuantityCount ? Host().QuantityCount(s.DeviceType, s.DeviceModel)
                                     : DefaultGraphQuantityCount(s.DeviceType, s.DeviceModel);
    }
    g.GraphQuantityCount = static_cast<int16_t>(count);
    // With ColumnCount 5, names 1 to 4 come from ItemLabels 3 to 6. The sheet's naming runs after
    // this, so that its names prevail.
    SetGraphQuantityNames(s.ColumnCount, s.ItemLabels);
    if (s.NamedBySheet) NameSeriesFromSheet(s.SheetFields, s.SheetLoader);
    SetDefaultGraphSeries();
}

void ShowGraphWindow(QWidget* parent, int tempUnit, bool placeHigher) {
    Frmgraph window(parent);  // its load runs here, once the model is filled
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const int top = Platform::PixelsToTwips(s.height()) / 2 - Platform::PixelsToTwips(window.height()) / 2;
        const int left = Platform::PixelsToTwips(s.width()) / 2 - Platform::PixelsToTwips(window.width()) / 2;
        // Sizes are halved in twips and turned back into pixels only here, so the 100 twip lift (5
        // points) is applied before the conversion.
        window.move(Platform::TwipsToPixels(left), Platform::TwipsToPixels(top - (placeHigher ? 100 : 0)));
    }
    // Must precede exec, which returns only once the window has closed.
    GraphDevice().CrtTempUnit = tempUnit;
    window.exec();
}

namespace {
// Prepares the model (with the family's own captions for the work mode
// `captionMode`, none when it is below 0), loads it under the busy pointer and
// shows the window; a failed load says `failureText` and leaves no data behind.
bool LoadAndShow(const GraphSubject& subject, int captionMode, const std::function<bool()>& load, int failureText,
                 const std::function<int()>& tempUnit, bool placeHigher, QWidget* parent,
                 const std::function<void()>& afterLoad = {}) {
    PrepareGraph(subject);
    // Runs after PrepareGraph, which would otherwise overwrite the family's captions.
    if (captionMode >= 0) ApplyFamilyGraphCaptions(subject.DeviceType, subject.DeviceModel, captionMode);
    bool loaded;
    {
        Global::BusyPointer busy;
        loaded = load();
    }
    // Runs after a failed load too.
    if (afterLoad) afterLoad();
    if (!loaded) {
        ShowFailure(failureText);
        ClearGraphData();
        return false;
    }
    // The unit is asked for only after a successful load.
    ShowGraphWindow(parent, tempUnit(), placeHigher);
    return true;
}
}  // namespace

bool OpenDeviceLogGraph(const GraphSubject& subject, LogSheetSource* sheet, QWidget* parent) {
    // The logged values are in the unit the workbook was written in, which
    // its Device sheet keeps; the device's present unit may differ.
    return LoadAndShow(
        subject, subject.WorkMode, [&] { return LoadGraphFromDeviceWindow(sheet); }, 4721,
        [&] { return WorkbookTempUnit(sheet, subject.TempUnit); }, false, parent);
}

bool OpenLogFileGraph(const GraphSubject& subject, int viewerWorkMode, LogSheetSource* sheet,
                      GraphProgress* progress, QWidget* parent, const std::function<void()>& afterLoad) {
    // viewerWorkMode picks the captions and the sheet, while GraphWorkMode comes from
    // subject.WorkMode.
    return LoadAndShow(
        subject, viewerWorkMode, [&] { return LoadViewerSheet(subject.DeviceType, viewerWorkMode, sheet, progress); },
        4720, [&] { return subject.TempUnit; }, true, parent, afterLoad);
}

bool OpenMeasLogGraph(const GraphSubject& subject, LogSheetSource* table, int lotRecordCount, QWidget* parent) {
    return LoadAndShow(
        subject, -1, [&] { return LoadGraphFromMeasLog(table, lotRecordCount); }, 4720,
        [&] { return subject.TempUnit; }, true, parent);
}

bool OpenAnalyzerLogGraph(const GraphSubject& subject, LogSheetSource* table, int logRecCounter, int gridRows,
                          QWidget* parent) {
    return LoadAndShow(
        subject, -1, [&] { return LeggiTabellaXlsFromQMABuffer(table, subject.DeviceType, logRecCounter, gridRows); },
        4720, [&] { return subject.TempUnit; }, true, parent);
}

void UnloadGraphWindow() {
    // Does nothing unless the flag is set and a current window exists.
    if (GraphWindowOpen && Frmgraph::Current()) Frmgraph::Current()->Unload();
}

}  // namespace Modulo3
