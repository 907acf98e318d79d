#pragma once
// The sends on the line that still owe an answer, of every device, oldest
// first. Only this class keeps them; the links tell it what they sent, heard
// and read, and ask it what an answer is.
//
// The invariant:
// - A send is owed from the moment its time-out passed without its answer
//   (or, for the later sends of a command answered late, from that answer)
//   until its answer is taken, a later answer of its device with its address
//   proves it lost (not a lone verdict: below), its device's link starts
//   again or speaks the other protocol, or its window ends: MaxAttemptDevice
//   time-outs of its command or of its device's identification, whichever is
//   longer, from its command's end. What is read from the line may have come
//   at any time since the read before, so a window is taken as ended only
//   when it ended before that read.
// - An identification send owes only an identification text; a data request
//   never an acknowledge; a key, password or set never data.
// - Nothing is taken against a send that cannot have given it: one that went
//   out at or after the answer was heard, one whose window had ended, another
//   device's for an addressed answer, one that owes no answer of its kind.
//   Every lone character keeps the time it was heard, whichever way it
//   settles a send (taken as it is read, counted during a request and
//   settled when that ends, or handed on), for it may be handed on (below).
//   Each answer settles one send, once.
// - An addressed answer (a text, or a lone character on a line of one device)
//   settles the oldest send of its device that it can answer, owed or held
//   settled by a lone character (below): the device answers in order, but
//   whether a held send's lone character was its own or another's nothing
//   tells, nor, for the oldest owed send with a refusal counted against it
//   (below) that no other owed send could take, whether that refusal was its
//   answer. Of the oldest owed send that can give it, the held ones that
//   went out before it and, in that case, the next owed one, the answer is
//   the one's whose giving it leaves owed the sends that cover the most: no
//   counted refusal left to no owed send, then the windows that end last
//   left open (a held send that gave it hands its lone character on, and
//   the owed send that takes that leaves instead; an identification covers
//   no lone answer; a held send whose character no owed send can take,
//   which goes on along the held sends, last), then the oldest. A held send
//   gives way to the command on the line of its device, which may take the
//   answer as its own. That device's older sends are then in or lost for
//   texts, and only a lone verdict (own protocol, on a bus or RS-232) can
//   still be theirs. A send lost so gave no lone answer either: a refusal
//   counted against it (below) is counted again.
// - A lone character on a bus (06h, 15h, 18h: no address) settles the send,
//   of any device whose lone answers carry no address, whose window ends
//   first (or, of the sends it and a send held settled by a lone character
//   can have given, the one whose giving it leaves the most covered: above).
//   Heard during a data request, a refusal or cancel is only counted against
//   such a send; each owed send is counted against one refusal, once. A send
//   that gave a text (or another lone answer) gave no refusal: the refusal
//   counted against it is counted again against another, and one none is
//   left for is the request's (uncovered), as is one no owed send can have
//   given when it came. When the request ends with its own answer to its
//   only send, every send counted against it is settled, by the refusal
//   counted against it; ended refused, unanswered or broken off, the
//   refusals heard settle as many of those and of its own sends, the ones
//   whose window ends first, each by a refusal heard after it went out (a
//   refusal that stands, the first send, by the one heard first after it,
//   counted against an owed send or not, so the later ones are left for the
//   later sends; a refusal counted against a send whose window has ended
//   since was that send's,
//   wherever that send stood among the owed, and settles nothing more). Its
//   own answer taken after a time-out is its first send's and its later
//   sends owe theirs; each refusal heard may then have been the instrument's
//   to an earlier send of its own as well as an owed send's, and they settle
//   as many of its later sends and of the sends counted against them, those
//   whose window ends first (a later send by a refusal heard after the send
//   before it went out: a refusal to a send puts the answer taken one send
//   further on). One that no owed send was left to cover settles none of
//   them while an owed identification send can have given it: an
//   identification owes only its text, but an instrument may refuse it with
//   a lone character, and in doubt the windows stay guarded.
// - A send settled by a lone character (no address: it may have been
//   another's) may still give its answer within its window. An answer it
//   can give may be its own, weighed against the owed sends' (above); an
//   answer that no owed send can
//   have given and that would be dropped (another command's, or heard on an
//   idle line) is such a send's too: the oldest of its device for an
//   addressed one, else the one whose window ends first. That send
//   gave it, so the lone character that settled it was another's: it is
//   taken again against an owed send that can have given it (one that was
//   out when the character was heard, the one whose window ends first);
//   when none can, a send settled by a character heard after it takes it
//   if that character can be taken again so in turn (each send given one
//   heard after it went out, one send fewer owed); else it was the
//   command's then on the line.
// - A text of a device that no owed or settled send takes, heard while a data
//   send of that device is owed only a lone answer, shows its texts were
//   counted one short (a probe took an older text as its own): it settles the
//   oldest such send.
// - A text of a device that no send takes came after the window of the send
//   that gave it: the device answers later than its windows. Of the owed
//   sends whose window ended (the last MaxLapsed kept), the latest of
//   that device that can have given it shows how late at least (heard minus
//   sent, up to MaxShownLateMs); that one and the device's older ones are
//   then in or lost. From then until its link starts again, every
//   identification send of the device, owed now or later, is owed for its
//   window and that lateness more: an identification text is all alike, and
//   one later than its
//   send's window would be taken by the device's next identification as its
//   own (the probe's proof that the link is in step), and the device's data
//   answers behind it by its next requests.
// - The line is out of owed sends when none is left; what is not owed is the
//   command on the line's own.
// tests/engine/OwedSendsPropertyTest.cpp drives this class alone with
// generated lines and checks these at every call.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"

