/*
 * Turns the hex text of an analyzer answer into a stored table value. Valid first decodes the
 * bytes by their count and data type, then derives a scaled number, and finally branches on the
 * entry number to check and store it. Most branches store through Accept, which also clears the
 * error marks. Some entries set off further work once stored: a re-read of the settings, or the
 * next step of the log download.
 */
#include "families/qma/QMA2XX/QMAAnswers.h"

#include <cmath>
#include <stdexcept>

#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Float.h"
#include "engine/HexHelpers.h"
#include "engine/Modbus.h"
#include "engine/Trace.h"
#include "families/common/window/ReadingText.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"
#include "platform/AnsiText.h"
#include "platform/Clock.h"

namespace QMA2XX {
namespace {

constexpr int DateStampEntry = 182, TimeStampEntry = 183;

void Accept(CommandEntry& e, const Variant& value) {
    e.Value = value;
    e.Valid = -1;
    e.ErrorFlag = 0;
}

bool IsHex(const std::string& t) {
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The four-byte data types read as binary numbers (7 is an IEEE single, decoded
// by its entry).
bool IsBinaryFourBytes(int16_t type) { return type == 5 || type == 6 || type == 13 || type == 14 || type == 15; }

// The reading's date as the system's short form, without a closing ".".
std::string StampDate(const Platform::LocalDateTime& now) {
    std::string d = ReadingText::DateText(now);
    if (!d.empty() && d.back() == '.') d.pop_back();
    return d;
}

// The flag is reset before the settings are asked for again. With the settings window open all of
// them are requested; otherwise RefreshRequest is set and just the marked ones are read.
void AfterSettingsChanged(int device) {
    ResetSettingsChangedFlag(device);
    DeviceRecord& r = Devices[device];
    if (r.SettingsWindowOpen != 0) {
        Core::RequestAllSettings(device, true);
    } else {
        r.RefreshRequest = -1;
        Core::RequestMarkedSettings(device, true);
    }
}

}  // namespace

// Returns false for an index or device out of range before touching the table. Entry 0 and entry
// MaxCommandEntry are both allowed.
bool Valid(int paramIndex, std::string& pValue, int device, bool UpdateParamTable) {
    if (paramIndex < 0 || paramIndex > MaxCommandEntry) return false;
    if (device < 1 || device > MaxDevices) return false;
    try {
        CommandEntry& E = CommandTable[device][paramIndex];
        // A count of 0 refuses the answer with the entry unchanged. Answers that match none of the
        // branches below stay hex text.
        const int n = Modbus::GetParamByteCount(device, paramIndex, Variant(pValue));
        if (n == 0) return false;
        if (n == 1) {
            pValue = std::to_string(Global::HexByteToInt(pValue));
        } else if (n == 2) {
            // For example, "012C" becomes "300".
            pValue = std::to_string(Global::HexWordToInt(pValue));
        } else if (n == 4 && IsBinaryFourBytes(E.ModbusDataType)) {
            // Checked first because stoul alone would also take leading blanks, a sign or a 0x
            // prefix, and would stop quietly at a bad character.
            if (pValue.size() != 8 || !IsHex(pValue)) return false;
            pValue = std::to_string(std::stoul(pValue, nullptr, 16));
        }
        const std::optional<double> number = ParseNumber(pValue);
        // A raw 735 with Scale 100 gives 7.35. Without a number or a positive Scale the result is
        // -1.
        const double s = number && E.Scale > 0 ? *number / E.Scale : -1;
        if (UpdateParamTable) {
            // Marked as bad in advance, so a branch that refuses, or an exception from here on,
            // leaves the entry invalid; Accept reverses both marks.
            E.Valid = 0;
            E.ErrorFlag = -1;
        }
        // Rounds instead of cutting off, so a quotient of 4.9999999 still gives 5.
        const auto whole = [&] { return static_cast<long>(std::lrint(s)); };
        switch (paramIndex) {
        case 1: case 2: case 3: case 4: {
            const Platform::LocalDateTime now = Platform::Now();
            if (Core::ValidateNumericValue(paramIndex, pValue, device, true)) {
                // The four measurements share this one pair of stamp entries, so it holds the time
                // of the last accepted reading.
                CommandEntry& date = CommandTable[device][DateStampEntry];
                CommandEntry& time = CommandTable[device][TimeStampEntry];
                date.Value = Variant(StampDate(now));
                time.Value = Variant(ReadingText::TimeText(now));
                date.Valid = time.Valid = -1;
                E.ErrorFlag = 0;
                return true;
            }
            // A refused reading still leaves a limit as the value: the minimum if it lies below
            // that, otherwise the maximum. With limits 0 and 14, 15.2 stores 14.
            if (number) E.Value = s < E.MinValue.ToDouble() ? E.MinValue : E.MaxValue;
            return false;
        }
        case 6: case 7: case 8: case 9: case 175: case 176: case 177:
            Accept(E, Variant(Global::ToBinaryText(whole())));
            return true;
        case 10: case 76: case 168:
            // Stores the unscaled number; text that is not a number is kept as it came.
            Accept(E, number ? Variant(static_cast<int64_t>(*number)) : Variant(pValue));
            return true;
        case 11:
            Accept(E, number ? Variant(static_cast<int64_t>(*number)) : Variant(pValue));
            if (E.Value.ToDouble() == 1) AfterSettingsChanged(device);
            return true;
        case 47: case 49: case 51: case 100:
            // The scaled value must lie within the limits, both included. A refusal keeps the old
            // value.
            if (number && s >= E.MinValue.ToDouble() && s <= E.MaxValue.ToDouble()) {
                Accept(E, Variant(s));
                return true;
            }
            return false;
        case 48: case 106:
            if (number && *number >= 0 && *number <= 15) {
                Accept(E, Variant(static_cast<int64_t>(*number)));
                return true;
            }
            // Unlike the range check above, a refusal here overwrites the value with 0 and sets
            // the marks whatever UpdateParamTable says.
            E.Value = Variant(0);
            E.Valid = 0;
            E.ErrorFlag = -1;
            return false;
        case 65: case 67: {
            // The telephone number ends at its terminating character 0.
            std::string text = Float::HexToBytes(pValue);
            // Bytes 31 32 33 00 34 give "123"; without a 0 byte, find returns npos and the whole
            // text is kept.
            text = AnsiText::ToUtf8(text.substr(0, text.find('\0')));
            Accept(E, Variant(text));
            return true;
        }
        case 90:
            Accept(E, Variant(static_cast<double>(CelvoxPI::BytesToSingle(Float::HexToBytes(pValue)))));
            return true;
        case 91:
            Accept(E, Variant(s));
            return true;
        case 139:
            Accept(E, number ? Variant(static_cast<int64_t>(*number)) : Variant(pValue));
            // Called after Accept, so the new pointer is already in the table when the download
            // goes on.
            OnLogPointerChecked(device);
            return true;
        case 169:
            Accept(E, number ? Variant(static_cast<int64_t>(*number)) : Variant(pValue));
            OnWrapFlagChecked(device);
            return true;
        default:
            return Core::ValidateNumericValue(paramIndex, pValue, device, UpdateParamTable);
        }
    } catch (const std::exception&) {
        // A conversion that throws counts as a refused answer, so the exception does not reach the
        // caller.
        Trace::GaveUp("an answer that breaks a conversion (refused)");
        return false;
    }
}

}  // namespace QMA2XX
