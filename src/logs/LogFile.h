#pragma once
// The log viewer: one window of the main window that opens a saved device log
// workbook, learns from its "Device$" sheet whose it is (device number, model,
// sub type, the data sheet and the viewer's work mode), shows the records of
// that sheet in a grid and writes the operator's remark on a record back into
// the workbook. What differs by model (the sheets, the work modes, the grid's
// columns) comes from the family descriptors.
//
// There is one viewer. Its fields belong to that one instance and keep their
// values while the window is closed; only the load and the Open command set
// them anew. The window loads when it is shown while not loaded, and unloads
// on Close, Esc or a cancelled first file dialog.
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Grid.h"
#include "platform/ReportControl.h"
#include "platform/Workbook.h"

class QLabel;
class QProgressBar;
class QPushButton;
class LogFile;

namespace Registry {
struct FamilyDescriptor;
struct FamilyModel;
struct LogViewLayout;
}  // namespace Registry

// The answer of the viewer's work-mode dialogs, kept for the life of the program.
extern std::string SelectedLogSheet;
extern int16_t SelectedLogWorkMode;

namespace LogViewer {
// Set by the main window's Open Log: the load runs the Open command at once,
// and a cancelled file dialog closes the viewer until a workbook is shown.
extern int16_t OpenLogAtOnce;
extern int16_t CloseLogOnCancel;

// The error numbers the viewer's commands react to.
namespace Error {
constexpr int None = 0, Cancel = 32755, NullValue = 94, NoSheet = 3011, FileNotFound = 3024, PathNotFound = 3044,
              CannotOpen = 3051, ReportFile = 20504, ExportExists = 20514, ReportData = 20526;
}

// A failure of a step of the viewer, by its error number.
struct CommandError {
    int number;
};

// The error number of a workbook failure at the file `path`.
int ErrorNumberOf(const Platform::WorkbookError& e, const std::string& path);

// Graphic Log: opens the graph of the viewer's shown sheet modally, moving the
// viewer's gauge while it loads; false when the log could not be graphed (the
// operator has been told). The graphs lie above the viewer: the program sets
// it; null, the command does nothing.
extern std::function<bool(LogFile& viewer)> OpenGraph;
}  // namespace LogViewer

class LogFile : public QWidget {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 32;
    static constexpr int NoWorkMode = 255;
    enum Command { Open = 0, Print = 1, Export = 2, Save = 3, Close = 4, Help = 5, GraphicLog = 6 };

    // The one viewer (made on first use); null while it is not loaded.
    static LogFile& Instance();
    static LogFile* Loaded();
    // Forgets the viewer and every field it kept (the program's start).
    static void ResetInstance();

    // Shows the viewer, loading it first when it is not loaded.
    void ShowViewer();
    bool IsLoaded() const { return loaded_; }
    void Unload();

    // ---------------------------------------------------------------- public fields
    std::string LoggingFileName;
    int16_t DeviceNo = 0;
    std::string TypeOfDevice;
    std::string ModelOfDevice;
    int16_t SubTypeOfDevice = 0;
    int16_t WorkMode = NoWorkMode;

    const std::string& PathOfFile() const { return pathOfFile_; }
    const std::string& SheetOfFile() const { return sheetOfFile_; }
    int16_t CurrentModeOfFile() const { return currentModeOfFile_; }
    int16_t TempUnitOfFile() const { return tempUnitOfFile_; }
    // The unit of the reading an exported instrument log names in its Device
    // sheet ("mS"); empty when it names none (every older workbook).
    const std::string& ReadingUnitOfFile() const { return readingUnitOfFile_; }

    // ---------------------------------------------------------------- controls
    QLabel* LogLabel = nullptr;
    QLabel* LabelLogFileName = nullptr;
    Platform::Grid LogGrid;
    QLabel* DevTypeLabel = nullptr;
    QLabel* LabelProgressBar = nullptr;
    QLabel* RecNoLabel = nullptr;
    QProgressBar* ProgressBarGauge = nullptr;
    std::array<QPushButton*, 7> CmdLogFile{};
    Platform::WorkbookBinding LogData;
    // The report control of Print and Export.
    Platform::ReportControl CrystalReport1;

