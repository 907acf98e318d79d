// Whose a log workbook is: the device number, type, model and sub type its
// "Device$" sheet names, and the data sheet (and work mode) the viewer shows.
#include "logs/LogFile.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "engine/Trace.h"
#include "logs/LogCells.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"

namespace {

using namespace LogViewer;

bool Blank(const Platform::CellValue& c) { return c.IsEmpty() || (c.IsText() && c.text().empty()); }

// The text of a "Device$" field: a text as it stands, anything else as the
// program shows the cell.
std::string FieldText(const Platform::CellValue& c) { return c.IsText() ? c.text() : LogCells::CellText(c); }

// The number a field starts with, to the nearest whole number (0 when it
// starts with none); throws when it lies outside the 16-bit range.
int16_t LeadingWhole(const Platform::CellValue& c)
{
    double v = 0;
    if (c.IsNumeric()) {
        v = c.AsNumber();
    } else {
        const std::string& s = c.text();
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        const size_t digits = j;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
        if (j > digits) {
            try {
                v = std::stod(s.substr(i, j - i));
            } catch (const std::exception&) {
                // digits that make no number read 0.
                v = 0;
            }
        }
    }
    v = std::nearbyint(v);
    if (!std::isfinite(v) || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw CommandError{6};
    return static_cast<int16_t>(v);
}

// The family whose stored type codes carry the sub type, for a type code that begins as they do.
const Registry::FamilyDescriptor* SubTypeFamilyOf(const std::string& type)
{
    for (const Registry::FamilyDescriptor* f : Registry::Families())
        if (!f->Logs.SubTypeCodePrefix.empty() && type.rfind(f->Logs.SubTypeCodePrefix, 0) == 0) return f;
    return nullptr;
}

// The model of such a family that a stored type code begins with (the longest code).
const Registry::FamilyModel* ModelStartingType(const Registry::FamilyDescriptor& f, const std::string& type)
{
    const Registry::FamilyModel* found = nullptr;
    for (const Registry::FamilyModel& m : f.Models)
        if (type.rfind(m.Code, 0) == 0 && (!found || m.Code.size() > found->Code.size())) found = &m;
    return found;
}

}  // namespace

int16_t LogFile::GetDeviceNoFromFile(const std::string& path)
{
    int16_t result = 0;
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = "Device$";
        LogData.Refresh();
        const Platform::CellValue no = LogData.Field("DeviceNo");
        if (!Blank(no)) {
            const int16_t n = LeadingWhole(no);
            result = n;
            std::string type = FieldText(LogData.Field("DeviceType"));
            const std::string model = FieldText(LogData.Field("DeviceModel"));
            if (type.empty() || model.empty()) {
                result = 0;
            } else {
                if (SubTypeFamilyOf(type)) {
                    const unsigned char last = static_cast<unsigned char>(type.back());
                    if (!std::isdigit(last)) throw CommandError{13};
                    SubTypeOfDevice = static_cast<int16_t>(last - '0');
                    type.pop_back();
                }
                if (Global::IsModelInAppConfig(type, model) && n >= 1 && n <= MaxDevices) {
                    TypeOfDevice = type;
                    ModelOfDevice = model;
                }
            }
        }
    } catch (const std::exception&) {
        Trace::GaveUp("reading the log's identification");
        // the number read so far stands; type and model stay as they were.
    } catch (const CommandError&) {
        Trace::GaveUp("reading the log's identification");
        // the same.
    }
    LogData.Close();
    return result;
}

