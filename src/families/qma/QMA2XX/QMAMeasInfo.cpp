/*
 * Fetches the stored values and their time stamps from the analyzer in one exchange and turns the
 * answers into records. InitMeasInfoRequests has to run first, because RequestMeasInfo takes
 * register, count and code from the slots it fills. The answers come back one at a time through
 * StoreMeasInfoAnswer or RefuseMeasInfoAnswer, matched to a slot by code alone. MeasInfoPending
 * and MeasInfoOutcome in the shared state tell how far the exchange is, and DecodeMeasInfo reads
 * whatever the slots hold by then.
 */
#include "families/qma/QMA2XX/QMAMeasInfo.h"

#include "engine/EngineState.h"
#include "engine/Float.h"
#include "engine/HexHelpers.h"
#include "engine/SerialClass.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "platform/StateRegistry.h"

int16_t MeasInfoPending = 0;
KV_REGISTER_START_VALUE(MeasInfoPending, 0);

namespace QMA2XX {
namespace {

struct Read {
    const char* reg;
    const char* count;
};
// Row k belongs to slot k, and row 0 is a filler so that indexes start at 1. Odd rows read values
// and even rows the stamps of the same quantity, a pairing DecodeMeasInfo relies on. mV stands
// last so that a smaller group can use just the first rows.
constexpr Read kReads[9] = {{"", ""},
                            {"1600", "0002"}, {"0136", "000A"},    // halogen: values, stamps
                            {"1602", "0002"}, {"0140", "000A"},    // pH
                            {"1606", "0002"}, {"0154", "000A"},    // temperature
                            {"1604", "0002"}, {"014A", "000A"}};   // mV

// The number is also the group's last slot: 6 reads end with code 399 + 6 = 405.
int ReadsOf(const std::string& deviceType) {
    switch (GroupOf(deviceType)) {
    case ModelGroup::QMA26: return 2;
    case ModelGroup::QMA27:
    case ModelGroup::QMA29: return 6;
    case ModelGroup::QMA28: return 8;
    default: return 0;
    }
}

}  // namespace

void InitMeasInfoRequests(int device) {
    State& s = Current();
    s.MeasInfoOutcome = MeasInfoEnd::Waiting;
    s.MeasInfoDevice = static_cast<int16_t>(device);
    for (int k = 1; k <= 8; ++k) {
        QMAMeasInfoRequest& r = s.QMAMeasInfoRequests[static_cast<size_t>(k)];
        r.Register = kReads[k].reg;
        r.Count = kReads[k].count;
        r.Code = static_cast<int16_t>(399 + k);
        r.Received = false;
    }
    for (int k = 1; k <= 4; ++k) s.QMAMeasInfo[static_cast<size_t>(k)] = QMAMeasInfoRecord{};
}

void RequestMeasInfo(int device) {
    if (device < 1 || device > MaxDevices) return;
    const int n = ReadsOf(Devices[device].DeviceType);
    State& s = Current();
    if (n == 0) {
        // Nothing would ever end the wait.
        MeasInfoPending = 0;
        s.MeasInfoOutcome = MeasInfoEnd::NotAnalyzer;
        return;
    }
    MeasInfoPending = -1;
    for (int k = 1; k <= n; ++k) {
        const QMAMeasInfoRequest& r = s.QMAMeasInfoRequests[static_cast<size_t>(k)];
        // Modbus ASCII: address, function 03, start register and register count as hex text. The
        // check sum is taken over this body, without the colon and the line end.
        const std::string body = Float::ByteToHex(Devices[device].Address) + "03" + r.Register + r.Count;
        PendingCommand.Code = r.Code;
        PendingCommand.TimeoutMs = 1000;
        PendingCommand.AnswerLen = 30;
        PendingCommand.Text = ":" + body + Float::ComputeLrc(body) + "\r\n";
        PendingCommand.Type = TemplateType::DeviceInfo;
        PendingCommand.Register = -1;   // no register block: the stamps are single bytes, the values words
        PendingCommand.Count = PendingCommand.RegisterBytes = 0;
        DeviceLinks[device].AddBufferHigh();
    }
}

void DecodeMeasInfo(int) {
    State& s = Current();
    for (int k = 1; k <= 4; ++k) {
        QMAMeasInfoRecord& rec = s.QMAMeasInfo[static_cast<size_t>(k)];
        const QMAMeasInfoRequest& values = s.QMAMeasInfoRequests[static_cast<size_t>(2 * k - 1)];
        const QMAMeasInfoRequest& stamps = s.QMAMeasInfoRequests[static_cast<size_t>(2 * k)];
        // Two registers make 8 hex characters, in hundredths: "02EE" is 750, so 7.5. An answer of
        // another length leaves the values at 0.
        if (values.Received && values.AnswerText.size() == 8) {
            rec.Value1 = Global::HexWordToInt(values.AnswerText.substr(0, 4)) / 100.0;
            rec.Value2 = Global::HexWordToInt(values.AnswerText.substr(4, 4)) / 100.0;
        }
        // Ten bytes, five to a stamp: year after 2000, month, day, hour, minute. "180C1F0A1E"
        // gives 2024-12-31, 10:30. Valid depends on this answer alone, not on the values.
        if (stamps.Received && stamps.AnswerText.size() == 20) {
            int f[11];
            for (int i = 1; i <= 10; ++i) f[i] = Global::HexByteToInt(stamps.AnswerText.substr(2 * (i - 1), 2));
            // Hours and minutes out of range carry over as a time value does.
            rec.Date1 = DateSerial(2000 + f[1], f[2], f[3]);
            rec.Time1 = TimeSerial(f[4], f[5]);
            rec.Date2 = DateSerial(2000 + f[6], f[7], f[8]);
            rec.Time2 = TimeSerial(f[9], f[10]);
            rec.Valid = true;
        }
    }
}

void StoreMeasInfoAnswer(int device, int code, const std::string& data) {
    if (code < 400 || code > 407 || device < 1 || device > MaxDevices) return;
    QMAMeasInfoRequest& r = Current().QMAMeasInfoRequests[static_cast<size_t>(code - 399)];
    r.AnswerText = data;
    r.Received = true;
    // A device of no group gives 399 here, which the range check above has already kept out, so it
    // can end nothing. An outcome other than Waiting is kept.
    if (code == 399 + ReadsOf(Devices[device].DeviceType)) {
        MeasInfoPending = 0;
        if (Current().MeasInfoOutcome == MeasInfoEnd::Waiting) Current().MeasInfoOutcome = MeasInfoEnd::Answered;
    }
}

void RefuseMeasInfoAnswer(int device, int code) {
    if (code < 400 || code > 407 || device < 1 || device > MaxDevices) return;
    State& s = Current();
    s.QMAMeasInfoRequests[static_cast<size_t>(code - 399)].Received = false;
    // A refusal before the last code only marks its slot, since later reads are still to come
    // back.
    if (code == 399 + ReadsOf(Devices[device].DeviceType) && s.MeasInfoOutcome == MeasInfoEnd::Waiting &&
        s.MeasInfoDevice == device) {
        MeasInfoPending = 0;
        s.MeasInfoOutcome = MeasInfoEnd::Refused;
    }
}

void EndMeasInfoWithoutAnswer(int device) {
    State& s = Current();
    // The device check keeps the loss of another analyzer from ending this exchange.
    if (s.MeasInfoOutcome != MeasInfoEnd::Waiting || s.MeasInfoDevice != device || MeasInfoPending == 0) return;
    MeasInfoPending = 0;
    s.MeasInfoOutcome = MeasInfoEnd::NoAnswer;
}

}  // namespace QMA2XX