    // ---------------------------------------------------------------- procedures
    void LoadFormStrings();
    void CmdLogFile_Click(int index);
    // The identification of a workbook.
    int16_t GetDeviceNoFromFile(const std::string& path);
    std::string GetSheetFromFile(const std::string& path);
    // Whether the sheet's first record has a time of a sample; a sheet that is
    // there but cannot be read counts as one that has.
    bool SheetHoldsRecords(const std::string& path, const std::string& sheet);
    void EnableCommands();
    void DisableCommands();
    // The grid.
    void InitGridHeader(const std::string& typeCode, int workMode);
    // False when the sheet could not be read: the grid shows no records and the
    // operator has been told.
    bool FillGrid(int16_t device, const std::string& typeCode, const std::string& modelCode, const std::string& path);
    void ShowRecsCount(int16_t device);
    void ShowGrid();
    // The grid's mouse-button press on its current cell (button 1: the left).
    void LogGrid_MouseDown(int button);
    // Writes the remark into record `index` (0-based); false when it could not be written.
    bool SaveRemarksToXLS(int index, const std::string& remark);

    // Points the report control at the log report of the shown workbook's
    // model and work mode over Network.mdb (the report file stays as it was
    // when none prints that mode).
    void SetReportLocation();
    // The log report's file name for the shown workbook; empty: none.
    std::string ReportFileName() const;
    // The export file name first offered for a kind (1 workbook, 2 text).
    std::string OfferedExportName(int kind) const;

    // The commands' shared error handling; true when the command goes on with
    // its next step. `retryExport`, for 20514, runs again the export it names.
    bool HandleCommandError(int error, const std::function<void()>& retryExport = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    LogFile();
    void Load();
    void BuildControls();
    void OpenCommand();
    void PrintCommand();
    void ExportCommand();
    // The mode the staging map and the report are chosen by.
    int StagingMode() const;
    // False, after telling the operator, when no report prints the shown log.
    bool HasLogReport();
    // Binds the shown sheet and stages it into LogData; false, the command
    // ended after its message, when the sheet could not be read (told by the
    // shared handling) or Network.mdb refused the rows (text 7961).
    bool StageShownSheet();
    void ShowProgress();
    void EndCommand();
    // The failure handled last left the viewer's buttons as the command ends with.
    bool CommandEndedByHandling() const;
    // Runs the report into the export file; a failure goes to the shared handling.
    void RunExport(int kind, const std::string& path);
    void GraphicLogCommand();
    // Runs one step of a command; a failure goes to the shared handling and the
    // result says whether the command goes on.
    bool Step(const std::function<void()>& step);
    // Binds LogData to the shown sheet and opens it; false, LogData closed,
    // when the sheet is damaged (FillGrid tells it). Other failures throw.
    bool OpenShownSheet();
    // The shown sheet's name, as the workbook names it.
    std::string SheetName() const;
    // The four commands that work on records, enabled when the grid shows some.
    void EnableRecordCommands();
    void ShowDevTypeLabel(const std::string& subType);
    void ShowNothingToShow();
    void ResetControls();
    void SetBusy(bool busy);
    void SetCommandsEnabled(std::initializer_list<int> which, bool on);
    std::string CaptionText(int caption, const char* suffix) const;
    const Registry::LogViewLayout* LayoutFor(const Registry::FamilyModel& model, int workMode) const;
    std::string ChooseSheet(const std::string& path, const Registry::FamilyDescriptor& family,
                            const Registry::FamilyModel& model, const std::string& type);

    bool loaded_ = false;
    bool inOpenCommand_ = false;
    std::string pathOfFile_;
    std::string sheetOfFile_;
    int16_t currentModeOfFile_ = 0;
    int16_t tempUnitOfFile_ = 0;
    std::string readingUnitOfFile_;
    // The report file of the print or export that runs (named in the 20504 message).
    std::string reportFileName_;
    // The error number the shared handling acted on last.
    int lastCommandError_ = 0;
};
