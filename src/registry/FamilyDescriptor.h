#pragma once
// An instrument family as the rest of the program knows it: its model codes, the
// windows it makes and opens, how its devices log and are graphed, and what the
// engine must know of its command numbering. Each family fills one descriptor and
// registers it once at start-up; the registry, the engine, the log workbooks,
// the graphs and the main window ask the descriptor of a device's model and never
// test a model code themselves.
//
// Registering a family (src/families/ph/PHFamily.cpp is a complete one; the
// fixture family in tests/families/fixture the smallest). The windows derive
// from the bases in src/families/common: DeviceWindowBase, OptionsDialogBase
// (window/), and a settings editor from SettingsEditorFrame (editor/, with the
// field path of EntryFieldsEditor or SettingsEditorBase where its fields stand
// for entries). The editor's pages are described, not laid out by hand: each
// page an EditorPages::Page of columns of frames (FrameRows), each frame rows
// of a caption, a field and a unit, built by EditorPages::BuildPage (see the
// fixture family's SetTFForm and families/common/editor/EditorPageRows.h).
//
//     void ABFamily::Register() {
//         Registry::FamilyDescriptor f;
//         f.Name = "AB";
//         f.Models = {{"AB100", " AB 100"}, {"AB200", " AB 200"}};
//         for (Registry::FamilyModel& m : f.Models) {
//             m.Log.Sheet = m.Code == "AB100" ? "AB100$" : "AB200$";   // sheets of template.xlsx
//             m.Log.Header = {{LogTexts::Date}, {LogTexts::Time}, {LogTexts::PH},
//                             {Registry::LogCaption::Temperature}};
//             m.Log.GridCells = {0, 1, 2, 3};
//             m.Graph = {Registry::GraphKind::Basic, 2, "PH", 1, 1};
//         }
//         f.MakeDeviceWindow = [] { return new DevAB; };
//         f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionABForm>;
//         f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetABForm>;
//         f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
//         f.Windows.HelpContext = 5;
//         Registry::RegisterFamily(std::move(f));
//     }
//
// (ShowOptionsDialog is declared in families/common/window/OptionsDialogBase.h,
// ShowSettingsEditor in families/common/editor/SettingsEditorFrame.h,
// DeviceWindowBase in families/common/window/DeviceWindowBase.h, LogTexts in
// logs/LogGrid.h) and Families::RegisterAll() (families/Families.h) calls
// ABFamily::Register(): a new family adds its folder under src/families and
// that one line; its data (the ApplicationConfig rows of its models, its log
// sheets, texts and reports) and its simulator and tests go in the files the
// README lists under "The source" (the fixture family, which only the tests
// register, keeps the same files in its own tests/families/fixture/data/, and
// tests/sim/FixtureInstrument). Beyond its models, windows and openers, what a
// family differs in is grouped by the reader that asks: f.Windows (the device
// windows and their opening), f.Logs (the log workbooks, grid and viewer),
// f.Graphs (the trend graphs) and f.Line (the engine on the line,
// f.Line.Protocol the family's dialect of the own protocol when its instruments
// speak one), e.g. f.Logs.ShowColumns = ShowABLogColumns. A registration
// replaces an earlier one of the same Name. A command the family has no opener
// for is disabled in the menus; every other field has the default of the basic
// families. What the family keeps per device lives with the family (its
// FamilyEngine, or its own tables); the shared layers only ask the descriptor.
// Every module of the family, as every module of the program, registers the
// reset of the state it keeps in its own .cpp (platform/StateRegistry.h); a
// shared piece the family takes resets its own.
// The common pieces a family may take, all under families/common/:
// InstrumentLog::Enable (logs/InstrumentLog.h, the paged log download),
// LogColumnTable (logs/LogColumnTable.h, its log columns, one table read by its
// options dialog and its log grid), the keypad (keypad/RemoteControl.h) and the
// event log (logs/EventLog.h).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeviceWindow;
class LineProtocol;
struct DeviceRecord;

