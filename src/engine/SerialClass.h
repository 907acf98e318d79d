#pragma once
// The link object of one device: its address, its line limits, its line
// protocol, its three queues (high priority 500, low priority 110, received 610)
// and the command on the line. The scheduler gives it the line; SendCommand puts
// the head of its queues on the line and ReceiveResponse collects the answer on
// each tick, never waiting; TakeArrivedAnswer does the same the moment bytes
// arrive, without the tick's time-out rules.
//
// The life of one command on the line is a small state machine (docs/line.md
// has the table of its states and times):
//   Idle     -> WakingUp  RS-232 only: the wake-up line raised, at most WakeUpWaitMs
//   Idle/WakingUp -> Sent the frame written; its time-out runs from the send
//                         (a command's first send, of a device seen answering
//                         later than the command's time-out: as late as it
//                         is kept, and then sent once, WaitMs)
//   Sent     -> Idle      an answer the ledger places on the command: stored
//   Sent     -> Sent      time-out with sends left (MaxAttemptDevice; one for a
//                         request the device left unanswered before): sent
//                         again; a late answer of an earlier send is this
//                         command's own
//   Sent     -> Settling  time-out of the last send: the no-answer record is
//                         stored, or the lone verdict the ledger finds its own
//   Sent     -> Owed      an answer taken after a send of the command timed out:
//                         stored, and the line waits for the later sends'
//                         answers (as late as the taken one came, and
//                         LateWobbleMs) while they are open, within the sends'
//                         time-outs (LineBudgetMs); what arrives is placed
//   Owed     -> Settling  they came, or that wait is over
//   Settling -> Idle      the line has been quiet for the answer's wire time and
//                         QuietMarginMs; what arrives meanwhile is placed
//
// Every send is recorded in the line's ledger (OwedSends, DeviceLinkTable::Owed),
// whose head states the one model by which every answer read off the line is
// placed: whatever arrives (while a command waits, while the line settles,
// before a send) goes there, and the command on the line takes an answer only
// when the ledger places it on one of the command's sends. The link's step with
// its instrument is the ledger's too: after a send left open, an older send of
// the device may still give an answer the next command would take, and the
// probe, the device's identification, goes first; it takes only an
// identification text, and once that is placed every older answer is in or
// lost. An identification command of the queue is its own proof.
//
// A command that may be answered by a lone character alone (not a data
// request) does not go out while another send on the line may still give such
// a character (an acknowledge, a refusal, a cancel): two devices' lone answers
// cannot be told apart. A request a device left unanswered before (it will
// time out and owe one) does not go out before another device's such command,
// held or not. Once such a command is held (it is from the moment another
// device's data request could go before it), the other data requests go on
// while the sends that owe a lone answer all went out before it was held, and
// wait once one sent since owes one, or once none owes one any more (the held
// command goes first). The windows it waits for can then only end.
//
// A password goes on the line right before the command queued after it that
// it unlocks (a set, key, special command; not a read): nothing between them,
// neither the probe nor another device's frame. When that command's turn comes
// and the password's answer is not in, in step, with nothing sent since, the
// password is queued again in front of it (after the probe when the link is
// out of step), once; lost again, the command ends unanswered without being
// sent.
//
// When the probe gets no answer the device's queued commands end as no-answers
// unsent: an instrument that is off costs the line one identification send a
// round. An identification sent once (the probe, the try of a device that does
// not answer) whose text the ledger places on it after its time-out, while its
// send is open, is answered by it: a try's text is stored as the
// identification's answer (AwaitsIdentification).
//
// The line carries the own protocol's texts and Modbus frames alike: what a
// link of one reads is read by a link of the other too, so that a late
// answer of a device of the other framing is placed as it comes.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/OwedSends.h"
#include "registry/DeviceRecord.h"

