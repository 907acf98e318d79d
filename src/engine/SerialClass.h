#pragma once
// The link object of one device: its address, its line limits, its line
// protocol, its three queues (high priority 500, low priority 110, received 610)
// and the command on the line. The scheduler gives it the line; SendCommand puts
// the head of its queues on the line and ReceiveResponse collects the answer on
// each tick, never waiting; TakeArrivedAnswer does the same the moment bytes
// arrive, without the tick's time-out rules.
//
// An answer never outlives its request. The own protocol carries no request tag,
// so an answer that comes after its time-out would be taken for the next
// command's. Once a send of a command has timed out, the link therefore keeps
// the line after that command ends (with its answer or with the no-answer) and
// sends nothing until the late answers it may still get have had their time:
// SettleWindowFactor time-outs after the command's last send, and then until the
// line has been quiet for an answer's wire time and a margin. Whatever arrives
// meanwhile is dropped (and traced as late). The scheduler keeps the whole line
// quiet while any link settles: on a half-duplex bus another device's request
// would collide with the late answer.
//
// An instrument may answer later still. So after a time-out the link is out of
// step with its instrument until an exchange whose answer cannot be mistaken has
// gone through: its identification. Before the next command the link sends the
// identification (the probe, one send) and takes only an identification text
// for it, dropping whatever else arrives; the instrument answers in order, so
// once that text is in, every earlier command's answer is in or lost. When the
// probe gets no answer, every queued command of the device ends as a no-answer
// unsent (the instrument does not answer), and the next command probes again.
// A probe's answer may itself come late and be taken by a later probe: the link
// is in step again only when its probe is answered in time and no probe went
// unanswered within ProbeHorizonFactor probe time-outs before it. A data request
// never takes an identification text of the device's own model. A lone refusal
// (no address) of a data request stands, but may have been a stray one: the
// next exchange is the probe too, so the request's own answer, should it come,
// is dropped.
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
    // last send timed out, a no-answer record) in the received queue. Finished
    // once the line is free again: a command that timed out leaves it settling.
    Progress ReceiveResponse();
    // Bytes arrived: collects them and stores the answer when it is complete.
    // Time-outs, re-sends and the wake-up are left to the tick. True when the
    // answer was stored and the line is free (not settling).
    bool TakeArrivedAnswer();
    // After a time-out: sends again, or stores the no-answer record after the
    // device's MaxAttemptDevice sends.
    void IncAttemptNumber();
    // The line went away: the command on it ends with the no-answer record and
    // nothing settles any more.
    void LineGone();
    // Reads what the line delivered into the answer being collected.
    void MSCommAppendAnswerString();

    // A command is on the line, or the line is settling after a time-out.
    bool Busy() const { return current_.has_value() || phase_ == Phase::Settling; }
    bool Settling() const { return phase_ == Phase::Settling; }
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
    // After a time-out the line settles for this many of the command's
    // time-outs from its last send...
    static constexpr int SettleWindowFactor = 4;
    // ...and then until it has been quiet for the answer's wire time and this margin (ms).
    static constexpr int QuietMarginMs = 50;
    // An unanswered probe keeps the link out of step for this many probe time-outs.
    static constexpr int ProbeHorizonFactor = 10;
    // A send timed out and no probe has put the link in step again since.
    bool OutOfStep() const { return resync_; }

private:
    enum class Phase { Idle, WakingUp, Awaiting, Settling };
    // The command on the line ended after a time-out: settle before the next send.
    void StartSettling();
    // Drops what arrives while settling; true once the line has settled.
    bool Settle(int64_t now);
    void LoadFrom(const DeviceRecord& record);
    void Transmit();
    bool TryComplete();
    // Whether a complete answer can belong to the command on the line.
    bool Fits(const std::string& answer) const;
    void Complete(const std::string& answer);
    // Stores the answer of a command in the received queue.
    void Store(QueuedCommand record, const std::string& answer);
    // The identification of the device as the probe; false when it has none.
    bool MakeProbe();
    // An identification exchange ended: with its answer (answered) or without.
    void IdentificationEnded(bool answered);
    // The probe got no answer: the device's queued commands end unanswered.
    void EndQueuedUnanswered();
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
    bool timedOut_ = false;     // a send of the command on the line timed out
    bool resync_ = false;       // out of step with the instrument since a time-out
    bool probing_ = false;      // the command on the line is the probe
    int64_t firstSentAt_ = 0;   // the first send of the command on the line
    bool probeLost_ = false;    // a probe went unanswered...
    int64_t probeLostAt_ = 0;   // ...sent at this time
    int probeHorizonMs_ = 0;
    int64_t settleUntil_ = 0;   // settling: nothing is sent before this time...
    int64_t lastHeard_ = 0;     // ...nor before the line has been quiet since this one
    int quietMs_ = 0;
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