namespace Registry {

// The dialogs the Device menu, the device pop-up and the network tree open.
enum class Opener {
    Options,         // Options (menu, pop-up, tree options row)
    Settings,        // Instruments Settings (menu, pop-up, tree settings row, keypad button)
    SpecialOptions,  // Special Options
    RemoteKeypad,    // Remote Control
    InstrumentLog,   // Instrument Log Data
    DeviceLog,       // View Device Log
};
// Shows the dialog modally for the device; the caption ends with captionSuffix
// (" - " & text 336 or 1200 & " " & the number, already formatted: see
// FamilyWindows::SignedNumberCaption).
using OpenerFunction = std::function<void(int16_t device, const std::string& captionSuffix)>;

// A caption of a log grid column: a language text number, or one of these.
namespace LogCaption {
constexpr int Temperature = -1;               // the temperature text with the unit in brackets
constexpr int Halogen = -2;                   // the analyzer's halogen by its sub type
constexpr int TemperatureUnit = -3;           // the temperature unit alone
constexpr int TemperatureUnitWhenShown = -4;  // the unit while the column is shown, else the temperature text
constexpr int HalogenReading = -5;   // the halogen by the number the sub type starts with (chlorine when none)
constexpr int HalogenSetPoint = -6;  // the setpoint of the analyzer's halogen by its sub type
constexpr int HalogenName = -7;      // the analyzer's halogen by its sub type (the log viewer's titles)
}  // namespace LogCaption

struct LogColumn {
    int Caption = 0;
    bool Hidden = false;
};

// A log column the options dialog offers and the device window's grid shows
// while its flag is set: the record's flag, the caption of its box in the
// options dialog (a language text, or the literal when 0) and the caption of
// its grid column (a language text or a LogCaption). A family writes one table
// of them; its options dialog and its log grid read it. A row without a flag is
// a box the family does not offer (hidden, never ticked) and no grid column.
struct LogOptionColumn {
    int16_t DeviceRecord::*Shown = nullptr;
    int OptionText = 0;
    const char* OptionLiteral = nullptr;
    int GridCaption = 0;
};

// How a model's log looks in its workbook and its device window's grid.
struct LogProfile {
    // The data sheet ("PH640$"); the family's SheetRule, when given, names it instead.
    std::string Sheet;
    // The header of the grid and the number of its columns (0: as many as captions).
    std::vector<LogColumn> Header;
    int GridColumns = 0;
    // The sheet field shown in each grid cell when the log is loaded (-1: the cell
    // stays empty); no cells: the grid is not filled from the workbook.
    std::vector<int> GridCells;
};

// A data sheet a model's workbook may hold, with the log viewer's work mode
// for it. Samples: a sheet the device window logs into (the viewer asks which
// to show when several hold records); otherwise an exported instrument log,
// shown only when no sample sheet holds records.
struct LogViewSheet {
    std::string Sheet;
    int WorkMode = 0;
    bool Samples = true;
};

// A column of the log viewer's grid from the fourth on: its caption (a language
// text or a LogCaption) with a text after it, and its width in twips.
struct LogViewColumn {
    int Caption = 0;
    int Width = 1250;
    const char* Suffix = "";
};

// The log viewer's grid for the sheet of one mode: the viewer's work mode, or
// for a model whose layouts follow the workbook's own mode (ModeFromFile) that
// mode. AnyMode serves every mode no other layout of the model names.
struct LogViewLayout {
    static constexpr int AnyMode = -1;
    int Mode = AnyMode;
    // The grid's column count; 0: three plus the columns below.
    int Cols = 0;
    // The widths of the date and time columns.
    int DateTimeWidth = 1300;
    // The model's log header from its third caption on (LogProfile::Header,
    // 1250 twips, hidden columns 1) comes before Columns.
    bool HeaderColumns = false;
    // Columns 3 onwards; none (and no header columns): their titles and widths
    // stay as they were.
    std::vector<LogViewColumn> Columns;
    // Sheet positions shown per record, from position 0 (-1: one per column
    // after the record number; 0: no records shown).
    int Positions = -1;
};

// Where one column of the staged log table (Date, Time, Item1..Item7, remarks)
// comes from in a sheet row, for printing and export.
struct StagingColumn {
    enum Rule {
        AsIs,            // the cell as it is, an empty one as Null
        SpaceWhenEmpty,  // an empty cell (Null or "") becomes " "
        OnlyWhenPresent, // an empty cell is not written: the column keeps its default
    };
    int Position = -1;  // the sheet position; -1: the column is not set
    Rule When = AsIs;
    bool CutTo50 = false;  // a text longer than 50 characters is cut
};

// The staging map of a sheet: the ten columns in table order, the work mode it
// serves (AnyMode: every mode; none for a mode: nothing is staged), and whether
// the gauge is repainted after every row or every 20th. Report names the log
// report that prints and exports the staged rows: its layout file in the
// program folder without ".rpt", "{sub}" standing for the analyzer sub type
// digit; empty: the rows of that mode are neither printed nor exported.
// ReadingText and ReadingSuffix make the heading of the staged reading, which
// the report reads as {ReportData.Reading} (a language text and a fixed tail,
// " (ppm)"); 0: none.
struct LogStagingMap {
    int Mode = -1;
    std::array<StagingColumn, 10> Columns{};
    bool RepaintEveryRow = true;
    std::string Report;
    int ReadingText = 0;
    std::string ReadingSuffix;
};

// How the log viewer finds and shows the model's log in a saved workbook.
struct LogViewProfile {
    // The data sheets, probed in this order; none: the model's Log.Sheet (for a
    // family whose type codes carry the sub type, that sheet's prefix).
    std::vector<LogViewSheet> Sheets;
    std::vector<LogViewLayout> Layouts;
    // Layouts are chosen by the workbook's CurrentMode, not the work mode.
    bool ModeFromFile = false;
    // The workbook's tempUnit is kept for the graph of the log.
    bool ReadsTempUnit = false;
    // The staging maps for printing and export.
    std::vector<LogStagingMap> Staging;
};

// How the graph code treats a log. Basic: up to three quantities, reference
// lines after them. WorkModes: the same, but what is graphed follows the
// instrument's work mode (the profile's Modes). NamedGroup: a fixed group of up
// to four quantities, named by the family (FamilyGraphs::QuantityNames) and
// read from its instrument's measurement log by InstrumentLogColumns, with no
// reference lines.
enum class GraphKind { None, Basic, WorkModes, NamedGroup };

// What one work mode changes in a graph.
struct GraphModeProfile {
    // The quantity whose alarm and setpoint lines the reference boxes draw
    // ("" for none; none while the instrument-log data window is open), and
    // the quantities before the reference columns, with that window closed
    // and open.
    std::string MainWord{};
    int Quantities = 0;
    int QuantitiesLogOpen = 0;
    // Quantity boxes (0-based) the graph window hides always, and those it
    // hides while the instrument-log data window is open.
    std::vector<int> HiddenBoxes{}, HiddenBoxesLogOpen{};
    // Legend of the reference lines, as the profile's LegendShift and LegendSkip.
    int LegendShift = -1, LegendSkip = -1;
};

// Boxes a family captions itself rather than by the log's columns (where
// its variant has reference boxes): the first quantity box names the work
// mode's unit, the second takes text SecondQuantityText, the other two are
// hidden; the four reference boxes take the texts ReferenceTexts followed by
// the suffixes, the setpoint boxes shown as the variant has them.
struct GraphOwnBoxes {
    std::function<std::string(int workMode)> Unit{};
    int SecondQuantityText = 0;
    std::array<int, 4> ReferenceTexts{};
    std::array<const char*, 4> ReferenceSuffixes{"", "", "", ""};
};

// How the log viewer's Graphic Log reads the sheet it shows.
enum class GraphSheetLoader {
    DeviceLog,         // a device window's log: a cell that is no number is a gap
    InstrumentLog,     // an exported instrument log: date, time, reading, temperature
    None,              // nothing is read: the graph opens without points
};

struct GraphProfile {
    GraphKind Kind = GraphKind::None;
    // Plottable quantities (the family's QuantityRule, when given, decides instead).
    int Quantities = 0;
    // The quantity whose alarm and setpoint lines the reference boxes draw ("PH", "MV", "EC", "TDS").
    std::string MainWord;
    // Legend of the reference lines: the name of line k is quantity name k - LegendShift,
    // for k above the quantities plus LegendSkip (-1: no names).
    int LegendShift = -1, LegendSkip = -1;
    // Sheet columns of quantities 1..4 (-1: none), and how many columns lie
    // between the quantities and the alarm columns beyond the usual.
    std::array<int, 4> ValueColumns{2, 3, 4, -1};
    int AlarmOffset = 0;
    // A log of two quantities draws the first and the third (TDS controllers).
    bool FirstAndThird = false;
    // The sheet has alarm and setpoint columns after the quantities.
    bool ReferenceLines = true;
    // A workbook exported from the instrument's own measurement log (its
    // Device sheet's CurrentMode is 5): the columns of quantities 1..4 in its
    // sheet, which has no reference lines. None: such a workbook is read as
    // a sample sheet.
    std::optional<std::array<int, 4>> ExportedLogColumns{};
    // The log viewer's loader for the sheet of a work mode; a mode not named
    // takes ViewerLoader.
    std::map<int, GraphSheetLoader> ViewerLoaders{};
    GraphSheetLoader ViewerLoader = GraphSheetLoader::DeviceLog;
    // The work modes a family's graph follows. When any is named, a mode not
    // named has no reference boxes and no legend names.
    std::map<int, GraphModeProfile> Modes{};
    // The work mode of a device window's log from the device's command table:
    // the rule is given each entry's value (nullopt while it is not valid) and
    // gives the mode, or nullopt while the device has not reported it. None:
    // the log has no work mode.
    using EntryValue = std::function<std::optional<double>(int entry)>;
    std::function<std::optional<int>(const EntryValue& entry)> WorkModeRule{};
    std::optional<GraphOwnBoxes> OwnBoxes{};
    // The measurement-log columns of the quantities 1.. of a NamedGroup graph,
    // as the instrument's log data holds them.
    std::vector<int> InstrumentLogColumns{};
    // The command-table entries whose values the graph's title shows, after
    // texts 494 and 495.
    std::array<int, 2> TitleEntries{47, 46};
    // Colours (indexes of the 16-colour palette) of series 1..8 in colour.
    std::array<int, 9> SeriesColours{0, 1, 2, 12, 13, 9, 11, 4, 8};
    // Captions (texts) of the maximum and minimum alarm columns of a log
    // graphed from the log viewer.
    std::array<int, 2> AlarmColumnTexts{587, 586};
};

// What the graph offers for a model variant beyond its profile.
struct GraphVariantBoxes {
    // The work-mode quantity, the temperature and the two alarm boxes.
    bool ReferenceBoxes = false;
    // How many of the two relay setpoint boxes, from the first.
    int SetpointBoxes = 0;
    // The minimum-alarm column lies this many columns further right in the sheet.
    int MinAlarmShift = 0;
};

struct FamilyModel {
    std::string Code;         // as stored in DeviceRecord.DeviceType, compared exactly
    std::string DisplayName;  // begins with one blank
    LogProfile Log;
    GraphProfile Graph;
    LogViewProfile View;
};

// What the engine asks of a family beyond its windows. The defaults do nothing.
// A family keeps what it needs per device in its own engine object.
class FamilyEngine {
public:
    virtual ~FamilyEngine() = default;