class LineProtocol;
struct DecodedAnswer;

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

    // Appends PendingCommand (or the given command) to the high-priority queue.
    void AddBufferHigh();
    void AddBufferHigh(const QueuedCommand& command);
    // Appends a command to the low-priority queue.
    void AddBufferLow(const QueuedCommand& command);
    // In either queue the readings (measurements, an analyzer's values) go
    // ahead of the status and settings reads queued before them, in their
    // order: a due sample's readings are never held back by a status read, a
    // settings re-read or an editor's read.
    void ReadingsAhead();
    // The first command of the low queue joins the high queue behind what
    // waits there; with `readingsTogether` a reading joins with every reading
    // of the low queue. The scheduler calls it after a turn of the device that
    // sent nothing of its low queue: the high queue is filled anew every
    // status period, and on a late line it may never empty.
    void LowJoinsHigh(bool readingsTogether);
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
    // Nothing on the line and nothing settling: what arrived is read now
    // against the owed answers, judged at the time it came (not at the next
    // send's, when the send it was owed to may have left its window).
    void HearIdle();
    // Bytes another link read, which this link's framing may hold answers in
    // (an own-protocol text read by a Modbus link, or the other way round):
    // read as late answers, against the owed sends.
    void HearAcross(const std::string& bytes, int64_t now) { HearLate(bytes, now); }
    // A command is on the line, or the line is settling after a time-out or
    // waiting for the answers still owed to later sends.
    bool Busy() const { return current_.has_value() || Settling(); }
    bool Settling() const { return phase_ == Phase::Settling || phase_ == Phase::Owed; }
    bool HasQueued() const { return !high_.empty() || !low_.empty(); }
    // A password just went out and the command it unlocks is next: nothing
    // may go on the line between them.
    bool UnlocksNext() const { return !pairText_.empty(); }
    // A status or settings read (a setting, the calibration record, the
    // device's information) is queued in the queue given.
    static bool HoldsDeviceRead(const std::deque<QueuedCommand>& queue);
    // ...in either queue.
    bool HoldsDeviceRead() const { return HoldsDeviceRead(high_) || HoldsDeviceRead(low_); }
    // A command of this type reads the device's status or settings.
    static bool IsDeviceRead(int type);
    // A command of this type asks for a reading (a measurement, an
    // analyzer's values).
    static bool IsReading(int type);
    // The first settings read queued (of the high queue, else of the low
    // one) goes to the head of the high queue: it goes out next.
    void SettingsReadFirst();
    // A command of this type reads the device's settings (a setting, the
    // calibration record, the device's information).
    static bool IsSettingsRead(int type);
    // A settings read is queued.
    bool HoldsSettingsRead() const;
    // A command of this type reads the device's status (every other device
    // read is a settings read).
    static bool IsStatusRead(int type);
    // A status read is queued.
    bool HoldsStatusRead() const;
    // In either queue the status reads go ahead of the settings reads queued
    // before them, in their order (into the high queue when settings reads
    // wait there).
    void StatusAhead();
    // The status reads queued go to the head of the high queue, in their
    // order (high first): they go out next.
    void StatusFirst();
    // A settings read is on the line or queued ahead of the polling (the
    // reads an editor asks for: its first read, a Request, the read-back
    // after a Set).
    bool SettingsReadAhead() const;
    // How many: the one on the line and those queued ahead of the polling.
    int SettingsReadsAhead() const;
    // The read of the settings that such reads make runs while one of them
    // is on the line or queued ahead of the polling, or its answer is in and
    // not yet dispatched; it is over once its last answer is dispatched. How
    // far it has come: the reads whose answer is in (dispatched or not; an
    // answer of none after every send counts) and those asked for, the two
    // together, since it began. Both 0 while none runs.
    struct SettingsRead {
        int done = 0;
        int asked = 0;
        bool Runs() const { return asked > 0; }
        bool operator==(const SettingsRead&) const = default;
    };
    SettingsRead SettingsReadProgress() const;
    const std::optional<QueuedCommand>& Current() const { return current_; }

    std::deque<QueuedCommand>& HighQueue() { return high_; }
    std::deque<QueuedCommand>& LowQueue() { return low_; }
    std::deque<QueuedCommand>& ReceivedQueue() { return received_; }
    // Takes the oldest received answer (to be dispatched).
    bool TakeReceived(QueuedCommand& out);

    std::string Address1, Address2;   // Address \ 10 and Address mod 10
    int16_t MaxTimeDevAccess = 2000;
    int16_t MaxCmdSent = 7;
    int16_t MaxAttemptDevice = 3;
    // Every command is sent once, whatever MaxAttemptDevice says (a device not
    // yet answering costs the line one send a try).
    bool OneSend = false;
    // The requests (command-table entries) left unanswered through all their
    // sends while the device answered: the device was lost for them once.
    // Until it answers one again, that request is sent once a try, and its
    // no-answer shows the entry unanswered without losing the device again.
    // Kept through the link's Init (the polling's tries); forgotten when the
    // device is connected or disconnected.
    std::set<int> Unanswered;
    bool LeftUnanswered(int code) const { return Unanswered.count(code) != 0; }
    // Its identification (the probe, or one of the queue) went unanswered
    // since the device last answered: it is off, not answering in part.
    bool IdentificationUnanswered() const { return identificationUnanswered_; }

    // How long the RS-232 wake-up waits for the instrument (ms).
    static constexpr int WakeUpWaitMs = 100;
    // After a time-out the line settles until it has been quiet for the
    // answer's wire time and this margin (ms).
    static constexpr int QuietMarginMs = 50;
    // An answer taken after a time-out shows how late the instrument answers;
    // its later sends' answers are waited for that much after each send and
    // this much more, for a link's delay wanders (ms).
    static constexpr int LateWobbleMs = static_cast<int>(OwedSends::WobbleMs);
    // The first send's wait of the command on the line (its time-out, or the
    // paced wait).
    int64_t WaitMs() const { return waitMs_; }
    // The settle time of a command: its answer's wire time at the line's speed
    // (ten bits a character, the address and frame characters included) and
    // QuietMarginMs.
    static int SettleMs(int answerLen, long baud);
    // No older send of the device may still give an answer that a command of
    // this type takes (the ledger's step; a data request by default).
    bool InStep(int type = TemplateType::Measurement) const;
    // The next command may be answered by a lone character alone and another
    // send on the line owes an answer such a character can be: it waits, and
    // the line goes to the other devices. Reads what arrived meanwhile (the
    // line is free) against the owed answers first. A data request may wait
    // too, for another device's such command (WaitsBehindHeld).
    bool Held();
    // An identification sent once (the probe, or the try of a device that
    // does not answer) timed out, and its outcome waits while its send is
    // open, up to LateLimitMs after it: a text the ledger places on it then is
    // its answer (a try's is stored as the identification's answer); without
    // it, the probe's device has its queued commands end unanswered and a
    // try's no-answer is stored. Nothing of the device goes out meanwhile, and
    // the others have the line.
    bool AwaitsIdentification() const { return awaiting_; }
    // The outcome of that identification once it is in (its text taken, or
    // its window over). The scheduler asks every tick; the link asks before
    // it sends.
    void SettleAwaited();
    // Its next command, when it may be answered by a lone character alone and
    // the device is active; otherwise null (also while one is on the line or
    // the line settles).
    const QueuedCommand* AnsweredAloneNext() const;
    // Since when that command has been held and not sent (it is held now, if
    // not before: another send owes such an answer); none when it is not held.
    std::optional<int64_t> HeldSince();

