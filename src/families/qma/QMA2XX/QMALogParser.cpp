/*
 * Turns the joined hex text of the log memory into lots, days and readings. A split step cuts the
 * text at its header records and fills the lot table, a grouping step combines neighbouring lots
 * into days, and DecodeLogReadings later decodes the records of a chosen range of days. The tables
 * are in Current() and count from 1, and each step relies on the one before it, so the order
 * split, group, decode must be kept. What is known of the analyzer comes in as a DeviceSnapshot,
 * so the same steps work without a live device.
 */
#include "families/qma/QMA2XX/QMALogParser.h"

#include <algorithm>
#include <cctype>

#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "families/common/window/ReadingText.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "services/Utilities.h"

namespace QMA2XX {
namespace {

// One record is 8 bytes, written as 16 hex characters.
constexpr size_t kRecord = 16;
constexpr int kNoValue = 3000;
constexpr long kBadWord = 999999;

// The first header ("7F" at a 1-based position p with (p - 1) divisible by 16)
// at or after 1-based position cursor + 1; 0 when there is none.
size_t FindHeader(const std::string& image, size_t cursor) {
    // The cursor is the 1-based position of the last character used, which is also the 0-based
    // index of the next one. Cursor 0 looks at index 0, while cursor 1 goes on to index 16, so
    // passing a header's own position finds the header after it.
    size_t i = (cursor + kRecord - 1) / kRecord * kRecord;   // first boundary index >= cursor
    for (; i + 2 <= image.size(); i += kRecord)
        if (image[i] == '7' && image[i + 1] == 'F') return i + 1;
    return 0;
}

// 1-based inclusive piece of the image.
std::string Piece(const std::string& image, size_t from, size_t to) {
    // An empty range gives an empty text; the circular split needs this when the next header
    // stands at position 1 and the end becomes 0.
    if (to < from || from < 1) return {};
    return image.substr(from - 1, to - from + 1);
}

long Word(const std::string& text, size_t from1) { return Global::HexWordToInt(Piece(text, from1, from1 + 3)); }

// Stores a cut lot; false once the table is full.
bool StoreLot(State& s, int& count, std::string text) {
    if (count >= MaxLogLots) return false;
    ++count;
    QMALogLot lot;
    lot.TextLength = static_cast<int32_t>(text.size());
    // The header record is not counted: 48 characters are three records, thus two readings. With
    // start 600 and interval 5 the end time is then 605, as the first reading falls on the start
    // minute itself.
    lot.RecordCount = static_cast<int16_t>(lot.TextLength / 16 - 1);
    lot.Valid = true;
    const long day = Word(text, 3), start = Word(text, 7), interval = Word(text, 11);
    // A field that does not convert keeps the empty lot's value.
    if (day != kBadWord) lot.Date = LogDayToSerial(day);
    if (start != kBadWord) lot.StartTime = static_cast<int32_t>(start);
    if (start != kBadWord && interval != kBadWord)
        lot.EndTime = static_cast<int32_t>(start + interval * (lot.RecordCount - 1));
    lot.Text = std::move(text);
    s.QMALogLots[static_cast<size_t>(count)] = std::move(lot);
    return true;
}

// Returns 0 when lots were found and 1 when there are none. The count is stored in both cases, so
// an earlier image's lots are no longer counted.
int16_t Finish(State& s, int count) {
    s.QMALogDownload.LotCount = static_cast<int16_t>(count);
    s.LogLotsFound = count > 0;
    return count > 0 ? 0 : 1;
}

// The lots of an image up to `limit` characters (a multiple of 16).
int16_t SplitUpTo(State& s, const std::string& image, size_t limit) {
    int count = 0;
    size_t cursor = 0;
    while (true) {
        const size_t start = FindHeader(image, cursor);
        if (start == 0 || start > limit) break;
        const size_t next = FindHeader(image, start);
        const size_t end = next == 0 || next > limit ? limit : next - 1;
        if (!StoreLot(s, count, Piece(image, start, end))) break;
        cursor = end;
    }
    return Finish(s, count);
}

void NewDay(State& s, int lot, bool flag1, bool flag2) {
    const QMALogLot& l = s.QMALogLots[static_cast<size_t>(lot)];
    QMALogDay& d = s.QMALogDays[static_cast<size_t>(++s.QMALogDownload.DayCount)];
    d = QMALogDay{};
    d.Date = l.Date;
    d.StartTime = l.StartTime;
    d.EndTime = l.EndTime;
    d.RecordCount = l.RecordCount;
    d.FirstLot = d.LastLot = static_cast<int16_t>(lot);
    d.RemarkFlag1 = flag1;
    d.RemarkFlag2 = flag2;
}

// Lot i against the last day: merged into it, or a new day with its remarks.
void AddLot(State& s, int i, bool mayMerge) {
    QMALogDay& d = s.QMALogDays[static_cast<size_t>(s.QMALogDownload.DayCount)];
    const QMALogLot& l = s.QMALogLots[static_cast<size_t>(i)];
    if (l.Date == d.Date && mayMerge && l.EndTime > d.EndTime) {
        d.RecordCount += l.RecordCount;
        d.EndTime = l.EndTime;
        d.LastLot = static_cast<int16_t>(i);
    } else if (l.Date == d.Date) {
        NewDay(s, i, false, true);
    } else if (l.Date < d.Date) {
        NewDay(s, i, true, false);
    } else {
        NewDay(s, i, false, false);
    }
}

// Tests bits 0 to 7 only, so the upper eight texts are not used here. Each text gets a leading
// space; value 5 gives the texts of bits 0 and 2.
std::string BitList(int byte, const std::array<std::string, 16>& texts) {
    std::string out;
    for (int k = 0; k < 8; ++k)
        if (byte & (1 << k)) out += " " + texts[static_cast<size_t>(k)];
    return out;
}

}  // namespace

DeviceSnapshot SnapshotOf(int device) {
    DeviceSnapshot s;
    const DeviceRecord& r = Devices.at(device);
    const auto& t = CommandTable.at(device);
    s.DeviceType = r.DeviceType;
    s.DevSubType = r.DevSubType;
    s.TempUnit = r.TempUnit;
    s.WritePositionValid = t[168].Valid != 0;
    s.WritePosition = static_cast<long>(t[168].Value.ToDouble());
    s.WrapFlagValid = t[169].Valid != 0;
    s.WrapFlag = static_cast<long>(t[169].Value.ToDouble());
    s.Year = static_cast<int>(t[58].Value.ToDouble());
    s.Month = static_cast<int>(t[59].Value.ToDouble());
    s.Day = static_cast<int>(t[60].Value.ToDouble());
    s.Texts = BitTextsFor(r.DevSubType);
    return s;
}

// Reads three hex digits of either case, "0FA" as 250. A wrong length gives 999 and a character
// that is no hex digit gives kDamaged, which DecodeLogReadings shows as a missing value.
int HexToValue12(const std::string& text) {
    if (text.size() != 3) return 999;
    static const std::string digits = "0123456789ABCDEF";
    int value = 0;
    for (char c : text) {
        const size_t at = digits.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (at == std::string::npos) return kDamaged;
        value = value * 16 + static_cast<int>(at);
    }
    return value;
}

std::optional<int32_t> FirstLotHeaderDate(const std::string& text) {
    const size_t p = FindHeader(text, 0);
    if (p == 0) return std::nullopt;
    return LogDayToSerial(Word(text, p + 2));
}

int32_t FirstLotDate(const std::string& text) { return FirstLotHeaderDate(text).value_or(DateSerial(1999, 1, 1)); }

// Returns one less than the start field of the first header, or 0 when the text has no header.
int32_t FirstLotStartMinute(const std::string& text) {
    const size_t p = FindHeader(text, 0);
    if (p == 0) return 0;
    return static_cast<int32_t>(Word(text, p + 6) - 1);
}

int16_t SplitLogIntoLots(const DeviceSnapshot& device, const std::string& image) {
    State& s = Current();
    if (!device.WrapFlagValid) return Finish(s, 0);
    // An incomplete record at the end is cut off.
    return SplitUpTo(s, image, image.size() / kRecord * kRecord);
}

int16_t SplitCircularLogIntoLots(const DeviceSnapshot& device, const std::string& image) {
    State& s = Current();
    if (!device.WrapFlagValid) return Finish(s, 0);
    const size_t whole = image.size() / kRecord * kRecord;
    const long w = device.WritePositionValid ? device.WritePosition : 0;
    // The write position counts records and becomes a character position here, limited to the
    // image so that no piece reaches past its end.
    const size_t wpos = std::min<size_t>(w > 0 ? static_cast<size_t>(w) * kRecord : 0, whole);
    if (device.WrapFlag == 0) return SplitUpTo(s, image, wpos);

    // Wrapped: the oldest lots lie after the write position, then the circle
    // goes on from the start of the image up to the write position.
    int count = 0;
    // Records between the write position and the next header are skipped, since the header they
    // belonged to has been overwritten. Take 160 characters, wpos 64 and headers at 33 and 97: the
    // first lot is 97..160 followed by 1..32, the second is 33..64, and the search then meets 97
    // again and stops.
    size_t cursor = wpos;
    bool wrapped = false;
    do {
        size_t start = FindHeader(image, cursor);
        if (start == 0) {
            if (wrapped) break;
            wrapped = true;
            start = FindHeader(image, 0);
            if (start == 0) break;
        }
        // After the wrap, a header beyond the write position belongs to a lot that has already
        // been stored.
        if (wrapped && start > wpos) break;
        size_t next = FindHeader(image, start);
        if (next == 0 && !wrapped) {
            wrapped = true;
            next = FindHeader(image, 0);
        }
        // After the wrap a lot ends at the write position at the latest, because what follows it
        // is the oldest data.
        const size_t end = wrapped && (next == 0 || next > wpos) ? wpos : next - 1;
        std::string text = start <= end ? Piece(image, start, end) : Piece(image, start, whole) + Piece(image, 1, end);
        if (!StoreLot(s, count, std::move(text))) break;
        cursor = end;
    } while (cursor <= wpos || !wrapped);
    return Finish(s, count);
}

void GroupLotsByDay() {
    State& s = Current();
    const int lots = s.QMALogDownload.LotCount;
    if (lots == 0) return;
    s.QMALogDownload.DayCount = 0;
    NewDay(s, 1, false, false);
    for (int i = 2; i <= lots; ++i) AddLot(s, i, true);
}

void GroupLastDayLots(const DeviceSnapshot& device) {
    State& s = Current();
    const int lots = s.QMALogDownload.LotCount;
    if (lots == 0) return;
    const int32_t analyzer = DateSerial(device.Year, device.Month, device.Day);
    // Today and yesterday by the analyzer's own date; a lot dated in its future gives a negative
    // difference and is left out.
    const auto inRange = [&](int i) {
        const int32_t days = analyzer - s.QMALogLots[static_cast<size_t>(i)].Date;
        return days == 0 || days == 1;
    };
    s.QMALogDownload.DayCount = 0;
    int i = 1;
    while (i <= lots && !inRange(i)) ++i;
    if (i > lots) return;
    NewDay(s, i, false, false);
    for (++i; i <= lots; ++i) {
        if (!inRange(i)) continue;
        const QMALogDay& d = s.QMALogDays[static_cast<size_t>(s.QMALogDownload.DayCount)];
        // Merges only with the lot directly before. DecodeLogReadings walks from FirstLot to
        // LastLot without a gap, so merging across a skipped lot would bring that lot's readings
        // back in.
        AddLot(s, i, d.LastLot == i - 1);
    }
}

// Fills the readings from index 1, over all lots of the chosen days. It returns 0 at the end and
// also for a range outside the day table, and the number of the current lot when the readings
// table is full.
int16_t DecodeLogReadings(int first, int last, const DeviceSnapshot& device) {
    State& s = Current();
    const int days = s.QMALogDownload.DayCount;
    if (first < 1 || first > days || last < 1 || last > days) return 0;
    const bool chlorine = SubTypeNumber(device.DevSubType) == 0;
    const bool phAndTemperature = device.DeviceType == "QMA27" || device.DeviceType == "QMA28" ||
                                  device.DeviceType == "QMA29";
    const bool mv = device.DeviceType == "QMA28";
    int j = 0;
    for (int dayNo = first; dayNo <= last; ++dayNo) {
        const QMALogDay& day = s.QMALogDays[static_cast<size_t>(dayNo)];
        for (int lotNo = day.FirstLot; lotNo <= day.LastLot; ++lotNo) {
            QMALogLot& lot = s.QMALogLots[static_cast<size_t>(lotNo)];
            if (!lot.Valid || lot.TextLength <= 15) continue;
            const long start = Word(lot.Text, 7), interval = Word(lot.Text, 11);
            if (lot.TextLength <= 31) continue;
            int k = 0;
            // Position 17 is the first record after the header, and k counts the intervals since
            // the lot's start.
            for (size_t pos = 17; pos + kRecord - 1 <= lot.Text.size(); pos += kRecord, ++k) {
                if (j >= MaxLogReadings) {
                    lot.Valid = false;
                    return static_cast<int16_t>(lotNo);
                }
                const char* r = lot.Text.data() + pos - 1;
                const auto c = [&](int n) { return r[n - 1]; };
                QMALogReading& out = s.QMALogReadings[static_cast<size_t>(++j)];
                out = QMALogReading{};
                // A lot's header gives the day it started on: a reading
                // taken after midnight is dated by its own day.
                const long minute = start + k * interval;
                // Start 1430 with interval 5 puts reading 3 at minute 1445, which becomes minute 5
                // of the next day.
                const long dayCarry = minute >= 0 ? minute / 1440 : 0;
                out.Date = static_cast<int32_t>(day.Date + dayCarry);
                out.Time = static_cast<int32_t>(minute - dayCarry * 1440);
                // A value of a damaged record (a character that is no hex
                // digit) is missing, like one the analyzer did not measure.
                const auto missing = [](int v) { return v == kNoValue || v == kDamaged; };
                // The value is in hundredths: 0FAh is 250, thus 2.5, with two decimals for
                // chlorine and one for the other sub types.
                const int halogen = HexToValue12({c(6), c(7), c(8)});
                out.Chlorine = halogen == kDamaged ? " -- " : ReadingText::FormatFixed(halogen / 100.0, chlorine ? 2 : 1);
                if (phAndTemperature) {
                    const int ph = HexToValue12({c(13), c(14), c(15)});
                    // The digits are not adjacent: characters 11 and 12 are the upper two and
                    // character 5 the lowest. 0D7h is 215, thus 21.5 degrees Celsius or 70.7
                    // Fahrenheit.
                    const int t = HexToValue12({c(11), c(12), c(5)});
                    out.PH = missing(ph) ? " -- " : ReadingText::FormatFixed(ph / 100.0, 2);
                    double celsius = t / 10.0;
                    out.Temperature = missing(t) ? " -- "
                                                 : ReadingText::FormatFixed(device.TempUnit == 1 ? celsius * 9 / 5 + 32 : celsius, 1);
                }
                if (mv) {
                    // Character 16 is the highest digit here, in front of characters 9 and 10.
                    const int m = HexToValue12({c(16), c(9), c(10)});
                    out.MV = missing(m) ? " -- " : std::to_string(m);
                }
                out.AlarmTexts = BitList(Global::HexByteToInt(std::string{c(3), c(4)}), device.Texts.Alarms);
                out.ErrorTexts = BitList(Global::HexByteToInt(std::string{c(1), c(2)}), device.Texts.Errors);
                out.Valid = true;
            }
        }
    }
    return 0;
}

int16_t DecodeLogReadings(int first, int last, int device) { return DecodeLogReadings(first, last, SnapshotOf(device)); }

// Splits the image linearly, because the blocks were already joined oldest first, even across a
// wrap. Parsed is set even when no lot was found.
int16_t ParseLastDayLog(const DeviceSnapshot& device, const std::string& image) {
    if (SplitLogIntoLots(device, image) == 0)
        GroupLastDayLots(device);
    else
        Current().QMALogDownload.DayCount = 0;   // no days of an earlier image stay listed
    Current().QMALogDownload.Parsed = true;
    return 0;
}

// The pages are joined in address order, so this one needs the circular split, which starts behind
// the write position.
int16_t ParseEntireLog(const DeviceSnapshot& device, const std::string& image) {
    if (SplitCircularLogIntoLots(device, image) == 0)
        GroupLotsByDay();
    else
        Current().QMALogDownload.DayCount = 0;
    Current().QMALogDownload.Parsed = true;
    return 0;
}

int16_t ParseLastDayLog(int device, const std::string& image) { return ParseLastDayLog(SnapshotOf(device), image); }
int16_t ParseEntireLog(int device, const std::string& image) { return ParseEntireLog(SnapshotOf(device), image); }

}  // namespace QMA2XX
