/*
 * Builds a settings report line by line in the shared array Global::SettingsLines. Label and
 * Indented pad a language text and hand the joined line to Add, which stores it; the header and
 * calibration blocks are made of such calls. ForOpenDevice checks the device, passes a new writer
 * to the caller's function and turns an Unreadable thrown there into a returned reason. Because
 * constructing a writer empties the array, two writers must not fill it at the same time.
 */
#include "families/common/editor/SettingsReportWriter.h"

#include <cstdio>

#include "engine/EngineState.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int LastCalibration = 577;      // "Last Calibration Data"
constexpr int CalibrationDateTime = 579;  // "Date and time"
}  // namespace Txt

}  // namespace

SettingsReportWriter::SettingsReportWriter() { Global::ClearSettingsLines(); }

bool SettingsReportWriter::Add(std::string line) {
    // SettingsLinesLast is the last usable index, not a size, so a line may still be stored there.
    if (next_ > Global::SettingsLinesLast) return false;
    Global::SettingsLines[next_++] = std::move(line);
    Global::SettingsLineCount = static_cast<int16_t>(next_);
    return true;
}

bool SettingsReportWriter::Label(int text, const std::string& value) {
    return Add(Global::PadSettingsLabel(LanguageTexts(text)) + value);
}

bool SettingsReportWriter::Indented(int text, const std::string& value) {
    return Add("  " + Global::PadSettingsLabelShort(LanguageTexts(text)) + value);
}

void SettingsReportWriter::Header(const DeviceRecord& device, const std::string& identification) {
    Add("");
    Add("   ");
    Add(" ");
    Label(ReportTxt::Type, TextHelpers::TrimLeft(Global::GetModelName(device.DeviceType), " "));
    if (identification.size() >= 10) {
        // With ten characters such as "ABCDE67012", positions 5 to 7 give the model "670" and
        // positions 8 and 9 the firmware "1.2"; anything shorter lacks the last digit.
        Label(ReportTxt::Model, identification.substr(5, 3));
        Label(ReportTxt::FirmwareVersion, identification.substr(8, 1) + "." + identification.substr(9, 1));
    } else {
        Label(ReportTxt::Model, " - ");
        Label(ReportTxt::FirmwareVersion, " - ");
    }
}

void SettingsReportWriter::ModelHeader(const DeviceRecord& device, const std::string& id) {
    for (const char* line : {"", "   ", "   "}) Add(line);
    Label(ReportTxt::Type, TextHelpers::TrimLeft(Global::GetModelName(device.DeviceType), " "));
    if (id.size() < 10) {
        Add(LanguageTexts(ReportTxt::Model) + " - ");
        Add(LanguageTexts(ReportTxt::FirmwareVersion) + " - ");
        return;
    }
    Label(ReportTxt::Model, Global::GetModelVariantText(device.DeviceType, id.substr(5, 3)));
    Label(ReportTxt::FirmwareVersion, id.substr(8, 1) + "." + id.substr(9, 1));
}

double SettingsReportWriter::Number(const CommandEntry& e, const std::string& name) {
    if (const std::optional<double> v = e.Value.ToNumber()) return *v;
    // The throw abandons the rest of the report, so a caller outside ForOpenDevice has to catch
    // Unreadable itself.
    throw Unreadable{name + ": \"" + e.Value.ToText() + "\""};
}

std::optional<std::string> SettingsReportWriter::ForOpenDevice(
    int device, const std::function<void(SettingsReportWriter&, const DeviceRecord&)>& lines) {
    // Cleared before any check, so that a refused device or a closed window cannot leave an
    // earlier report's lines to be printed.
    Global::ClearSettingsLines();
    if (device < 1 || device > MaxDevices) return "device " + std::to_string(device);
    const DeviceRecord& d = Devices[static_cast<size_t>(device)];
    if (d.DeviceWindowOpen == 0) return std::nullopt;
    try {
        SettingsReportWriter w;
        lines(w, d);
        return std::nullopt;
    } catch (const Unreadable& u) {
        // the reason goes back to the caller, who tells it.
        Global::SettingsLineCount = 0;
        return u.reason;
    }
}

void SettingsReportWriter::CalibrationTitle(int text) {
    Add("   ");
    Add(" " + LanguageTexts(text) + " ");
}

void SettingsReportWriter::LastCalibration(int device) {
    CalibrationTitle(Txt::LastCalibration);
    const auto& table = CommandTable.at(static_cast<size_t>(device));
    const auto valid = [&](int e) { return table[static_cast<size_t>(e)].Valid != 0; };
    std::string when = "Not calibrated !";
    if (valid(12) && table[12].Value.ToDouble(-1) == 1 && valid(13) && valid(14))
        when = CalibrationDate(table[13].Value.ToText()) + " - " + table[14].Value.ToText();
    Label(Txt::CalibrationDateTime, when);
}

std::string SettingsReportWriter::CalibrationDate(const std::string& stored) {
    int d = 0, m = 0, y = 0;
    char a = 0, b = 0;
    // The length test refuses trailing text, which sscanf would ignore. "07/03/2024" gives d = 7,
    // m = 3, y = 2024, handed on as year, month, day; if no short form results, the stored text is
    // returned.
    if (stored.size() == 10 && std::sscanf(stored.c_str(), "%2d%c%2d%c%4d", &d, &a, &m, &b, &y) == 5 && a == '/' &&
        b == '/') {
        const std::string shown = Platform::ShortDateText({y, m, d});
        if (!shown.empty()) return shown;
    }
    return stored;
}

std::string SettingsReportWriter::CalibrationValue(const std::string& stored) { return Global::ToLocaleDecimal(stored); }
