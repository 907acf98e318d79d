// The steps every graph opener takes: empty and name the graph model, set
// the graphed device, run a loader, and show the graph window modally or
// tell the operator that the log could not be graphed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphs/GraphLoaders.h"

class QWidget;

namespace Modulo3 {

struct GraphSubject {
    int16_t DeviceNo = 0;
    std::string DeviceType;
    std::string DeviceSubType;
    std::string DeviceModel;
    // Work mode of the graphed log (671 and 880 families); -1 leaves
    // GraphWorkMode as it is.
    int WorkMode = -1;
    int TempUnit = 0;
    // Column captions of the log (1 the date, 2 the time, 3.. the
    // quantities and thresholds) and the log's column count.
    std::array<std::string, 16> ItemLabels{};
    int ColumnCount = 0;
    // A log sheet names the graph instead: its field names by position, and
    // the loader that reads it, which tells the column each series is read
    // from (NameSeriesFromSheet).
    bool NamedBySheet = false;
    std::vector<std::string> SheetFields;
    Registry::GraphSheetLoader SheetLoader = Registry::GraphSheetLoader::DeviceLog;
    // Quantity count; -1 takes it from the type code.
    int QuantityCount = -1;
    // The unit of the first quantity where the graphed data say it (a lot of
    // the device's log); empty: the work mode's.
    std::string QuantityUnit;
};

// Empties the model, sets the quantity count, the names (by the sheet's
// columns where the subject names the graph by its sheet), the default series
// and the graphed device, in the order the loaders expect.
void PrepareGraph(const GraphSubject& subject);

// Shows the graph window modally, centred on the screen (100 twips higher
// when placeHigher), with the temperature unit of the graphed data.
void ShowGraphWindow(QWidget* parent, int tempUnit, bool placeHigher);

// Open Graphic of a device window's log (main window and network tree), with
// the family's own captions for the subject's work mode: false after the
// failure message (text 4721, title 4722).
bool OpenDeviceLogGraph(const GraphSubject& subject, LogSheetSource* sheet, QWidget* parent);
// Graphic Log of the log viewer, with the family's own captions for the
// viewer's work mode: the loader the family names for the sheet of that work
// mode (LoadViewerSheet). False after text 4720, title 4722. afterLoad runs
// once the loader has finished, before the message or the window.
bool OpenLogFileGraph(const GraphSubject& subject, int viewerWorkMode, LogSheetSource* sheet,
                      GraphProgress* progress, QWidget* parent, const std::function<void()>& afterLoad = {});
// Graphic Log of the instrument-log data window for one lot.
bool OpenMeasLogGraph(const GraphSubject& subject, LogSheetSource* table, int lotRecordCount, QWidget* parent);
// Graphic Log of the analyzer log data window: the readings stored
// (logRecCounter less one) of a grid of gridRows rows.
bool OpenAnalyzerLogGraph(const GraphSubject& subject, LogSheetSource* table, int logRecCounter, int gridRows,
                          QWidget* parent);

// Unloads the graph window while it is open (stopping all communication, a
// device whose log-data window is open that stops answering).
void UnloadGraphWindow();

}  // namespace Modulo3