    // ---------------------------------------------------------------- answers
    // An answer the family keeps itself rather than handing it to the device
    // window (the analyzers' measurement information and log pages); data is
    // the answer's data as the line protocol read it. True when taken.
    virtual bool TakeAnswer(int16_t device, int code, const std::string& data);
    // The answer to a request of the code came back invalid (an exception, a
    // damaged block): nothing was stored.
    virtual void AnswerInvalid(int16_t device, int code);
    // A command of the code got no answer, after its re-sends.
    virtual void NotAnswered(int16_t device, int code);
    // The raw text of a list or text setting, as it came (before it became an index).
    virtual void StoreAdditionalInfo(int16_t device, int entry, const std::string& raw);

    // ---------------------------------------------------------------- identification
    // The class of an identified firmware text, which the family's tables are
    // chosen by; the firmware text itself by default.
    virtual std::string FirmwareClass(const std::string& firmware);
    // False: the identified firmware is one the program cannot serve.
    virtual bool SupportedFirmware(int16_t device);

    // ---------------------------------------------------------------- requests
    // The full refresh a settings or special window asks for when it loads
    // (Core::RequestAllDeviceData). False leaves it to the engine's rule; a
    // family whose instrument reports a settings change in its own way queues
    // its refresh itself and returns true.
    virtual bool RequestAllData(int16_t device);
    // The value part of a set command written the family's way (a checksum
    // added, an option text sent as the instrument shows it); valueText, the
    // field as the dialect formats it, may be changed in place. Nothing: the
    // dialect's own rule.
    virtual std::optional<std::string> SetPayload(int16_t device, int templateEntry, int entry,
                                                  std::string& valueText);
    // A download runs: no periodic requests meanwhile.
    virtual bool DownloadRunning(int16_t device);
    // The family's own log window reads the instrument's log memory now (its
    // status line says so and its gauge stays up).
    virtual bool LogBeingRead(int16_t device);
    // Reads still waiting are dropped (a lost connection).
    virtual void CancelPendingReads(int16_t device);

