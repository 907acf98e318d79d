#include "logs/LogGrid.h"
#include "engine/Trace.h"
#include "logs/RecordCountText.h"

#include <QLabel>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "logs/LogLinks.h"
#include "logs/LogSheets.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "services/LanguageTexts.h"

namespace {

using namespace LogTexts;

std::string tempCaption() { return LanguageTexts(Temperature) + " (" + LogLinks::Current().TempUnitText() + ")"; }

// The sub type as a number by a strict conversion; throws when it is none.
int strictSubType(const std::string& sub)
{
    double v = Platform::CellValue::Text(sub).AsNumber();
    return static_cast<int>(std::nearbyint(v));
}

// The number at the start of the sub type, 0 when it starts with none.
int leadingSubType(const std::string& sub)
{
    try {
        std::size_t used = 0;
        double v = std::stod(sub, &used);
        return static_cast<int>(std::nearbyint(v));
    } catch (const std::exception&) {
        // a subtype that is no number reads 0.
        return 0;
    }
}

// The caption of a grid column: a language text, or one of Registry::LogCaption
// (shown: whether the column's flag is set).
std::string captionOf(int caption, const DeviceRecord& rec, bool shown)
{
    namespace Caption = Registry::LogCaption;
    switch (caption) {
    case Caption::Temperature: return tempCaption();
    case Caption::Halogen: return LanguageTexts(HalogenConc + strictSubType(rec.DevSubType));
    case Caption::TemperatureUnit: return LogLinks::Current().TempUnitText();
    case Caption::TemperatureUnitWhenShown:
        return shown ? LogLinks::Current().TempUnitText() : LanguageTexts(Temperature);
    case Caption::HalogenReading: return LanguageTexts(HalogenConc + leadingSubType(rec.DevSubType));
    case Caption::HalogenSetPoint: return LanguageTexts(HalogenSetPoint - strictSubType(rec.DevSubType));
    case Caption::HalogenName: return LanguageTexts(HalogenName - strictSubType(rec.DevSubType));
    default: return LanguageTexts(caption);
    }
}

LogWindow& windowOf(int16_t device)
{
    LogWindow* w = LogWindowOf(device);
    if (!w) throw std::runtime_error("the device has no log window");
    return *w;
}

// A column of an option-driven layout: its caption and whether it is shown.
struct OptionColumn {
    std::string caption;
    int16_t shown;
};

// Lays out the option-driven columns; the caption of a column is computed just
// before it is set, so a failing caption leaves the later columns as they were.
template <class CaptionOf>
void showColumns(int16_t device, int cols, bool shareWidth, const std::vector<int16_t>& flags, bool withoutLogging,
                 CaptionOf caption)
{
    if (device < 0 || device > MaxDevices) return;
    auto& entry = DeviceLogFiles[static_cast<std::size_t>(device)];
    if (!entry.Logging && !withoutLogging) return;
    auto& rec = Devices[static_cast<std::size_t>(device)];
    LogWindow& w = windowOf(device);
    if (entry.Logging) {
        w.LogData().DatabaseName = entry.FileName;
        entry.SheetName = Global::GetLogSheetName(device, rec.DeviceType, rec.DeviceModel);
    }
    auto& grid = w.LogGrid();
    grid.SetCols(cols);
    grid.SetRow(0);
    grid.SetVisible(true);
    int shown = 0;
    for (auto f : flags) shown += f ? 1 : 0;
    int width;
    if (shareWidth) width = (shown >= 1 && shown <= 8) ? (2 * grid.Width()) / (2 * shown + 1) : 1100;
    else width = (shown >= 1 && shown <= 7) ? 8800 / shown : 1200;
    for (int i = 0; i < cols; ++i) {
        std::string text = caption(i);
        grid.SetCol(i);
        grid.SetText(text);
        grid.SetColWidth(i, flags[static_cast<std::size_t>(i)] ? width : 1);
    }
}

}  // namespace