class OwedSends {
public:
    // An answer read from the line, as the link that read it saw it.
    struct Heard {
        int device = 0;             // the device it names (tagged) or the link's own
        std::string answer;         // the answer's data, or one character
        bool tagged = true;         // it names its device (not a lone character on a bus)
        bool identification = false;   // an identification text
        // A data text of the kind the request on the line asks for: that
        // request's, never a send's that asks for no data.
        bool dataOfTheLine = false;
        // Of the device whose command is on the line, which may take it as its
        // own: a send held settled by a lone character gives way to that
        // command (its link took every send of its own as answered).
        bool lineMayTake = false;
        // The device's lone answers carry no address and may come after its
        // later addressed ones (the own protocol).
        bool loneMayCome = false;
        // Heard then: a send that went out at or after it cannot have given it.
        int64_t heardAt = INT64_MAX;
    };

    // A lone acknowledge, refusal or cancel: no text, whatever its length (a
    // setting of one digit is a text).
    static bool IsLone(const std::string& answer) {
        return answer.size() == 1 && (answer[0] == AnswerCode::Acknowledged || answer[0] == AnswerCode::Refused ||
                                      answer[0] == AnswerCode::Cancelled);
    }

    // The sends of a command of this type that went out at these times got no
    // answer: each is owed until `until`. `loneWithoutAddress`: the device's
    // lone answers carry no address (the own protocol on a bus); a lone
    // character without one is then never the answer of a send of a device
    // whose lone answers carry it.
    void Owe(int device, int type, bool identification, const std::vector<int64_t>& sentAt, int64_t until,
             bool loneWithoutAddress = true);
    // Takes the answer against the send it settles (an addressed one also
    // against an older send held settled by a lone character, which hands
    // that character on); false when no owed send can be its sender (it is
    // then the command on the line's).
    bool Take(const Heard& heard, int64_t now);
    // An identification text the identification on the line took, which a
    // lapsed identification send of the device may have given: the older
    // send gives nothing more (the device answers in order), and the taker's
    // own text may still come, so its sends are owed again until `until`.
    void OweOwnTextAgain(int device, int type, const std::vector<int64_t>& sentAt, int64_t until,
                         bool loneWithoutAddress);
    // An answer no owed send can have given, about to be dropped: when a send
    // settled by a lone character can have given it, that send did, and the
    // lone character is taken again against the owed sends. A text none of
    // them can have given settles its device's oldest data send owed only a
    // lone answer. False when no send can have given it.
    bool TakeSettled(const Heard& heard, int64_t now);
    // A late answer no command on the line waits for: taken against an owed
    // send (Take), else against a settled one (TakeSettled).
    bool TakeLate(const Heard& heard, int64_t now) { return Take(heard, now) || TakeSettled(heard, now); }
    // A lone refusal or cancel heard during `counter`'s data request, kept
    // with the time it was heard. False when no owed send can have given it
    // (it is then the request's own). Otherwise it is counted against an
    // owed send that can have given it and is not counted yet (the one whose
    // window ends first), or uncovered when none is left. When the send it
    // is counted against is taken by another answer, it is counted again so
    // (against a send that was out when it was heard).
    bool Count(int counter, const Heard& heard, int64_t now);
    // How many of the refusals heard during `counter`'s request no owed send
    // is left to cover: one of them at least is the request's own.
    int Uncovered(int counter) const;
    // `counter`'s command ended with its own answer to its only send: the
    // sends counted against the refusals heard during it are settled, each by
    // the refusal counted against it (how many is returned).
    int SettleCounted(int counter);
    // `counter`'s data request ended without its own answer (unanswered,
    // refused, broken off, a binary block's read over), its sends (sent at
    // these times) owed: the lone answers heard during it settle as many
    // of those sends and of the sends counted against them, its first
    // `ownFirst` sends first (a refusal that stands answered its first
    // send), then the ones whose window ends first: the sends left owed cover
    // the windows open longest. Each is settled by a character heard after it
    // went out, one each.
    void SettleHeard(int counter, const std::vector<int64_t>& ownSentAt, size_t ownFirst);
    // `counter`'s data request took its own answer after a time-out, as its
    // first send's, its later sends (of those sent at these times) owed: the
    // lone answers heard during it settle as many of those and of the sends
    // counted against them (SettleHeard), but for each refusal no owed send
    // was left to cover that an owed identification send can have given (an
    // instrument may refuse an identification with a lone character).
    void SettleAnswered(int counter, const std::vector<int64_t>& ownSentAt, int64_t now);
    // The device answered with its address: its sends are in or lost for
    // texts (all of them, or those older than the send just settled).
    void AnsweredInOrder(int device, bool loneMayCome);
    // The line's input is read at `at`: what is read then may have come as
    // early as the read before (a late tick), and is judged against the
    // windows open at that time.
    void Looked(int64_t at);
    // The device's link starts again (or speaks another protocol): nothing
    // it sent is owed.
    void Forget(int device);
    void Clear() {
        sends_.clear();
        settledLone_.clear();
        uncovered_.clear();
        ownLone_.clear();
        identified_.clear();
        lapsed_.clear();
        shownLate_.clear();
        lookedAt_ = lookedBefore_ = 0;
    }

