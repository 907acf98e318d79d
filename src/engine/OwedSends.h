#pragma once
// The line's ledger: every device's sends of the last minute in the order they
// went out, what each still owes, and how late each device answers. Every
// decision of the line about an answer (whose it is, whether a command may go,
// whether a lone character is a request's verdict) is taken here, by one model:
//
// - An instrument answers its sends in order (a lone verdict, the answer of a
//   password, set or key, may come after its later answers), one answer a
//   send, never later than the cap after the send, and each inside its send's
//   window: from the send plus the least lateness the device last showed,
//   less twice the wobble, to the send plus the most it may be late (its keep
//   limit, the command's time-out, or the most it last showed and twice the
//   wobble; up to the cap). A device that has shown nothing may answer a
//   text anywhere up to the cap.
// - A send is open until an answer is placed on it, a later send of its device
//   is placed (the device answers in order: it is lost, but for a verdict),
//   or the cap is over.
// - A text names its device: its candidates are the device's open sends of
//   its kind whose window holds it (an identification text, alike for every
//   identification, any identification send from its window's start up to
//   the cap). When none does, or an identification send past its window may
//   have given it, the device answers otherwise than it showed: what it
//   showed is forgotten, its placements of that kind are no longer certain,
//   the sends a lone answer had taken as lost (and no text since) are owed
//   their texts again, and every open send of its kind is a candidate. A lone character without an
//   address names none: its candidates are the open sends, of every device
//   whose lone answers carry none, whose window holds it.
// - An answer is placed, on its oldest candidate, when its candidates are all
//   sends of one command (or all identification sends: their texts are all
//   alike; the others still owe theirs); otherwise nothing is stored from
//   it. The device's sends older
//   than every send that may have given it (its other texts each some other
//   send's; placed where the device's lateness held it, a send whose window
//   holds it) are lost. A lone answer shows that only where the device's
//   windows are known (its lateness shown, not in doubt); otherwise it ends
//   no older send, nor the text of the send it is placed on.
// - A text placed on one command shows how late its device answers: from the
//   newest of the command's sends to the oldest; the windows follow what it
//   showed last. After a text outside every window, until a data text is
//   placed, an identification text shows nothing (which identification gave
//   it, nothing tells).
// - A device's link is in step for a command when no older send of the device is
//   open that can give an answer the command takes.
// - A lone character no send took alone is held, heard: when a request ends
//   without its text, the lone characters heard in its waits are its own when
//   the other sends cannot have given them all, each one, once (every
//   answer heard within the cap: a lone character up to the end of the
//   window its send had when it came or has now, the later; a text by the
//   send it was placed on, or from the window's start up to the cap; alike:
//   the verdict; differing: none). A send that a later answer of its device showed in or lost gives
//   no answer heard after that, but for a verdict. A refusal an
//   identification send still owes holds no other command of its device.
// tests/engine/OwedSendsPropertyTest.cpp drives this class alone with generated
// lines and judges every placement and every verdict by what truly happened.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"

class OwedSends {
public:
    // The longest an instrument may answer after a send: a minute, and the
    // wobble of its answers (later, its answer is none the line can place).
    static constexpr int64_t CapMs = 60000 + 2 * 500;
    // How far one answer's lateness may stray from another's of the same device.
    static constexpr int64_t WobbleMs = 500;

