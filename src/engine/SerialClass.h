#pragma once
// The link object of one device: its address, its line limits, its line
// protocol, its three queues (high priority 500, low priority 110, received 610)
// and the command on the line. The scheduler gives it the line; SendCommand puts
// the head of its queues on the line and ReceiveResponse collects the answer on
// each tick, never waiting; TakeArrivedAnswer does the same the moment bytes
// arrive, without the tick's time-out rules.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineTypes.h"
#include "registry/DeviceRecord.h"

class LineProtocol;

class SerialClass {
public:
    explicit SerialClass(int device);

    int Device() const { return device_; }

    // Re-initialises the link from the record of CurrentDevice: address texts,
    // line limits, model code and line protocol; empties the queues; switches the
    // RS-232 wake-up wait on.
    void Init();
    // Stores the model code and chooses the line protocol for it.
    void SetDeviceType(const std::string& modelCode);
    const std::string& DeviceType() const { return deviceType_; }
    // Chooses the line protocol again from the device's protocol number and the
    // model code (the identification trial moves from one protocol to the other).
    void ChooseProtocol();
    // How the device frames its commands and answers.
    const LineProtocol& Protocol() const { return *protocol_; }
    // Switches the RS-232 wake-up wait off.
    void SetRS232ForEC() { wakeUpWait_ = false; }
    bool WakeUpWait() const { return wakeUpWait_; }

    // Appends PendingCommand (or the given command) to the high-priority queue.
    void AddBufferHigh();
    void AddBufferHigh(const QueuedCommand& command);
    // Appends a command to the low-priority queue.
    void AddBufferLow(const QueuedCommand& command);
    void ClearTxBuffers();
    void Unconnect();
    bool IsMsgInTxBuffer(int templateType) const;

    // Sends the head of the high queue, else of the low queue. False when nothing
    // was taken (empty queues, a command already on the line, or no line).
    bool SendCommand();
    enum class Progress { Idle, Waiting, Finished };
    // Collects the answer of the command on the line; stores it (or, after the
    // last send timed out, a no-answer record) in the received queue.
    Progress ReceiveResponse();
    // Bytes arrived: collects them and stores the answer when it is complete.
    // Time-outs, re-sends and the wake-up are left to the tick. True when the
    // answer was stored.
    bool TakeArrivedAnswer();
    // After a time-out: sends again, or stores the no-answer record after the
    // device's MaxAttemptDevice sends.
    void IncAttemptNumber();
    // Reads what the line delivered into the answer being collected.
    void MSCommAppendAnswerString();

    bool Busy() const { return current_.has_value(); }
    bool HasQueued() const { return !high_.empty() || !low_.empty(); }
    bool LastSentFromHigh() const { return fromHigh_; }
    const std::optional<QueuedCommand>& Current() const { return current_; }

    std::deque<QueuedCommand>& HighQueue() { return high_; }
    std::deque<QueuedCommand>& LowQueue() { return low_; }
    std::deque<QueuedCommand>& ReceivedQueue() { return received_; }
    // Takes the oldest received answer.
    bool TakeReceived(QueuedCommand& out);

    std::string Address1, Address2;   // Address \ 10 and Address mod 10
    int16_t MaxTimeDevAccess = 2000;
    int16_t MaxCmdSent = 7;
    int16_t MaxAttemptDevice = 3;

    // How long the RS-232 wake-up waits for the instrument (ms).
    static constexpr int WakeUpWaitMs = 100;

private:
    enum class Phase { Idle, WakingUp, Awaiting };
    void LoadFrom(const DeviceRecord& record);
    void Transmit();
    bool TryComplete();
    void Complete(const std::string& answer);
    bool Addressed() const;

    int device_;
    std::string deviceType_;
    const LineProtocol* protocol_ = nullptr;
    bool wakeUpWait_ = true;
    std::deque<QueuedCommand> high_, low_, received_;
    std::optional<QueuedCommand> current_;
    bool fromHigh_ = false;
    Phase phase_ = Phase::Idle;
    int64_t sentAt_ = 0;
    int64_t wakeDeadline_ = 0;
    std::string answer_;   // what arrived since the last send, not yet decoded
    std::string raw_;      // everything that arrived since the last send
};

// The link objects of devices 1..31, each created on first use.
class DeviceLinkTable {
public:
    SerialClass& operator[](int device);
    SerialClass* Find(int device) const;
    void Clear();

private:
    std::array<std::unique_ptr<SerialClass>, MaxDevices + 1> links_;
};

extern DeviceLinkTable DeviceLinks;