    bool OwesIdentification(int device, int64_t now);
    // The identification text that settled the device's identification send
    // that went out at `sentAt` (a late answer, taken against that owed
    // send) and when it was heard, handed over once; false when none did.
    bool TakeIdentified(int device, int64_t sentAt, std::string& text, int64_t& heardAt);
    // Some send owes an answer a lone character can be (held settled by a
    // lone character too: its own may still come).
    bool OwesLone(int64_t now);
    // Of the sends owing a lone answer: whether one went out at `since` or
    // later, or (otherwise) whether any did before.
    enum class LoneOwed { None, Before, Since };
    LoneOwed LoneOwedSince(int64_t since, int64_t now);
    // How many of the device's sends from `sentAt` on are owed (without
    // `identifications`: its identification sends left out).
    int OwedFrom(int device, int64_t sentAt, int64_t now, bool identifications = true);
    // How many of the device's sends from `sentAt` on were settled by a lone
    // character and are held apart: one without an address, which another
    // device may have given, so that their own answer may still come.
    int SettledByLoneFrom(int device, int64_t sentAt, int64_t now);
    // No send owes an answer, nor is held settled by a lone character.
    bool Empty() const { return sends_.empty() && settledLone_.empty(); }
    // Whether an identification text of the device heard at `heardAt`, taken
    // as the answer of its identification send that went out at `sentAt`,
    // may have been an older identification send's: one whose window ended
    // without its text, sent no longer than MaxShownLateMs before it was
    // heard (identification texts are all alike). Such a text shows nothing
    // of the device's older sends: they stay owed for their windows (their
    // texts are theirs, not a later request's), as do the lapsed sends.
    bool MayBeOlderIdentification(int device, int64_t sentAt, int64_t heardAt) const;
    // How much later than its windows the device has shown its answers come
    // (0: never seen so).
    int64_t ShownLate(int device) const;
    // The most it counts: a device is held at most this long past an
    // identification's window while that identification owes its text.
    static constexpr int64_t MaxShownLateMs = 60000;
    // When the window of the send owed last ends (0 when none is).
    int64_t LastWindowEnd() const { return sends_.empty() ? 0 : sends_.back().until; }

private:
    // A lone character heard during a request, and when it was heard: only a
    // send that was out then can have given it.
    struct Lone {
        int counter = 0;      // the device whose request heard it
        char answer = 0;
        int64_t heardAt = 0;
        // The request's own (no owed send could have given it, or none was
        // left to cover it), not one counted against another's send.
        bool own = false;
    };
    struct Send {
        int device = 0;
        int type = 0;                  // its command's template type
        bool identification = false;   // answered by an identification text alone
        int64_t until = 0;             // owed until then (ms)
        // Its device has answered with its address since: only an answer
        // that carries none can still be this send's.
        bool loneOnly = false;
        int64_t sentAt = 0;
        int countedBy = 0;             // the device whose request counted a refusal against it (0 none)
        char counted = 0;              // the refusal or cancel counted against it, or that settled it
        int64_t countedAt = 0;         // when that character was heard
        bool loneWithoutAddress = true;  // its device's lone answers carry no address
        int64_t owedFor = 0;           // its window as first owed, from its send (ms)
        // Held settled by a character of its own request's that no other
        // owed send could have given: no other device's may be its.
        bool ownChar = false;
        // Held settled: a refusal heard during this device's request that it
        // may have given (HeldMayHaveGiven), until that request ends (0 none).
        int claimedBy = 0;
        // Owed again after an identification text it took may have been an
        // older send's: once its window is over it owes nothing, and lapses
        // not (the text was its own, or its own is lost).
        bool again = false;
    };
    static bool CanAnswer(const Send& send, const std::string& answer, bool identificationText);
    // Whether the send can have given the answer as heard: its device's (for
    // an addressed one), out before it was heard, of its kind.
    static bool CanGive(const Send& send, const Heard& heard);
    static bool OwesLoneAnswer(const Send& send);
    // Whether a lone character without an address can be the send's answer.
    static bool TakesLone(const Send& send, char c);
    void Expire(int64_t now);
    // The owed send the answer settles (sends_.size() when none).
    size_t Chosen(const Heard& heard, int64_t now);
    // Take; `orHeld`: a send held settled by a lone character may have given
    // it (not for a lone character handed on).
    bool Take(const Heard& heard, int64_t now, bool orHeld);
    // The send of an addressed answer's device that gave it (see the
    // invariant above): the oldest owed one that can, or one held settled by
    // a lone character that went out before it, or, when the oldest has a
    // refusal counted against it that no other owed send could take, a
    // newer owed one; of those, the one whose giving it leaves owed the sends
    // that cover the most.
    struct Sender {
        bool held = false;
        size_t index = 0;   // in sends_ (sends_.size(): none) or settledLone_
        int64_t sentAt = 0;
    };
    Sender SenderOf(const Heard& heard) const;
    // The owed send has a refusal counted against it that no other owed send
    // could take.
    bool Stranded(size_t owed) const;
    // ...among these sends (sends.size() when none).
    static size_t ChooseAmong(const std::deque<Send>& sends, const Heard& heard);
    // ...its owed sends before index `upTo` and its settled ones, those sent before `sentBefore`.
    void AnsweredInOrder(int device, bool loneMayCome, size_t upTo, int64_t sentBefore);
    // The send held settled by a lone character at `chosen` gave the answer:
    // the lone character that settled it is handed on.
    bool GaveSettled(size_t chosen, const Heard& heard, int64_t now);
    // A text of the device that no owed send takes, settled or not: it
    // settles the device's oldest data send owed only a lone answer.
    bool TakeOutOfStep(const Heard& heard);
    // Counts the refusal against the owed send not counted yet, out when it
    // was heard, whose window ends first, or leaves it uncovered.
    void CountAgainstFirst(const Lone& lone);
    // The refusal counted against the send is counted again (the send gave
    // another answer, or is no longer owed for another reason than its
    // window).
    void CountAgain(const Send& send);
    // A send held settled by a lone character may have given this one (of
    // any device, the request's own too: its device answers in order, and
    // that send's answer comes before the request's): out when it was heard,
    // its lone answers without an address, owing such an answer, the
    // character that settled it not one its own request proved its own, and
    // not claimed yet by another refusal the same request heard (each gives
    // one answer). It is claimed for the request until the request ends.
    Send* HeldFor(const Lone& lone);
    bool HeldMayHaveGiven(const Lone& lone);
    // A lone character handed on (its send gave another answer): taken
    // against an owed send that was out when it was heard, else against a
    // send settled by a character heard after it whose own character can be
    // handed on so in turn. `seen`: the settled sends already on the chain.
    bool HandOn(const Heard& lone, int64_t now, std::vector<std::pair<int, int64_t>>& seen);
    void DropTallies(int counter);
    // SettleHeard; `answered`: the request's own answer was taken as its
    // first send's (SettleAnswered).
    void Settle(int counter, const std::vector<int64_t>& ownSentAt, size_t ownFirst, bool answered);
    // The send is settled by the lone character `by`, heard at `heardAt`: it
    // is kept apart while its window lasts, as it may yet give its own answer.
    void SettledByLone(Send send, char by, int64_t heardAt, bool own = false);

