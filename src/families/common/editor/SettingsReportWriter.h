#pragma once
// Writing a settings editor's printable report into Global::SettingsLines: the
// identification header, one line per setting with its label padded to the
// value column, and the block of the last calibration. A family's report says
// which settings it prints and how; the layout is the same for every family.
#include <functional>
#include <optional>
#include <string>

struct CommandEntry;
struct DeviceRecord;

// The language texts of a report's identification lines.
namespace ReportTxt {
constexpr int Type = 549;             // "Type"
constexpr int Model = 550;            // "Model"
constexpr int FirmwareVersion = 551;  // "Firmware version"
}  // namespace ReportTxt

class SettingsReportWriter {
public:
    // Empties SettingsLines; the first line added is line 0.
    SettingsReportWriter();

    // Appends a line; false once the report is full (the line is not written).
    bool Add(std::string line);
    // A setting's line: its label (language text) padded to the value column.
    bool Label(int text, const std::string& value);
    // A line within a group (a relay's settings): indented, the shorter label.
    bool Indented(int text, const std::string& value);

    // Blank lines, then the model's name (text 549) and, from the identification
    // text, the model (550) and firmware version (551), or " - " when the
    // identification is too short to hold them.
    void Header(const DeviceRecord& device, const std::string& identification);
    // The title line of the calibration block (its language text).
    void CalibrationTitle(int text);
    // The basic controllers' calibration block: its title (577) and the date
    // and time of the last calibration (579) when the device's record says one
    // is stored (entry 12 valid and 1, date 13 and time 14 valid), else
    // "Not calibrated !".
    void LastCalibration(int device);

    // The head lines of the entry-table editors' reports: blank lines, the
    // model's name (549) and, from the identification text, the variant by the
    // catalogue (550) and the firmware (551); each "text - " when the
    // identification is too short to hold them.
    void ModelHeader(const DeviceRecord& device, const std::string& identification);

    // A line that cannot be composed (a value that is no number).
    struct Unreadable {
        std::string reason;
    };
    // The entry's value as a number; throws Unreadable naming it by `name`.
    static double Number(const CommandEntry& entry, const std::string& name);
    // Empties SettingsLines and, while the device's window is open, runs
    // `lines` to write the report. A device outside 1..31 or a line that
    // cannot be composed is the result (the line count then 0: nothing to
    // print or save); an empty report of a closed window is no failure.
    static std::optional<std::string> ForOpenDevice(
        int device, const std::function<void(SettingsReportWriter&, const DeviceRecord&)>& lines);

    // The placeholder of a setting not read yet.
    static constexpr const char* NotRead = "   -   ";
    // The calibration date as stored ("dd/mm/yyyy") in the user's short date
    // form; a text of another form comes back as it is.
    static std::string CalibrationDate(const std::string& stored);
    // A stored calibration value with the user's decimal mark ("N" stays "N").
    static std::string CalibrationValue(const std::string& stored);

private:
    int next_ = 0;
};