    // ---------------------------------------------------------------- settings transaction
    // For a family whose settings go inside an edit transaction
    // (FamilyDescriptor::Line.SettingsTransaction). How it stands, for the settings
    // window's status line.
    // Failed: the last transaction ended without the instrument's answer (the
    // editor told the operator); otherwise as NotOpen. SaveUnconfirmed: the
    // save went unanswered and the settings read back since do not hold every
    // value sent (or are still being read); SaveUnconfirmedHeld: they do.
    enum class Transaction { NotOpen, Open, Saved, SetsRefused, SaveRefused, Failed, SaveUnconfirmed,
                             SaveUnconfirmedHeld };
    virtual Transaction TransactionState(int16_t device);
    // Called each second while the settings transfer of the device is pending:
    // the family closes the transaction (its save command) once no set is left
    // to send.
    virtual void CloseTransactionWhenSent(int16_t device);
};

// Window sizes in twips.
struct WindowSizes {
    int CompactWidth = 4400, CompactHeight = 2700;
    int FullWidth = 9500, FullHeight = 3110, FullLogHeight = 5900;
    // The height with the log grid that the main window gives the window
    // (Global::ResizeSelectedDeviceWindow: an options dialog when logging is
    // turned on or off, View Device Log when it shows the full view); 0 for
    // FullLogHeight, the double click's. The analyzers' window is taller there.
    int ResizedLogHeight = 0;
};

// What the device windows ask of a family: the device window factory, the
// device windows themselves, the settings editor frame and the reports.
struct FamilyWindows {
    WindowSizes Sizes;
    // The device window's caption: the tree title and the model name; with the
    // analyzer's sub type after the name (so too in the printed settings
    // report's header); or text 6 and the device number.
    bool NameWithSubType = false;
    bool CaptionByNumber = false;
    // The hint under the display that a double click switches the view.
    bool DoubleClickHint = true;
    // The unit label of the temperature reading is set when the window opens.
    bool ShowsTemperatureUnit = false;
    int HelpContext = 0;  // F1 of the device window
    // Once the settings report has been started on the printer the operator
    // chose, the program's printer is again the one from before the choice
    // (the report's preview keeps printing on the chosen one). Otherwise the
    // chosen printer stays the program's printer.
    bool RestoresPrinter = false;
    // The dialogs whose caption writes the device number as a signed number,
    // a blank in place of its sign (" - Device  3"); every other writes it
    // after one blank (" - Device 3").
    std::vector<Opener> SignedNumberCaption;