private:
    // The most bytes an answer buffer keeps (the newest).
    static constexpr size_t MaxAnswerBuffer = 16384;
    enum class Phase { Idle, WakingUp, Awaiting, Owed, Settling };
    // Adds the command to the high queue.
    void PushHigh(const QueuedCommand& command);
    // The command the link would send next; null while one is on the line or
    // the line settles, or when nothing is queued.
    const QueuedCommand* Next() const;
    // Whether that command, answered by a lone character alone, is held now:
    // another send on the line owes such an answer (marked held from now if
    // it was not). readLate: what arrived is read against the owed answers
    // first.
    bool HoldFor(const QueuedCommand& next, bool readLate);
    // Whether the data request waits for another device's command that may be
    // answered by a lone character alone: it is a request the device left
    // unanswered before (it will owe a lone refusal, which would hold that
    // command), or that command is held and a send that went out since it
    // was held owes a lone answer, or none owes one any more (the held
    // command goes first). The windows the held command waits for can then
    // only end.
    bool WaitsBehindHeld(const QueuedCommand& next);
    // The command on the line ended after a time-out: settle before the next send.
    void StartSettling();
    // The command on the line was answered while a later send of it is within its
    // time-out: the line stays quiet for the answers of the later sends.
    void StartOwed(int64_t now);
    // Reads bytes that came while no answer of the command on the line was
    // awaited (while the line settles, waits for owed answers or before a
    // send): each whole answer goes to the ledger, and is dropped.
    void HearLate(const std::string& bytes, int64_t now);
    // Drops what arrives while settling or waiting for owed answers; true once the
    // line has settled.
    bool Settle(int64_t now);
    // Whatever waits in the input with no command to take it: traced as dropped.
    void DropStaleInput();
    // What the ledger is told of an answer this link read.
    OwedSends::Heard HeardOf(const DecodedAnswer& decoded) const;
    // Whether the ledger placed the answer on the command on the line.
    bool OnTheLine(const OwedSends::Placed& placed, const OwedSends::Heard& heard) const;
    // A frame with another device's address: placed among that device's
    // sends (true: it is dropped, not this link's).
    bool TakeOthers(const DecodedAnswer& decoded, int64_t now);
    // The head of the queue goes out only right after its password's answer,
    // in step and with nothing sent since; otherwise its password is queued
    // again in front of it (once). False when the command ended unanswered
    // instead (its password lost twice).
    bool KeepPasswordPair(std::deque<QueuedCommand>& queue);
    // After a wake-up wait that brought input: it is placed, the choice of
    // the command undone and made again by SendCommand (the probe first where
    // the link is out of step now; nothing where a hold applies). True when
    // nothing went.
    bool WokenOutOfStep();
    void LoadFrom(const DeviceRecord& record);
    void Transmit();
    bool TryComplete();
    // heard: the answer came from the line (not a time-out's verdict).
    void Complete(const std::string& answer, bool heard = false);
    // Stores the answer of a command in the received queue.
    void Store(QueuedCommand record, const std::string& answer);
    // The identification of the device as the probe; false when it has none.
    bool MakeProbe();
    // The probe got no answer: the device's queued commands end unanswered.
    void EndQueuedUnanswered();
    // The identification on the line, sent once, timed out: its outcome
    // waits for its owed window (AwaitsIdentification); the line settles.
    void AwaitIdentification();
    // How late after its send that identification may be answered and keep
    // or take back its device: within all the sends of its shortest reading
    // (MaxAttemptDevice time-outs; of its identification when it has none),
    // as late as its readings can be answered.
    int64_t LateLimitMs() const;
    // The wait of the send about to go out: for a command of a device shown
    // later than the command's time-out (not the probe nor an identification,
    // nor a device set to send each command once), as late as the device is
    // kept (LateLimitMs less QuietMarginMs) and no longer than the command's
    // sends would take (LineBudgetMs); the command then goes once. Otherwise
    // the time-out.
    int64_t SendWaitMs() const;
    // How long the command on the line may hold it: all its sends' time-outs
    // (MaxAttemptDevice of them), what it costs when its device is silent.
    // Its sends' waits and the line's wait for the answers of its later sends
    // end within it.
    int64_t LineBudgetMs() const;
    // A wait of the command on the line that ends at `until`: held against
    // LineBudgetMs (a breach of TurnBound when it is not).
    void CheckLineBudget(int64_t until) const;
    // The command on the line is sent once, whatever MaxAttemptDevice says.
    bool SentOnce() const;
    bool Addressed() const;
    // The device's lone answers carry no address on a bus (the own protocol).
    bool LoneWithoutAddress() const;

    int device_;
    std::string deviceType_;
    const LineProtocol* protocol_ = nullptr;
    bool wakeUpWait_ = true;
    std::deque<QueuedCommand> high_, low_, received_;
    std::optional<QueuedCommand> current_;
    Phase phase_ = Phase::Idle;
    int64_t sentAt_ = 0;
    int64_t firstSentAt_ = 0;   // the first send of the command on the line
    int64_t wakeDeadline_ = 0;
    bool timedOut_ = false;     // a send of the command on the line timed out
    uint64_t command_ = 0;      // the ledger's number of the command on the line (or last on it)
    bool probing_ = false;      // the command on the line is the probe
    bool identificationUnanswered_ = false;   // see IdentificationUnanswered
    // The identification sent once whose outcome waits (AwaitsIdentification):
    // the probe, or the try (its command), and when it went out.
    bool awaiting_ = false;
    bool awaitingProbe_ = false;
    QueuedCommand awaited_;
    int64_t awaitedSentAt_ = 0;
    int64_t lastHeard_ = 0;     // settling: nothing is sent before the line has been
    int quietMs_ = 0;           // quiet this long since this time
    int64_t owedUntil_ = 0;     // waited for until then at most
    // How late after its command's first send the device's last answer taken
    // came (0: none since Init): a command of it whose time-out is shorter is
    // sent once and waited for as late as it is kept (SendWaitMs).
    int64_t shownLateMs_ = 0;
    int64_t waitMs_ = 0;        // see WaitMs
    int64_t firstWaitMs_ = 0;   // the first send's wait of the command on the line
    bool pacedOnce_ = false;    // its first send waited past its time-out: it goes once
    QueuedCommand context_;     // the command last put on the line (or about to be): late bytes are read as its device's
    int readsTaken_ = 0;        // answers of the settings read that runs taken to be dispatched
    std::string held_;          // the text of the next command, held for owed answers and not sent since ("" none)
    int64_t heldSince_ = 0;     // when it was first held
    std::vector<int64_t> sends_;   // when each send of the command on the line went out
    std::string lateBytes_;     // late bytes, not yet a whole answer
    std::string answer_;   // what arrived since the last send, not yet decoded
    std::string raw_;      // everything that arrived since the last send
    // The password last taken from a queue and the command it goes before.
    QueuedCommand password_;
    // What choosing the command on the line changed, kept while the RS-232
    // wake-up wait goes before its frame: what the wait brings may put the
    // link out of step for it (WokenOutOfStep).
    struct Chosen {
        bool high = false;
        std::deque<QueuedCommand> queue;
        std::string held, pairText;
        int64_t heldSince = 0;
        QueuedCommand password;
        bool passwordIn = false, passwordAgain = false;
        int pairTries = 0;
    };
    std::optional<Chosen> chosen_;
    std::string pairText_;         // the text of the command it goes before ("" none waiting)
    bool passwordIn_ = false;      // its answer came (whatever it was)
    uint64_t passwordCommand_ = 0; // its number in the ledger
    uint64_t passwordSend_ = 0;    // the line's send count after its last send
    bool passwordAgain_ = false;   // the password at the head was queued again for its command
    int pairTries_ = 0;            // how often the password went for the command waiting
};