    // A send as the link that made it describes it.
    struct Sent {
        int device = 0;
        uint64_t command = 0;      // the command it belongs to (its sends share it)
        int type = 0;              // its command's template type
        bool probe = false;        // the probe: answered by an identification text alone
        int32_t timeoutMs = 0;     // its command's time-out
        int64_t keepMs = 0;        // how late the device may answer and be kept
        bool loneWithoutAddress = true;   // its device's lone answers carry no address
        bool textAnswer = false;   // a text answers it (a verdict's too, in some protocols)
    };
    // An answer read from the line.
    struct Heard {
        int device = 0;               // the device it names (or the link's own when it names none)
        std::string answer;           // the answer's data, or one character
        bool tagged = true;           // it names its device (not a lone character on a bus)
        bool identification = false;  // an identification text (of any model)
        bool ownModel = false;        // ...of the device's own model (or one not yet known)
        int64_t heardAt = 0;
    };
    // Where an answer went.
    struct Placed {
        enum class What { Nothing, Send, Ambiguous } what = What::Nothing;
        int device = 0;
        uint64_t command = 0;   // the command of the send it was placed on
        int64_t sentAt = 0;
        // The newest send it may have answered (it was placed on the oldest).
        int64_t newestSentAt = 0;
        // An identification text placed on an identification send.
        bool identification = false;
    };
    // How late a device answers: the least and the most its last placed text
    // showed, after the newest and the oldest send it may have answered.
    struct Lateness {
        bool shown = false;
        int64_t least = 0;
        int64_t most = 0;
    };

    // A lone acknowledge, refusal or cancel: no text, whatever its length (a
    // setting of one digit is a text).
    static bool IsLone(const std::string& answer) {
        return answer.size() == 1 && (answer[0] == AnswerCode::Acknowledged || answer[0] == AnswerCode::Refused ||
                                      answer[0] == AnswerCode::Cancelled);
    }

    // Whether a command of this type takes a lone character without an
    // address at once (answered by one alone); a data request's is weighed
    // when the request ends (Verdict).
    static bool TakesLoneAtOnce(int type);

    // A send went out.
    void Send(const Sent& sent, int64_t at);
    // Places an answer (see the model above). A lone character that no send
    // took alone is held as heard.
    Placed Place(const Heard& heard, int64_t now);
    // The request `command` of the device, first sent at `from`, ends without
    // its text: the lone character that is its own (0: none, or they differ).
    // One taken so settles its first send and is heard no more.
    char Verdict(int device, uint64_t command, int64_t from, int64_t now);
    // The line's input is read at `at`: what is read then may have come as
    // early as the read before.
    void Looked(int64_t at);

    // Whether an older send of the device is open that can give an answer a
    // command of this type (the probe: `probe`) takes.
    bool InStep(int device, int type, bool probe, int64_t now);
    // Whether a send of the command is still open.
    bool Owes(uint64_t command, int64_t now);
    // Some open send, of any device, may still give a lone answer.
    bool OwesLone(int64_t now);
    // Of the open sends that may still give a lone answer: whether one went out
    // at `since` or later, or (otherwise) whether any did before.
    enum class LoneOwed { None, Before, Since };
    LoneOwed LoneOwedSince(int64_t since, int64_t now);
    // The last identification text of the device placed on an identification
    // send, when the send that went out at `sentAt` may have given it (their
    // texts are all alike); false when none was.
    bool Identified(int device, int64_t sentAt, std::string& text, int64_t& heardAt) const;
    // An identification send of the device went out at `sentAt` or later and is
    // still open within its window.
    bool AwaitsIdentification(int device, int64_t sentAt, int64_t now);
    // What the device showed of its lateness last.
    Lateness LatenessOf(int device) const;
    // The window of a send of the device that went out at `sentAt` (for a
    // command of this time-out, of a device kept this late), as the device's
    // lateness is known now.
    int64_t WindowStart(int device, int64_t sentAt) const;
    int64_t WindowEnd(int device, int64_t sentAt, int32_t timeoutMs, int64_t keepMs) const;

    // When the window of the open send whose window ends last ends (0: none open).
    int64_t LastWindowEnd() const;

