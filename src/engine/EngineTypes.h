#pragma once
// The records of the communication engine: command-table entries, command
// templates and queued commands, with the numbers the rest of the program uses.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Variant.h"
#include "registry/NetConfig.h"

// What a command template does.
namespace TemplateType {
enum : int16_t {
    None = 0,
    Measurement = 1,
    Status = 2,
    Calibration = 3,
    Identification = 4,
    Key = 5,
    Password = 6,
    GetSetting = 7,
    DeviceInfo = 8,
    SetSetting = 9,
    SendStoredValue = 10,
    Special = 11,
    LogPage = 12,
    AnalyzerRequest = 13,
    SettingsSave = 14,
};
}

// One-character answers; any other text is answer data.
namespace AnswerCode {
constexpr char Acknowledged = '\x06';
constexpr char Invalid = '\x07';
constexpr char NoAnswer = '\x08';
constexpr char Refused = '\x15';
constexpr char Cancelled = '\x18';
}

// The modem line's states (ModemState): 101 idle, 102 dialing, 104
// connected, 105 hanging up, 106 call failed (DialResult says why), 109
// checking the modem, 110 hang-up failed.
namespace ModemStates {
enum : int16_t { Idle = 101, Dialing = 102, Connected = 104, HangingUp = 105, CallFailed = 106, Checking = 109,
                 HangUpFailed = 110 };
}

// A device's protocol selector (DeviceRecord.Commtype).
namespace CommProtocol {
enum : int16_t { Native = 0, Modbus = 1, Unknown = 2, NativeTrial = 3, ModbusTrial = 4 };
}

// Groups of command codes whose change the windows are told about.
namespace CommandGroup {
enum : int16_t {
    Measurements = 0, Status = 1, Calibration = 2, Settings = 3, DeviceInformation = 4,
    LogAndMessages = 5, Identification = 6, FamilyExtras = 8,
};
}

constexpr int MaxCommandEntry = 431;   // command codes 0..431
constexpr int MaxTemplateEntry = 40;   // template entries 1..40 (0 is kept unused)
constexpr int HighQueueSize = 500;
constexpr int LowQueueSize = 110;
constexpr int ReceivedQueueSize = 610;

struct CommandEntry {
    int16_t Requested = 0;
    int16_t Supported = 0;
    int16_t ErrorFlag = 0;
    int16_t Valid = 0;
    Variant CodeText;
    int16_t ExtraValues = 0;
    std::array<int16_t, 11> FollowCodes{};  // 1..10 used
    Variant Value;
    Variant MinValue;
    Variant MaxValue;
    std::vector<std::string> Options{std::string()};
    int16_t State = 0;
    int16_t RefreshMark = 0;
    int16_t ValueType = 3;
    int16_t Digits = 0;
    int16_t Scale = 1;
    int16_t DependsOn = 0;
    int16_t Changed = 0;
    int16_t Group = 0;
    int16_t ModbusDataType = 0;
    std::string AdditionalInfo;
    int16_t CaptionText = 0;
    // Answers to reads of the entry refused in a row by the device window (an
    // accepted answer clears it); see Core::ReadOutOfRange.
    int16_t RefusedReads = 0;
};

struct CommandTemplate {
    int16_t Type = TemplateType::None;
    int16_t TimeoutMs = 0;
    int16_t AnswerLen = 0;
    std::string Mnemonic;
    int16_t Code = 0;
};

// One command waiting to be sent, or one answer waiting to be dispatched.
struct QueuedCommand {
    int16_t Code = 0;        // the command-table entry the answer belongs to
    int32_t TimeoutMs = 0;   // for an answer: the ms from the send to the answer
    int16_t AnswerLen = 0;
    std::string Text;        // the command without address and CR, or the answer
    int16_t Type = TemplateType::None;
    int16_t Attempts = 0;    // sends made so far
    // When the command was first sent (ms, the program's clock); 0 while unsent,
    // and for an answer of a command that never went out.
    int64_t FirstSentAt = 0;
    // The request it was built from, so that it can be queued again.
    int16_t ReqEntry = 0;
    int16_t ReqParam = 0;
    Variant ReqValue;
    // A Modbus read of several registers: the first, how many, and the bytes each
    // holds; the answer's byte count is checked against them. Count 0: no block.
    int32_t Register = -1;
    int16_t Count = 0;
    int16_t RegisterBytes = 0;
};