    std::deque<Send> sends_;
    // The sends settled by a lone character, oldest first (`counted` is that
    // character and `countedAt` when it was heard, `countedBy` unused).
    std::deque<Send> settledLone_;
    // The refusals heard during a request that no owed send is left to
    // cover, and those no owed send could have given when they came (the
    // request's own). One counted against a send goes with that send when its
    // window ends: it was that send's.
    std::vector<Lone> uncovered_, ownLone_;
    // The identification texts owed identification sends took, the latest of
    // each device (its link asks for the one its awaited send took).
    struct Identified {
        int device = 0;
        int64_t sentAt = 0;
        std::string text;
        int64_t heardAt = 0;
    };
    std::vector<Identified> identified_;
    // The owed sends whose window ended, by the time they went out (at most
    // MaxLapsed, the latest), and how late each device has shown it answers
    // past them.
    std::deque<Send> lapsed_;
    static constexpr size_t MaxLapsed = 64;
    std::vector<std::pair<int, int64_t>> shownLate_;
    // A text of the device that no send took: see the invariant above.
    void Unplaced(const Heard& heard, int64_t now);
    // The send's window with the lateness its device has shown (an
    // identification send's).
    void Stretch(Send& send) const;
    // When the input was read last, and the time of the read before.
    int64_t lookedAt_ = 0, lookedBefore_ = 0;
};