    // The device's link starts again (or speaks another protocol): nothing it
    // sent is open, and what it showed is forgotten.
    void Forget(int device);
    void Clear();
    // No send is open.
    bool Empty() const;

private:
    struct Record {
        Sent sent;
        int64_t at = 0;
        uint64_t id = 0;
        bool textOpen = true;    // may still give a text
        bool loneOpen = true;    // may still give a lone answer
        bool forgotten = false;  // its link started again: it gave nothing heard
        bool certain = false;    // answered where nothing else could have been
        bool lostToLone = false; // its text taken as lost: a later send's lone answer came
        bool spent = false;      // the answer taken for it is no longer kept: it gave that one
        // When a later send's answer was placed, showing it in or lost (0:
        // none was): a lone answer heard after that was not its own, but
        // for a verdict's.
        int64_t passedAt = 0;
    };
    struct Known {
        int device = 0;
        Lateness lateness;
    };
    // An answer heard.
    struct Item {
        Heard heard;             // what it was (its time: as heard)
        int64_t earliest = 0;    // it may have come as early as this
        uint64_t lastSend = 0;   // the last send out when it was read
        std::vector<Known> then; // what the devices had shown when it was read
        uint64_t takenBy = 0;    // the send a request's verdict took it for (0: none)
        uint64_t placedAs = 0;   // the send it was taken for when placed (0: none)
        std::vector<uint64_t> placedOn;   // a text placed on a command: the sends of it that may have given it
    };
    struct Identification {
        int device = 0;
        int64_t oldest = 0, newest = 0;   // the identification sends it may have answered
        std::string text;
        int64_t heardAt = 0;
    };

    // What answers a send of this description can give.
    static bool GivesText(const Sent& s, bool identification, bool ownModel);
    static bool GivesLone(const Sent& s, char c);
    int64_t WindowStart(const Record& r) const;
    // When a lone answer of the send may come at the latest, and a text.
    int64_t WindowEnd(const Record& r) const;
    int64_t TextWindowEnd(const Record& r) const;
    // A window by these figures of its device's lateness.
    static int64_t StartBy(const Lateness& l, int64_t sentAt);
    static int64_t EndBy(const Lateness& l, int64_t sentAt, int32_t timeoutMs, int64_t keepMs);
    // The figures that give the send's window: those its device shows now,
    // ending as late as those it had shown when `item` was heard.
    Lateness WidestFor(const Record& r, const Item& item) const;
    // What is read at `heardAt` may have come as early as this.
    int64_t EarliestOf(int64_t heardAt) const;
    void Expire(int64_t now);
    Placed PlaceText(const Heard& heard, int64_t heardAt);
    // A text of the device came outside every window of its kind (`kind`):
    // the device is in doubt (see the model above).
    void Doubt(const Heard& heard, int64_t earliest, const std::function<bool(const Record&)>& kind);
    Placed PlaceLone(const Heard& heard, int64_t heardAt);
    // Whether the send can have given the answer heard, in the broadest reading
    // of the model: a text up to the cap, a lone answer within its window,
    // whatever it gave otherwise (one answer each is the matching's).
    bool CanHaveGiven(const Record& r, const Item& item) const;
    // The answer is placed on the record at `index` (`certain`: its window
    // held it, its device's lateness known): the device's sends before `lost`
    // are in or lost (an answer without its device's address shows nothing
    // of them: 0).
    // `byLone`: the answer is a lone character.
    void Answer(size_t index, size_t lost, bool certain, bool byLone = false);
    // The most of the answers distinct sends (not of `exclude`, nor the send
    // `excludeSend`) can have given, each one.
    size_t Match(const std::vector<const Item*>& items, uint64_t exclude, uint64_t excludeSend = 0) const;
    // The oldest send of the device that can have given its text just heard
    // (the last answer heard), every other text of it heard being still some
    // other send's: the device's sends before it are in or lost. `begun`: of
    // the sends of its kind, those whose window has begun.
    size_t OldestPossibleSender(size_t placed, const std::function<bool(const Record&)>& possible) const;
    Known& KnownOf(int device);

    std::deque<Record> sends_;   // by the time they went out, for three times the cap
    size_t pastCap_ = 0;         // how many of them (the oldest) are past the cap
    std::deque<Item> heard_;     // by the time they were heard, for twice the cap
    std::vector<Known> known_;
    // The devices whose last text came outside every window, none since inside.
    std::vector<int> doubted_;
    std::vector<Identification> identified_;
    uint64_t lastId_ = 0;
    int64_t lookedAt_ = 0, lookedBefore_ = 0;
};
