#include "graphs/ViewerLogGraph.h"

#include <QLabel>
#include <QProgressBar>

#include "graphs/GraphColumnNames.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/WorkbookSheetSource.h"
#include "logs/LogFile.h"
#include "registry/FamilyDescriptor.h"

namespace Modulo3 {

namespace {

// The language texts the code below writes.
namespace Txt {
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

    // Each series is named by the column of the shown sheet it is read from
    // (the family's own names where it names its quantities itself). A sheet
    // that can no longer be read names nothing; its loader tells it.
    subject.NamedBySheet = true;
    subject.SheetLoader = ViewerSheetLoader(viewer.TypeOfDevice, viewer.WorkMode);
    if (!FamilyNamesQuantities(viewer.TypeOfDevice))
        subject.SheetFields = SheetFieldNames(viewer.PathOfFile(), viewer.SheetOfFile());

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