    // What opening the window does to the device.
    // The sub type stays (it is read from the instrument) rather than cleared.
    bool KeepsSubType = false;
    // Entry 46, the work mode, is unknown (-1) until the instrument reports it.
    bool WorkModeEntry = false;
    // The device's link is told the model code before it is used.
    bool LinkNeedsModel = false;
};

// What the log workbooks, the log grid and the log viewer ask of a family.
struct FamilyLogs {
    // The family never logs to a workbook.
    bool NeverLogs = false;
    // The Device sheet of the workbook is written before the window shows.
    bool LogHeaderBeforeShow = false;
    // The shown columns of the device window's log grid share the grid's
    // width (up to eight); otherwise 8800 twips (up to seven).
    bool GridColumnsShareWidth = false;
    // Lays the options' log columns onto the device window's grid (may be empty).
    std::function<void(int16_t device)> ShowColumns;
    // The data sheet of the device's log by its work mode or sub type, for the
    // families whose sheet is not fixed ("" when the device names none).
    std::function<std::string(int16_t device, const FamilyModel& model)> SheetRule;
    // A workbook's DeviceType beginning so carries the device's sub type as its
    // last character ("QMA261"): the log viewer takes it off, opens the sample
    // sheet of the sub type, and a CurrentMode of 5 marks an exported
    // measurement log (sheet: type code, sub type, "ML$"; viewer work mode 5).
    std::string SubTypeCodePrefix;
    // The log viewer's work-mode question for a workbook in which several
    // sample sheets hold records: shown modally for the type code, it leaves
    // the choice in LogViewer::SelectedLogSheet and SelectedLogWorkMode. Null:
    // the first sample sheet that holds records is shown.
    std::function<void(const std::string& typeCode)> WorkModeDialog;
};

// What the graphs ask of a family beyond each model's GraphProfile.
struct FamilyGraphs {
    // Plottable quantities by work mode, for the families whose count is not fixed.
    std::function<int(const FamilyModel& model, int workMode, bool logDataOpen)> QuantityRule;
    // Whether a log column (its header, upper case, trimmed) is a quantity the
    // model logs; nothing: the model's row of ApplicationConfig decides.
    // `configured` reads a column of that row.
    std::function<std::optional<bool>(const FamilyModel& model, const std::string& column, int workMode,
                                      bool logDataOpen, const std::function<bool(const char*)>& configured)>
        ColumnRule;
    // The graph's boxes that depend on the model variant; null: none.
    std::function<GraphVariantBoxes(const FamilyModel& model, const std::string& variant)> Variant;
    // Names the graph's quantities and reference lines and sets its default
    // series for a log of the model variant in a work mode; the graph openers
    // call it once the model has been named from the log's columns and before
    // the loader runs. Null: the names taken from the columns stand.
    std::function<void(const std::string& variant, int workMode)> Captions;
    // The names of the graph's quantities 1.. for a saved log of the model and
    // sub type, in place of the names of the log's columns (the log viewer's
    // Graphic Log). Null: the logged columns name them.
    std::function<std::vector<std::string>(const FamilyModel& model, const std::string& subType)> QuantityNames;
};

// What the engine asks of a family as it talks to the family's instruments on
// the line (its requests, answers, polling and identification); what it asks
// per device is the family's FamilyEngine.
struct FamilyLine {
    // The framing the family's instruments speak where a device is not on
    // Modbus: a dialect of the own protocol, derived from NativeProtocol
    // (engine/NativeProtocol.h) and kept in the family's folder. It lives as
    // long as the program (a device's link holds it), so a family offers one
    // kept in a function-local static. Null: the own protocol itself.
    const LineProtocol* Protocol = nullptr;
    // The settings entries: 46..LastSettingEntry.
    int LastSettingEntry = 161;
    // Further values of a multi-value answer are separated by this character.
    char ValueSeparator = ' ';
    // A logged sample waits for a newly accepted reading.
    bool SampleWaitsForReading = true;
    // Modem delays added to the minimum refresh time beyond one per reading.
    int ExtraModemDelays = 0;
    // Codes 159..168 are the event-log, reset and log commands the engine
    // answers itself.
    bool EngineLogCommands = true;
    // Settings are sent inside an edit transaction that a save command closes.
    bool SettingsTransaction = false;
    // The remote keypad shows the display as an image (its own counters and
    // faster timers) rather than as text.
    bool ImageKeypad = false;
    // The measurement information is requested with every status request.
    bool MeasurementInfoWithStatus = false;
    // The status period is the device's display setting time (otherwise three
    // seconds; on a modem three plus one per reading polled).
    bool StatusPeriodFromDisplayTime = false;
    // The special window reloads every second: it shows its exchange once the
    // answers are in and waits by itself until then. Otherwise it reloads when
    // the settings groups it shows have changed.
    bool SpecialWindowReloadsEveryTick = false;
    // The instrument log window is the family's own: the family's engine reads
    // the log (FamilyEngine::LogBeingRead, CancelPendingReads) and the window
    // reloads every second.
    bool InstrumentLogReadByFamily = false;
    // The instrument keeps a log the log lots window downloads in pages (the
    // common download, families/common/logs/InstrumentLog.h, enables it), and
    // whether the device's model keeps one (a variant before a firmware, say;
    // null: every model; the device pop-up asks it too).
    bool PagedInstrumentLog = false;
    std::function<bool(int16_t device)> InstrumentLogOffered;
    // Identification turns on the fourth reading.
    bool FourthReading = false;
    // A change of model drops the second reading's request.
    bool SecondReadingOffOnModelChange = false;
    // The settings that decide what the device's readings are and where its
    // samples go (a work mode, and what a mode's readings and rows need with
    // it). After every connect they are read first, at the readings'
    // priority and ahead of them: until they are known the device's samples
    // have no row, and a read queued with the other settings of the connect
    // waits for a free moment of the device, which a late device's rounds
    // never leave. Read only where the device's variant has them.
    std::vector<int> ModeEntries;
};

// A family: its models and what it makes, then what each reader asks of it,
// grouped by the reader (Windows, Logs, Graphs, Line). Every field left alone
// has the default of the basic families.
struct FamilyDescriptor {
    std::string Name;
    std::vector<FamilyModel> Models;
    // Display text of a model variant; empty: the variant as stored.
    std::function<std::string(const std::string& code, const std::string& variant)> VariantText;

    std::function<DeviceWindow*()> MakeDeviceWindow;
    std::map<Opener, OpenerFunction> Openers;

    FamilyWindows Windows;
    FamilyLogs Logs;
    FamilyGraphs Graphs;
    FamilyLine Line;

    std::shared_ptr<FamilyEngine> Engine = std::make_shared<FamilyEngine>();

    const FamilyModel* Model(const std::string& code) const;
    bool HasOpener(Opener command) const;
};

// Registers the family, replacing one of the same name.
void RegisterFamily(FamilyDescriptor family);
void UnregisterFamily(const std::string& name);
// The registered families in registration order.
std::vector<const FamilyDescriptor*> Families();
const FamilyDescriptor* FamilyNamed(const std::string& name);
// The family of a stored code, compared exactly (case and blanks count); null
// for a code no family serves.
const FamilyDescriptor* FamilyOfModel(const std::string& code);
const FamilyModel* ModelOfCode(const std::string& code);
// The family of the device's model; a family with no models and every default
// when no family serves it, so that callers need not test for none.
const FamilyDescriptor& FamilyOfDevice(int device);

}  // namespace Registry
