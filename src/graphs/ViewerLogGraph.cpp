#include "graphs/ViewerLogGraph.h"

#include <QLabel>
#include <QProgressBar>

#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/WorkbookSheetSource.h"
#include "logs/LogFile.h"
#include "logs/LogSheets.h"
#include "platform/TextHelpers.h"
#include "registry/FamilyDescriptor.h"

namespace Modulo3 {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Relay1Setpoint = 588;     // "Relay 1 setpoint"
constexpr int Relay2Setpoint = 589;     // "Relay 2 setpoint"
constexpr int Date = 591;               // "Date"
constexpr int Time = 592;               // "Time"
constexpr int LoadingLogRecords = 622;  // "Loading the log records..."
}  // namespace Txt

// The viewer's gauge as the loaders move it.
class ViewerGauge : public GraphProgress {
public:
    explicit ViewerGauge(QProgressBar* bar) : bar_(bar) {}
    void SetMaximum(int maximum) override { bar_->setMaximum(maximum); }
    int Maximum() override { return bar_->maximum(); }
    int Value() override { return bar_->value(); }
    void SetValue(int value) override { bar_->setValue(value); }
    void Repaint() override { bar_->repaint(); }

private:
    QProgressBar* bar_;
};

// The unit of the temperatures logged in the workbook: the viewer's own
// reading for the families whose unit it reads, else the Device sheet's
// tempUnit (of the workbook the loader has opened); nothing when the workbook
// names none.
std::optional<int> LoggedTempUnit(LogFile& viewer, const Registry::FamilyModel* model, LogSheetSource& sheet) {
    if (model && model->View.ReadsTempUnit) return viewer.TempUnitOfFile();
    const std::optional<std::string> unit = sheet.DeviceSheetField("tempUnit");
    if (unit && (*unit == "0" || *unit == "1")) return *unit == "1" ? 1 : 0;
    return std::nullopt;
}

}  // namespace

std::string ViewerColumnCaption(const std::string& type, const std::string& column) {
    const std::string word = TextHelpers::Upper(TextHelpers::Trim(column, " "));
    const std::array<int, 2>& alarms = GraphProfileOf(type).AlarmColumnTexts;
    if (word == "DATE") return GraphText(Txt::Date);
    if (word == "TIME") return GraphText(Txt::Time);
    if (word == "MAXALARM") return GraphText(alarms[0]);
    if (word == "MINALARM") return GraphText(alarms[1]);
    if (word == "R1SETPOINT") return GraphText(Txt::Relay1Setpoint);
    if (word == "R2SETPOINT") return GraphText(Txt::Relay2Setpoint);
    return column;
}

bool OpenViewerLogGraph(LogFile& viewer) {
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(viewer.TypeOfDevice);
    const Registry::FamilyModel* model = family ? family->Model(viewer.TypeOfDevice) : nullptr;

    GraphSubject subject;
    subject.DeviceNo = viewer.DeviceNo;
    subject.DeviceType = viewer.TypeOfDevice;
    subject.DeviceSubType = std::to_string(viewer.SubTypeOfDevice);
    subject.DeviceModel = viewer.ModelOfDevice;
    // The families whose workbooks hold a sheet per work mode graph the
    // viewer's; the others leave the graph's work mode as it was.
    const bool workModes = model && !model->View.Sheets.empty();
    if (workModes) {
        subject.WorkMode = viewer.WorkMode;
        Graph().GraphWorkMode = viewer.WorkMode;  // the quantities of the columns follow it
    }
    // An exported instrument log that names its reading's unit is captioned by
    // it (a conductivity lot read in mS); the others by their work mode.
    subject.QuantityUnit = viewer.ReadingUnitOfFile();

    // The quantity names: the family's own (by sub type, or by the work mode
    // once the model is prepared), else the logged quantities of the sheet's
    // columns in column order after the date and the time.
    if (family && family->Graphs.QuantityNames) {
        const std::vector<std::string> names =
            family->Graphs.QuantityNames(*model, subject.DeviceSubType);
        for (size_t k = 0; k < names.size() && k + 3 < subject.ItemLabels.size(); ++k)
            subject.ItemLabels[k + 3] = names[k];
        subject.ColumnCount = static_cast<int>(names.size()) + 1;
    } else if (!(family && family->Graphs.Captions)) {
        Platform::WorkbookBinding& data = viewer.LogData;
        data.Close();
        data.DatabaseName = viewer.PathOfFile();
        data.RecordSource = viewer.SheetOfFile();
        data.Refresh();
        const int n = static_cast<int>(data.FieldCount());
        int k = 0;
        for (int i = 0; i < n; ++i) {
            const std::string name = data.FieldName(static_cast<size_t>(i));
            if (!Global::ModelHasQuantity(viewer.TypeOfDevice, viewer.ModelOfDevice, name)) continue;
            ++k;
            if (k + 2 < static_cast<int>(subject.ItemLabels.size()))
                subject.ItemLabels[static_cast<size_t>(k + 2)] = ViewerColumnCaption(viewer.TypeOfDevice, name);
        }
        data.Close();
        subject.ColumnCount = n - 1;
    }

    WorkbookSheetSource sheet(viewer.PathOfFile(), viewer.SheetOfFile(), viewer.LogGrid.Rows() - 2);

    viewer.ProgressBarGauge->setValue(0);
    viewer.ProgressBarGauge->show();
    viewer.LabelProgressBar->setText(QString::fromStdString(GraphText(Txt::LoadingLogRecords)));
    viewer.LabelProgressBar->show();
    viewer.LabelProgressBar->repaint();
    ViewerGauge gauge(viewer.ProgressBarGauge);
    // Once the sheet is loaded: the unit the window shows (the opener reads
    // the subject's unit when it shows the window), the gauge hidden.
    const auto loaded = [&] {
        subject.TempUnit = LoggedTempUnit(viewer, model, sheet).value_or(GraphDevice().CrtTempUnit);
        viewer.ProgressBarGauge->setValue(0);
        viewer.ProgressBarGauge->hide();
        viewer.LabelProgressBar->hide();
        viewer.LabelProgressBar->repaint();
    };
    return OpenLogFileGraph(subject, viewer.WorkMode, &sheet, &gauge, &viewer, loaded);
}

}  // namespace Modulo3