std::string LogFile::GetSheetFromFile(const std::string& path)
{
    std::string result;
    readingUnitOfFile_.clear();
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = "Device$";
        LogData.Refresh();
        const Platform::CellValue no = LogData.Field("DeviceNo");
        if (Blank(no)) throw CommandError{Error::NullValue};
        (void)no.AsNumber();
        std::string type = FieldText(LogData.Field("DeviceType"));
        if (type.empty()) throw CommandError{Error::NullValue};
        const Registry::FamilyDescriptor* subTypeFamily = SubTypeFamilyOf(type);
        const Registry::FamilyModel* model = subTypeFamily ? ModelStartingType(*subTypeFamily, type) : nullptr;
        if (model && model->View.ReadsTempUnit) {
            const Platform::CellValue unit = LogData.Field("tempUnit");
            if (Blank(unit)) throw CommandError{Error::NullValue};
            tempUnitOfFile_ = LeadingWhole(unit);
        } else {
            tempUnitOfFile_ = 0;
        }
        int16_t subType = 0;
        if (subTypeFamily) {
            if (model && type.size() > model->Code.size()) {
                const unsigned char c = static_cast<unsigned char>(type[model->Code.size()]);
                if (!std::isdigit(c)) throw CommandError{13};
                subType = static_cast<int16_t>(c - '0');
            }
            SubTypeOfDevice = subType;
            if (model) type = model->Code;
        }
        if (FieldText(LogData.Field("DeviceModel")).empty()) throw CommandError{Error::NullValue};
        const Platform::CellValue mode = LogData.Field("CurrentMode");
        if (Blank(mode)) throw CommandError{Error::NullValue};
        currentModeOfFile_ = LeadingWhole(mode);
        // Only an export names its reading's unit; a workbook without the
        // column is read as before.
        for (std::size_t i = 0; i < LogData.FieldCount(); ++i)
            if (LogData.FieldName(i) == "ReadingUnit")
                readingUnitOfFile_ = TextHelpers::Trim(FieldText(LogData.Field("ReadingUnit")));
        LogData.Close();

        const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
        const Registry::FamilyModel* chosen = Registry::ModelOfCode(type);
        if (family && chosen) {
            if (subTypeFamily) {
                // A measurement log exported into the workbook, or the samples of the sub type.
                if (currentModeOfFile_ == 5) {
                    result = type + std::to_string(SubTypeOfDevice) + "ML$";
                    WorkMode = 5;
                } else {
                    result = chosen->Log.Sheet + std::to_string(SubTypeOfDevice) + "$";
                }
            } else if (!chosen->View.Sheets.empty()) {
                result = ChooseSheet(path, *family, *chosen, type);
            } else {
                result = chosen->Log.Sheet;
            }
        }
    } catch (const std::exception&) {
        Trace::GaveUp("choosing the log's sheet");
        result.clear();
    } catch (const CommandError&) {
        Trace::GaveUp("choosing the log's sheet");
        result.clear();
    }
    LogData.Close();
    return result;
}

std::string LogFile::ChooseSheet(const std::string& path, const Registry::FamilyDescriptor& family,
                                 const Registry::FamilyModel& model, const std::string& type)
{
    const auto& sheets = model.View.Sheets;
    std::vector<bool> holds;
    int samplesWithRecords = 0;
    for (const Registry::LogViewSheet& s : sheets) {
        holds.push_back(SheetHoldsRecords(path, s.Sheet));
        if (s.Samples && holds.back()) ++samplesWithRecords;
    }
    if (samplesWithRecords >= 2 && family.Logs.WorkModeDialog) {
        family.Logs.WorkModeDialog(type);
        WorkMode = SelectedLogWorkMode;
        return SelectedLogSheet;
    }
    for (size_t i = 0; i < sheets.size(); ++i)
        if (holds[i]) {
            WorkMode = static_cast<int16_t>(sheets[i].WorkMode);
            return sheets[i].Sheet;
        }
    WorkMode = static_cast<int16_t>(sheets.front().WorkMode);
    return sheets.front().Sheet;
}

bool LogFile::SheetHoldsRecords(const std::string& path, const std::string& sheet)
{
    bool holds = false;
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = sheet;
        LogData.Refresh();
        if (!LogData.Eof()) {
            const Platform::CellValue time = LogData.Field(std::size_t{1});
            if (time.IsNumeric())
                holds = true;
            else if (time.IsText() && !time.text().empty())
                holds = !LogCells::SampleCell(time.text(), LogCells::Kind::Time).IsText() ||
                        !LogCells::SampleCell(time.text(), LogCells::Kind::Date).IsText();
        }
    } catch (const Platform::WorkbookError& e) {
        // A sheet that is there but cannot be read holds something: chosen, it
        // is told as damaged rather than passed over for an empty one.
        holds = e.kind() == Platform::WorkbookErrorKind::Damaged;
    } catch (const std::exception&) {
        Trace::GaveUp("looking into a log sheet");
        holds = false;
    }
    LogData.Close();
    return holds;
}