namespace Global {

void InitLogGridHeader(int16_t device, const std::string& typeCode)
{
    LogWindow* w = LogWindowOf(device);
    if (!w) return;
    try {
        auto& grid = w->LogGrid();
        grid.SetRow(0);
        grid.SetVisible(true);
        const auto& rec = Devices[static_cast<std::size_t>(device)];
        const Registry::FamilyModel* model = Registry::ModelOfCode(typeCode);
        if (model && !model->Log.Header.empty()) {
            const auto& header = model->Log.Header;
            grid.SetCols(model->Log.GridColumns ? model->Log.GridColumns : static_cast<int>(header.size()));
            for (std::size_t i = 0; i < header.size(); ++i) {
                int c = static_cast<int>(i);
                const std::string caption = captionOf(header[i].Caption, rec, true);
                grid.SetCol(c);
                grid.SetColWidth(c, header[i].Hidden ? 1 : (c < 2 ? 1300 : 1250));
                grid.SetText(caption);
            }
        }
        grid.SetHighLight(false);
    } catch (const std::exception&) {
        Trace::GaveUp("laying out the log grid's header");
        // a header that cannot be laid out leaves the grid as it was.
    }
    w->SetBusyPointer(false);
}

void ShowLogColumns(int16_t device, const std::vector<Registry::LogOptionColumn>& table, bool withoutLogging)
{
    try {
        const auto& r = Devices.at(static_cast<std::size_t>(device));
        std::vector<const Registry::LogOptionColumn*> columns;
        std::vector<int16_t> flags;
        for (const Registry::LogOptionColumn& c : table)
            if (c.Shown) {
                columns.push_back(&c);
                flags.push_back(r.*c.Shown);
            }
        const bool shareWidth = Registry::FamilyOfDevice(device).Logs.GridColumnsShareWidth;
        showColumns(device, static_cast<int>(columns.size()), shareWidth, flags, withoutLogging, [&](int i) {
            const Registry::LogOptionColumn& c = *columns[static_cast<std::size_t>(i)];
            return captionOf(c.GridCaption, r, r.*c.Shown != 0);
        });
    } catch (const std::exception&) {
        Trace::GaveUp("laying out the log grid");
        // a grid that cannot be laid out keeps its columns.
    }
}

void LoadLogGridFromFile(int16_t device, const std::string& typeCode, const std::string& modelCode)
{
    LogWindow* w = LogWindowOf(device);
    if (!w) return;
    w->SetBusyPointer(true);
    auto& grid = w->LogGrid();
    try {
        while (grid.Rows() > 2) grid.RemoveItem(grid.Rows() - 1);
    } catch (const std::exception&) {
        Trace::GaveUp("removing the log grid's rows");
        // rows that cannot be removed stay; the rows read are added after them.
    }
    grid.SetHighLight(false);
    // Sheet fields per grid cell; -1 is a cell left empty.
    const Registry::FamilyModel* model = Registry::ModelOfCode(typeCode);
    const std::vector<int> cells = model ? model->Log.GridCells : std::vector<int>{};
    auto& data = w->LogData();
    try {
        data.DatabaseName = DeviceLogFiles.at(static_cast<std::size_t>(device)).FileName;
        data.RecordSource = GetLogSheetName(device, typeCode, modelCode);
        data.Refresh();
        if (!cells.empty()) {
            while (!data.Eof()) {
                try {
                    std::string row;
                    for (int f : cells) {
                        if (f >= 0) row += LogCells::CellText(data.Field(static_cast<std::size_t>(f)));
                        row += '\t';
                    }
                    grid.AddItem(row);
                } catch (const Platform::WorkbookError& e) {
                    if (e.kind() != Platform::WorkbookErrorKind::NoField) throw;
                }
                data.MoveNext();
            }
        }
    } catch (const std::exception&) {
        Trace::GaveUp("reading the log workbook's rows");
        // a workbook that cannot be read shows the rows read so far.
    }
    data.Close();
    grid.SetHighLight(false);
    try {
        UpdateRecordsCountLabel(device);
    } catch (const std::exception&) {
        Trace::GaveUp("showing the log record count");
        // the count keeps its last text.
    }
    w->SetBusyPointer(false);
}

void UpdateRecordsCountLabel(int16_t device)
{
    LogWindow& w = windowOf(device);
    QLabel* label = w.RecordsCountLabel();
    if (!label) throw std::runtime_error("the window has no record-count label");
    // The rows the grid let go are records of the workbook too.
    int rows = w.LogGrid().Rows() + w.LogGrid().RowsLetGo();
    if (rows >= 2) {
        label->setVisible(true);
        label->setText(QString::fromStdString(Global::RecordCountText(rows - 2, Records)));
    } else {
        label->setVisible(false);
        label->setText("0");
    }
}

}  // namespace Global