// The link objects of devices 1..31, each created on first use, and the sends
// on their line that still owe an answer.
class DeviceLinkTable {
public:
    SerialClass& operator[](int device);
    SerialClass* Find(int device) const;
    void Clear();
    // Every device's link reads its settings again from its device record
    // (CurrentDevice is each device in turn while it does, then as it was).
    void InitAll();
    // Since when another device's next command, held for owed lone answers,
    // waits (the earliest such command); none when no other waits.
    std::optional<int64_t> HeldSince(int device);
    // What a link read off the line, handed to a link of the other framing
    // (own-protocol texts, Modbus frames) while sends are owed: a late answer
    // of a device of that framing, read during another's command, is taken
    // against its owed send as one read by a link of its own framing is.
    void HearAcross(const SerialClass& reader, const std::string& bytes, int64_t now);
    // Another device's next command may be answered by a lone character
    // alone (held or not).
    bool AnsweredAloneWaits(int device) const;
    // The sends on the line that still owe an answer.
    OwedSends& Owed() { return owed_; }
    // Frames put on the line by every link since the start.
    uint64_t Sends() const { return sends_; }
    void CountSend() { ++sends_; }
    // A number for a command put on the line, never given before.
    uint64_t NewCommand() { return ++commands_; }

private:
    std::array<std::unique_ptr<SerialClass>, MaxDevices + 1> links_;
    OwedSends owed_;
    uint64_t sends_ = 0;
    uint64_t commands_ = 0;
};

extern DeviceLinkTable DeviceLinks;
