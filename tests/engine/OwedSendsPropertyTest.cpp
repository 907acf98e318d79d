// The owed sends alone, driven by generated lines whose every answer's true
// sender is known: two to four devices on a bus (or one on RS-232) take turns
// on the line; each send's instrument answers in time, late or not at all,
// with a text or a lone character, in order but for a lone verdict that may
// come after later answers (an instrument that answers in registers frames
// its lone answers with its address). Besides, stray characters and stray
// texts that no send gave, a second answer to one send, requests broken off,
// binary blocks read for a fixed time, a link started again (during a request
// too), and ticks that come late. A small link makes the calls a link makes
// (the sends it owes, what it reads and when, what it counts during a data
// request and how the request ends) and before and after every call the test
// looks at which sends the class owes (OwedFrom) and which it holds settled
// by a lone character (SettledByLoneFrom), and judges them by what truly
// happened:
// - every send the class settled (no longer owed, but for its window ending,
//   its link starting again or an answer of its device that showed it lost)
//   truly gave an answer heard, or cannot be told from one that did: the
//   answer, as the link read it, is one the send's instrument could have
//   given (a lone character or a text of its kind), the send went out before
//   it was read and its window was open when it may have come, of its own
//   device when it carries an address, and no answer of its device taken as
//   a later send's came before a text (the instrument answers in order);
//   one answer each;
// - an answer taken went to the send that truly gave it or to one it cannot
//   be told from, an owed send or one held settled by a lone character
//   (whose character then settles an owed send); one with an address shows
//   only its own device's older sends lost;
// - no send stays owed once its answer was taken: every answer with an
//   address the class took, and every answer given it whose true sender is
//   still owed and could have given it as read, is accounted to a send that
//   gave it or cannot be told from its sender and no longer owes it, one
//   each (or to the request that waited when it was read, as its own);
// - a send shown lost by a later answer of its device gets no answer after
//   it (the instrument answers in order: only a lone verdict may come later,
//   and such a send stays owed it); an identification text an older
//   identification send gave past its window, taken by a newer
//   identification, shows none of the device's sends lost that went out
//   after the one that gave it (identification texts are all alike: their
//   answers, still to come, would be left to the device's next requests);
// - an answer truly given by an owed send is taken (or counted, during a data
//   request), unless the send is an identification and the answer a lone
//   character (an identification owes only its text); for a text, and for
//   an answer truly given by a send held settled by a lone character (which
//   the settled sends take), only while the line is not confused (below),
//   no answer of its device came out of the instrument's order (a late
//   verdict of a later send) and, for the settled send, no owed send took
//   another send's answer of its device since it was settled;
// - a send settled by a lone character is held apart (SettledByLoneFrom)
//   while its window lasts and its own answer may still come, and no send
//   that was not settled so is;
// - while the line is not confused (every answer so far some send's one and
//   only, within its window, in its instrument's order, no identification
//   refused by a lone character, every answer of a request taken by it:
//   see `confused_`), and no request waits: the owed sends and those held
//   settled by another lone character cover every refusal and cancel still
//   to come within its sender's window, one each (a send out before it
//   comes that owes it until then), and an owed or held send holds the keys
//   until each acknowledge still to come has come. A line stays confused
//   only until nothing is left that the answer may have shifted (the class
//   owes and holds nothing and no open window's answer is still to come): it
//   is judged in full from there on;
// - on every line, confused or not, a refusal stored as a data request's
//   verdict is its own, unless one it heard was given by no send the class
//   could place it against (a stray, a second answer, one past its
//   sender's window, an identification's, one whose sender took another
//   answer, was shown lost or was settled at the end of its own request),
//   an answer no rule places came while it waited, or a send took another
//   answer of its device since it went out (its answers may be shifted);
// - a send is owed at least for its window as the link gave it, and no
//   longer (what is read may have come after the read before); an
//   identification send no longer than that and as much more as its device
//   truly answered late past a window, by a text nothing took (as late as
//   its true sender went out before it was read; as much as a lateness
//   counts at most for a text no send the class still tracked gave): the
//   class's own figure is not restated; whether an identification or a lone
//   answer is owed agrees with the sends owed and held (a send held settled
//   by a lone character owes one: its own may still come).
// The lines come from fixed seeds; a failure gives the seed and the calls
// made, in order, with what they returned and which sends they settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/OwedSends.h"

namespace {

constexpr char kAck = AnswerCode::Acknowledged;
constexpr char kRefused = AnswerCode::Refused;
constexpr char kCancelled = AnswerCode::Cancelled;

struct Rng {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
};

// The commands of the model as the line knows them; a binary block is read
// for a fixed time, sent once.
enum class Kind { Reading, Get, Info, Identification, Key, Special, Binary };
constexpr Kind kKinds[] = {Kind::Reading, Kind::Get, Kind::Info, Kind::Identification, Kind::Key, Kind::Special, Kind::Binary};

int TypeOf(Kind k) {
    switch (k) {
        case Kind::Reading: return TemplateType::Measurement;
        case Kind::Get: return TemplateType::GetSetting;
        case Kind::Info: return TemplateType::DeviceInfo;
        case Kind::Identification: return TemplateType::Identification;
        case Kind::Key: return TemplateType::Key;
        case Kind::Special: return TemplateType::Special;
        case Kind::Binary: return TemplateType::LogPage;
    }
    return 0;
}
bool AsksForData(Kind k) { return k != Kind::Key && k != Kind::Special; }
const char* NameOf(Kind k) {
    switch (k) {
        case Kind::Reading: return "reading";
        case Kind::Get: return "get";
        case Kind::Info: return "info";
        case Kind::Identification: return "identification";
        case Kind::Key: return "key";
        case Kind::Special: return "special";
        case Kind::Binary: return "binary";
    }
    return "?";
}

// What an answer looks like on the line: a lone character, a text, or a text
// that names a model (an identification's, or a device information's).
enum class Looks { Lone, Text, ModelText };

// What an instrument may give a send of the kind: the protocol as the
// generator plays it. A data request is never acknowledged, a key never
// answered with a text; an identification may be refused or cancelled; a
// special command's answer may be any (its text may name the model).
bool Gives(Kind k, bool identification, Looks looks, char lone) {
    if (identification) return looks == Looks::ModelText || (looks == Looks::Lone && lone != kAck);
    switch (k) {
        case Kind::Reading:
        case Kind::Get:
        case Kind::Binary: return looks == Looks::Text || (looks == Looks::Lone && lone != kAck);
        case Kind::Info: return looks != Looks::Lone || lone != kAck;
        case Kind::Key: return looks == Looks::Lone;
        case Kind::Special: return true;
        case Kind::Identification: break;
    }
    return false;
}

// An answer on the line, with the send that truly gave it.
struct Answer {
    int origin = -1;        // the send (-1: nobody's, a stray)
    int instrument = 0;     // the device whose instrument gave it (a stray text's address; 0 none)
    Looks looks = Looks::Lone;
    char lone = 0;
    bool second = false;    // a second answer to its send
    int64_t arrives = 0;
    // As the link read it.
    bool read = false, delivered = false, tagged = false, dataOfTheLine = false;
    int device = 0;
    int64_t readAt = 0, readBefore = 0;
    int request = -1;       // the request during whose wait it was counted
    int waiting = -1;       // the request that waited when it was read
    int ownOf = -1;         // the request that took it as its own
    int64_t order = -1;     // its place among the answers given to the owed sends
    int takenAgainst = -1;  // the owed send Take settled with it
    bool taken = false;     // the owed sends took it (Take, TakeSettled)
    bool unplaced = false;  // when given to the owed sends, no send the line tracks can have given it
    int justifies = -1;     // the settled send it is matched to
    int absorbedBy = -1;    // the send it is accounted to (one answer a send; -2 - r: request r's own)
    // Counted during a request, its true sender could be placed: see Placeable.
    bool placeable = false;
};

enum class State { NotYet, Owed, Expired, Forgotten, Lost, Settled };
const char* const kStateNames[] = {"not owed yet", "owed", "past its window", "forgotten", "shown lost", "settled"};
// How a settled send was settled: by a text (or a lone character with its
// address), by a lone character without one (held apart while its window
// lasts), or either (a text nothing else took, or a lone character handed on).
enum class How { Text, Lone, Either };

struct SendRec {
    int device = 0;
    Kind kind = Kind::Reading;
    bool identification = false;
    int request = 0;
    int64_t sentAt = 0;
    // Owed until then; a send never owed (its request took its answer) has
    // its window open all along.
    int64_t until = INT64_MAX;
    bool wasOwed = false;
    std::vector<int> answers;   // what its instrument truly gave it
    State state = State::NotYet;
    How how = How::Text;
    bool gaveSince = false;     // took an answer of its own since settled by a lone character
    bool shownLost = false;     // held so, and then shown lost by a later answer of its device
    bool forgotten = false;     // settled, and then its link started again
    // Settled by a text no send was owed and that the device's texts were
    // counted one short for: it may have given it whatever came before.
    bool outOfStep = false;
    int64_t leftAt = 0;
    int matched = -1;           // the answer that justifies its settling
    int absorbs = -1;           // the answer accounted to it
    // Its window as the link gave it, from its send: the least the class
    // owes it (an identification send of a device seen answering late may
    // be owed longer: Latest).
    int64_t owedFor = 0;
    // Settled by a lone character its own request heard (that request's
    // refusal may have stood on it).
    bool byItsRequest = false;
};

struct Request {
    int device = 0;
    Kind kind = Kind::Reading;
    bool probe = false;
    std::vector<int> sends;
    int absorbs = -1;   // an answer read while it waited, accounted to it as its own
    // It ended without its answer and without settling anything by the lone
    // answers it heard (broken off, a binary block's read over, its link
    // started again): its sends stay owed, in doubt, for the answers of
    // their own it heard.
    bool keptItsOwn = false;
};

struct Device {
    int maxAttempt = 3;
    bool once = false;
    bool loneMayCome = true;
    int silence = 30;            // percent of sends left unanswered
    int inTime = 35;             // percent of answers within their send's time-out
    int repeats = 6;             // percent of sends answered twice (not on a clean line)
    bool tardy = false;          // a late answer comes in the last third of its send's window
    int timeoutScale = 100;      // percent
    int64_t lastArrival = 0;     // its instrument answers in order
    // How much longer than its windows the class may keep the device's
    // identification sends owed: how late past a window the device truly
    // answered, by a text that nothing took (as late as its true sender went
    // out before it was read); for a text no send the class still tracked
    // gave (a stray, a second answer, one whose sender took another answer
    // or was shown lost), as much as a lateness counts at most.
    int64_t lateCeiling = 0;
    int64_t forgotAt = -1;       // when its link last started again
    // When an owed send last took an answer of the device that another of
    // its sends gave (alike: the device's answers may be shifted since).
    int64_t shiftedAt = -1;
};

enum class Call { Take, TakeSettled, Count, SettleCounted, SettleHeard, SettleAnswered, AnsweredInOrder, Forget, Owe };
constexpr int kCalls = 9;
const char* const kCallNames[] = {"Take", "TakeSettled", "Count", "SettleCounted", "SettleHeard", "SettleAnswered",
                                  "AnsweredInOrder", "Forget", "Owe"};

// What the lines reach: how often each call was made, returned true and
// settled a send, and how often the generator made what confuses the line.
struct Tally {
    int64_t made[kCalls] = {}, settled[kCalls] = {}, returnedTrue[kCalls] = {};
    int64_t strayLone = 0, strayTexts = 0, secondAnswers = 0, brokenOff = 0, binary = 0, forgetOther = 0,
            forgetOwn = 0, handOns = 0, settledByLone = 0, settledByLoneAsked = 0, settledByLoneSeen = 0, cleanLines = 0,
            loneHeldChecks = 0, confusedLines = 0, cleared = 0, judgedAfterConfusion = 0, heldBeforeOwed = 0,
            lateIdentifications = 0, stands = 0, standsConfused = 0, standsOwn = 0, standsExcused = 0;
    void Add(const Tally& o) {
        for (int i = 0; i < kCalls; ++i) {
            made[i] += o.made[i];
            settled[i] += o.settled[i];
            returnedTrue[i] += o.returnedTrue[i];
        }
        strayLone += o.strayLone;
        strayTexts += o.strayTexts;
        secondAnswers += o.secondAnswers;
        brokenOff += o.brokenOff;
        binary += o.binary;
        forgetOther += o.forgetOther;
        forgetOwn += o.forgetOwn;
        handOns += o.handOns;
        settledByLone += o.settledByLone;
        settledByLoneAsked += o.settledByLoneAsked;
        settledByLoneSeen += o.settledByLoneSeen;
        cleanLines += o.cleanLines;
        loneHeldChecks += o.loneHeldChecks;
        confusedLines += o.confusedLines;
        cleared += o.cleared;
        judgedAfterConfusion += o.judgedAfterConfusion;
        heldBeforeOwed += o.heldBeforeOwed;
        lateIdentifications += o.lateIdentifications;
        stands += o.stands;
        standsConfused += o.standsConfused;
        standsOwn += o.standsOwn;
        standsExcused += o.standsExcused;
    }
};

class Line {
public:
    Line(uint64_t seed, bool trace) : rng_{seed}, trace_(trace) {}

    // Runs the line; false on the first broken rule (failure() says which).
    bool Run() {
        rs232_ = rng_.Chance(15);
        // A clean line: every answer is its send's one and only, within its
        // window, no identification refused, nothing stray, no link started
        // again.
        clean_ = rng_.Chance(40);
        tally_.cleanLines += clean_ ? 1 : 0;
        const int devices = rs232_ ? 1 : rng_.Between(2, 4);
        devices_.assign(static_cast<size_t>(devices) + 1, Device{});
        // The judge keeps references into the sends across calls that add
        // one (a send owed again): a line has a few hundred at most.
        sends_.reserve(4096);
        for (int d = 1; d <= devices; ++d) {
            Device& dev = devices_[static_cast<size_t>(d)];
            dev.maxAttempt = rng_.Between(1, 4);
            dev.once = rng_.Chance(15);
            dev.loneMayCome = rng_.Chance(75);
            // Now and then an instrument that answers nearly everything, late.
            const bool late = rng_.Chance(30);
            dev.silence = late ? rng_.Between(0, 10) : rng_.Between(0, 40);
            dev.inTime = late ? rng_.Between(0, 5) : rng_.Between(5, 40);
            // Now and then an instrument that often answers a send twice.
            dev.repeats = rng_.Chance(35) ? rng_.Between(30, 70) : 6;
            // Now and then an instrument whose late answers come late in their window.
            dev.tardy = rng_.Chance(30);
            dev.timeoutScale = rng_.Chance(50) ? 100 : rng_.Between(50, 250);
        }
        now_ = rng_.Between(1000, 5000);
        const int requests = rng_.Between(6, 20);
        for (int r = 0; r < requests && ok_; ++r) {
            Idle(rng_.Chance(30) ? 0 : rng_.Between(20, rng_.Chance(20) ? 9000 : 2500));
            if (!ok_) break;
            if (!clean_ && rng_.Chance(3)) {
                Forget(rng_.Between(1, devices));
                continue;
            }
            if (!clean_ && rng_.Chance(25)) Stray(now_ + rng_.Between(0, 4000));
            OnTheLine();
        }
        if (ok_) Idle(rng_.Between(0, 12000));
        tally_.confusedLines += confused_ || clearedAt_ >= 0 ? 1 : 0;
        return ok_;
    }

    const std::string& failure() const { return failure_; }
    const std::vector<std::string>& log() const { return log_; }
    // The calls the link made (reads included).
    int64_t calls() const { return calls_; }
    const Tally& tally() const { return tally_; }

private:
    OwedSends owed_;
    Rng rng_;
    bool trace_;
    bool rs232_ = false;
    bool clean_ = false;
    // An answer no send can be told to have given came: a stray, a second
    // answer, one past its send's window, an identification's lone answer
    // (it owes only its text), one read as what its send cannot give (a
    // special command's text read as data), an answer of a link started
    // again, one that came before an older send's answer (alike, the two
    // cannot be told apart); or an answer went to a send that did not give
    // it in a way no rule can see through: a request took another send's
    // answer for its own, or an owed send took the answer of a request still
    // waiting (the device answers in order, and the older send's answer may
    // still come). From then on a device's answers may be shifted onto other
    // sends, and only what holds whatever the shift is judged, until nothing
    // is left that the shift may reach (ClearedWhenQuiet).
    bool confused_ = false;
    // When the line was last judged in full again after it was confused.
    int64_t clearedAt_ = -1;
    // A request waits for its answer: its sends are not owed yet, and what
    // an owed send took may have been its own.
    bool waiting_ = false;
    bool ok_ = true;
    std::string failure_;
    std::vector<std::string> log_;
    std::string looks_;   // the reads since the last call written down
    int64_t calls_ = 0;
    Tally tally_;
    std::vector<Device> devices_;
    std::vector<SendRec> sends_;
    std::vector<Answer> answers_;
    std::vector<Request> requests_;
    std::vector<int> onTheWay_;       // answers not read yet
    std::vector<int> pool_;           // answers given to the owed sends
    int64_t now_ = 0, lastRead_ = 0, prevRead_ = 0;
    int64_t delivered_ = 0;           // answers given to the owed sends so far
    int waitingRequest_ = -1;         // the request waiting for its answer, -1 none

    Device& Dev(int d) { return devices_[static_cast<size_t>(d)]; }
    const Device& Dev(int d) const { return devices_[static_cast<size_t>(d)]; }
    SendRec& S(int s) { return sends_[static_cast<size_t>(s)]; }
    const SendRec& S(int s) const { return sends_[static_cast<size_t>(s)]; }
    Answer& A(int a) { return answers_[static_cast<size_t>(a)]; }
    const Answer& A(int a) const { return answers_[static_cast<size_t>(a)]; }
    int Devices() const { return static_cast<int>(devices_.size()) - 1; }

    int TimeoutOf(int d, Kind k) const {
        const int base = k == Kind::Reading ? 1000 : 2000;
        return base * Dev(d).timeoutScale / 100;
    }
    int64_t WindowOf(int d, Kind k) const {
        return static_cast<int64_t>(std::max(1, Dev(d).maxAttempt)) *
               std::max(TimeoutOf(d, k), TimeoutOf(d, Kind::Identification));
    }

    void Fail(const std::string& what) {
        if (!ok_) return;
        ok_ = false;
        std::ostringstream out;
        out << "at " << now_ << " ms: " << what;
        failure_ = out.str();
    }
    void Note(const std::string& line) {
        if (!trace_) return;
        if (!looks_.empty()) {
            log_.push_back("Looked at " + looks_);
            looks_.clear();
        }
        log_.push_back(line);
    }
    std::string Describe(int s) const {
        const SendRec& x = S(s);
        std::ostringstream out;
        out << "send #" << s << " (device " << x.device << ", " << NameOf(x.kind) << (x.identification ? ", identification" : "")
            << ", sent " << x.sentAt << ", owed until " << x.until << ")";
        return out.str();
    }
    std::string Show(int a) const {
        const Answer& x = A(a);
        std::ostringstream out;
        out << "answer #" << a << " (";
        if (x.looks == Looks::Lone) out << "lone " << std::hex << static_cast<int>(x.lone) << std::dec << "h";
        else out << (x.looks == Looks::ModelText ? "model text" : "text");
        out << (x.tagged ? " of device " + std::to_string(x.device) : std::string(" without address")) << ", read at "
            << x.readAt << ", its sender " << (x.origin >= 0 ? Describe(x.origin) : std::string("none"))
            << (x.second ? ", a second answer" : "") << ")";
        return out.str();
    }

    // ---- The instruments ----

    void Stray(int64_t at) {
        Answer a;
        a.arrives = at;
        if (rng_.Chance(35)) {
            // A text no send asked for, with the address of a device on the line.
            a.instrument = rng_.Between(1, Devices());
            a.looks = rng_.Chance(30) ? Looks::ModelText : Looks::Text;
            ++tally_.strayTexts;
        } else {
            a.lone = rng_.Chance(40) ? kRefused : rng_.Chance(50) ? kCancelled : kAck;
            ++tally_.strayLone;
        }
        answers_.push_back(a);
        onTheWay_.push_back(static_cast<int>(answers_.size()) - 1);
    }

    // One answer the send's instrument may give it.
    void Pick(const SendRec& x, Answer& a) {
        const int pick = rng_.Below(100);
        if (x.identification) {
            if (clean_ || pick < 85) a.looks = Looks::ModelText;
            else a.lone = pick < 95 ? kRefused : kCancelled;
            return;
        }
        switch (x.kind) {
            case Kind::Info:
                if (pick < 20) {
                    a.looks = Looks::ModelText;
                    return;
                }
                [[fallthrough]];
            case Kind::Reading:
            case Kind::Get:
            case Kind::Binary:
                if (pick < 50) a.looks = Looks::Text;
                else a.lone = pick < 80 ? kRefused : kCancelled;
                return;
            case Kind::Key: a.lone = pick < 60 ? kAck : pick < 85 ? kRefused : kCancelled; return;
            case Kind::Special:
                if (pick < 45) a.looks = pick < 5 ? Looks::ModelText : Looks::Text;
                else a.lone = pick < 80 ? kAck : kRefused;
                return;
            case Kind::Identification: return;
        }
    }

    // The instrument's answer to the send, if any, on its way (and now and
    // then a second one).
    void Answers(int s) {
        SendRec& x = S(s);
        Device& dev = Dev(x.device);
        if (rng_.Chance(dev.silence)) return;
        const int timeout = TimeoutOf(x.device, x.kind);
        // Within its window on a clean line; past it too otherwise.
        const int64_t latest = timeout + WindowOf(x.device, x.kind) + (clean_ ? 0 : 3000);
        const int earliestLate = dev.tardy ? static_cast<int>(latest) - static_cast<int>(WindowOf(x.device, x.kind)) / 3 : timeout;
        int64_t arrives =
            x.sentAt + (rng_.Chance(dev.inTime) ? rng_.Between(5, timeout - 1) : rng_.Between(earliestLate, static_cast<int>(latest)));
        const int count = !clean_ && rng_.Chance(dev.repeats) ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            Answer a;
            a.origin = s;
            a.instrument = x.device;
            a.second = i > 0;
            Pick(x, a);
            if (a.looks == Looks::Lone && a.lone == 0) a.lone = kRefused;
            if (i > 0) {
                arrives += rng_.Between(5, 3000);
                ++tally_.secondAnswers;
            }
            a.arrives = arrives;
            // In order, but a lone verdict may come after the device's later
            // answers (never before its earlier ones).
            a.arrives = std::max(a.arrives, dev.lastArrival + 1);
            const bool loose = a.looks == Looks::Lone && x.kind == Kind::Key && dev.loneMayCome;
            if (!loose) dev.lastArrival = a.arrives;
            x.answers.push_back(static_cast<int>(answers_.size()));
            answers_.push_back(a);
            onTheWay_.push_back(static_cast<int>(answers_.size()) - 1);
        }
    }

    // ---- The program's reads ----

    void Look(int64_t at) {
        if (at == lastRead_) return;
        prevRead_ = lastRead_;
        lastRead_ = at;
        owed_.Looked(at);
        ++calls_;
        if (trace_) looks_ += (looks_.empty() ? "" : ", ") + std::to_string(at);
    }

    // Looks and reads what came: the answers in the order they came.
    std::vector<int> Read(int64_t at) {
        Look(at);
        std::vector<int> in;
        for (int a : onTheWay_)
            if (A(a).arrives <= at) in.push_back(a);
        if (in.empty()) return in;
        std::stable_sort(in.begin(), in.end(), [&](int a, int b) { return A(a).arrives < A(b).arrives; });
        onTheWay_.erase(std::remove_if(onTheWay_.begin(), onTheWay_.end(), [&](int a) { return A(a).arrives <= at; }),
                        onTheWay_.end());
        for (int a : in) {
            Answer& x = A(a);
            x.read = true;
            x.waiting = waitingRequest_;
            x.readAt = at;
            x.readBefore = prevRead_;
            // Texts carry their device's address; a lone character only on
            // a line of one device (RS-232) or from an instrument that
            // answers in registers (its verdicts and refusals are framed).
            x.tagged = rs232_ || x.looks != Looks::Lone || (x.instrument > 0 && !Dev(x.instrument).loneMayCome);
            x.device = rs232_ ? 1 : x.instrument;
        }
        return in;
    }

    OwedSends::Heard HeardOf(int a, int linkDevice) const {
        const Answer& x = A(a);
        OwedSends::Heard heard;
        heard.device = x.tagged ? x.device : linkDevice;
        heard.answer = x.looks == Looks::Lone ? std::string(1, x.lone) : std::string(x.looks == Looks::ModelText ? "ZI6401" : "7.00N");
        heard.tagged = x.tagged;
        heard.identification = x.looks == Looks::ModelText;
        heard.dataOfTheLine = x.dataOfTheLine;
        heard.loneMayCome = Dev(heard.device).loneMayCome;
        return heard;
    }

    // What a link reads outside a request of its own (or that is another
    // device's): taken against the owed sends, else the settled ones.
    void HearLate(int a, int linkDevice) {
        A(a).dataOfTheLine = false;
        const OwedSends::Heard heard = HeardOf(a, linkDevice);
        if (Do(Call::Take, 0, a, [&] { return owed_.Take(heard, now_); })) return;
        if (!Do(Call::TakeSettled, 0, a, [&] { return owed_.TakeSettled(heard, now_); })) NothingTook(a);
    }

    // A text of a device that nothing took: past its true sender's window,
    // the device truly answers that late (from its sender's send to its
    // read); given by no send the class still tracked, it shows the class
    // nothing it can tell from a late answer, and the class may count it as
    // late as a lateness counts at most.
    void NothingTook(int a) {
        const Answer& x = A(a);
        if (!x.tagged || x.looks == Looks::Lone) return;
        const bool past = x.origin >= 0 && !x.second && S(x.origin).state == State::Expired;
        const int64_t late = past ? x.readAt - S(x.origin).sentAt : OwedSends::MaxShownLateMs;
        int64_t& ceiling = Dev(x.device).lateCeiling;
        ceiling = std::min(std::max(ceiling, late), OwedSends::MaxShownLateMs);
    }

    // The latest the class may keep the send owed: its window as the link
    // gave it, an identification send's as much longer as its device truly
    // answered late.
    int64_t Latest(const SendRec& x) const {
        if (!x.identification || x.until == INT64_MAX) return x.until;
        return x.until + Dev(x.device).lateCeiling;
    }

    void Idle(int64_t ms) {
        waitingRequest_ = -1;
        const int64_t end = now_ + ms;
        const int link = rng_.Between(1, Devices());
        while (now_ < end && ok_) {
            Tick();
            for (int a : Read(now_)) HearLate(a, link);
        }
    }

    void Tick() { now_ += rng_.Chance(3) ? rng_.Between(40, 1000) : 20; }

    void Forget(int d) {
        confused_ = true;
        Do(Call::Forget, d, -1, [&] {
            owed_.Forget(d);
            return false;
        });
        Dev(d).lateCeiling = 0;
        Dev(d).forgotAt = now_;
    }

    // ---- A request on the line ----

    void OnTheLine() {
        struct Waits {
            bool& waiting;
            explicit Waits(bool& w) : waiting(w) { waiting = true; }
            ~Waits() { waiting = false; }
        } waits(waiting_);
        Request r;
        waitingRequest_ = static_cast<int>(requests_.size());
        r.device = rng_.Between(1, Devices());
        r.probe = rng_.Chance(10);
        r.kind = r.probe ? Kind::Identification : kKinds[rng_.Below(7)];
        const int c = r.device;
        const int id = static_cast<int>(requests_.size());
        requests_.push_back(r);
        const bool binary = r.kind == Kind::Binary;
        tally_.binary += binary ? 1 : 0;
        const bool once = r.probe || binary || Dev(c).once;
        const int allowed = once ? 1 : std::max(1, Dev(c).maxAttempt);
        const int timeout = TimeoutOf(c, r.kind);
        const bool identification = r.probe || r.kind == Kind::Identification;
        std::string heardLone, refusal;
        bool timedOut = false;
        int64_t firstSent = 0;
        // Now and then, while it waits, the request is broken off (its
        // device disconnected), or a link starts again (another device's, or
        // its own, which ends it there).
        enum class During { Nothing, BreakOff, Forget } during = During::Nothing;
        if (rng_.Chance(5)) during = During::BreakOff;
        else if (!clean_ && rng_.Chance(5)) during = During::Forget;
        const int64_t duringAt = rng_.Between(20, timeout * allowed);
        auto own = [&]() -> Request& { return requests_[static_cast<size_t>(id)]; };
        auto sendTimes = [&] {
            std::vector<int64_t> times;
            for (int s : own().sends) times.push_back(S(s).sentAt);
            return times;
        };
        // Owes its sends from `from` on, until `until`.
        auto owe = [&](size_t from, int64_t until) {
            std::vector<int64_t> times;
            std::vector<int> which;
            for (size_t i = from; i < own().sends.size(); ++i) {
                const int s = own().sends[i];
                S(s).owedFor = until - S(s).sentAt;
                S(s).until = until;
                times.push_back(S(s).sentAt);
                which.push_back(s);
            }
            const bool loneWithoutAddress = !rs232_ && Dev(c).loneMayCome;
            Do(Call::Owe, 0, -1, [&] {
                owed_.Owe(c, TypeOf(r.kind), identification, times, until, loneWithoutAddress);
                return false;
            }, which);
        };
        auto settleCounted = [&] {
            Do(Call::SettleCounted, c, -1, [&] {
                owed_.SettleCounted(c);
                return false;
            });
        };
        // Ended without its own answer (unanswered, refused, broken off, a
        // binary block's read over): every send owed, the lone answers heard
        // during it settle as many of them and of the sends counted against
        // them.
        auto settleHeard = [&](size_t ownFirst) {
            const std::vector<int64_t> times = sendTimes();
            Do(Call::SettleHeard, c, -1, [&] {
                owed_.SettleHeard(c, times, ownFirst);
                return false;
            });
        };
        while (ok_) {
            // The input read and judged before each send.
            for (int a : Read(now_)) HearLate(a, c);
            if (!ok_) return;
            SendRec x;
            x.device = c;
            x.kind = r.kind;
            x.identification = identification;
            x.request = id;
            x.sentAt = now_;
            sends_.push_back(x);
            const int s = static_cast<int>(sends_.size()) - 1;
            own().sends.push_back(s);
            if (own().sends.size() == 1) firstSent = now_;
            Note("send #" + std::to_string(s) + ": device " + std::to_string(c) + " " + NameOf(r.kind) +
                 (r.probe ? " (probe)" : "") + " at " + std::to_string(now_));
            Answers(s);
            const int64_t sentAt = now_;
            bool complete = false;
            while (ok_ && !complete) {
                Tick();
                if (during == During::Forget && now_ - firstSent >= duringAt) {
                    during = During::Nothing;
                    const int d = rng_.Between(1, Devices());
                    Forget(d);
                    if (d == c) {
                        ++tally_.forgetOwn;
                        own().keptItsOwn = true;
                        return;
                    }
                    ++tally_.forgetOther;
                }
                if (during == During::BreakOff && now_ - firstSent >= duringAt) {
                    // Every send of it is owed as long as an ordinary send:
                    // from its last send's time-out, not from the break.
                    ++tally_.brokenOff;
                    owe(0, std::max<int64_t>(now_, sentAt + timeout) + WindowOf(c, r.kind));
                    settleHeard(0);
                    Settle(c, -1, 0);
                    return;
                }
                const std::vector<int> in = Read(now_);
                for (size_t i = 0; i < in.size() && ok_; ++i) {
                    if (complete) {
                        // Behind the request's answer in the same read: late.
                        HearLate(in[i], c);
                        continue;
                    }
                    complete = Judge(in[i], id, heardLone, refusal);
                    if (!complete) continue;
                    // The request's own answer.
                    if (timedOut && own().sends.size() > 1) {
                        const int64_t owedUntil = sentAt + std::max<int64_t>(timeout, now_ - firstSent);
                        owe(1, owedUntil + WindowOf(c, r.kind));
                        const std::vector<int64_t> times = sendTimes();
                        Do(Call::SettleAnswered, c, -1, [&] {
                            owed_.SettleAnswered(c, times, now_);
                            return false;
                        });
                        Settle(c, S(own().sends[1]).sentAt, owedUntil);
                        return;
                    }
                    settleCounted();
                    if (timedOut) Settle(c, -1, 0);
                    return;
                }
                if (complete || !ok_ || now_ - sentAt <= timeout) continue;
                // The time-out; a binary block's read ends: owed, unanswered.
                timedOut = true;
                ++calls_;
                if (binary) {
                    owe(0, now_ + WindowOf(c, r.kind));
                    settleHeard(0);
                    Settle(c, -1, 0);
                    return;
                }
                if (refusal.empty() && owed_.Uncovered(c) > 0 && heardLone.find_first_not_of(heardLone[0]) == std::string::npos)
                    refusal = heardLone.substr(0, 1);
                // A refusal that stands is stored as the request's verdict.
                if (!refusal.empty()) StandsAsItsOwn(id, refusal[0]);
                if (static_cast<int>(own().sends.size()) < allowed && refusal.empty()) break;
                // Ended refused or unanswered: every send owed.
                owe(0, now_ + WindowOf(c, r.kind));
                settleHeard(refusal.empty() ? 0 : 1);
                settleCounted();
                Settle(c, -1, 0);
                return;
            }
        }
    }

    // One answer read during request `id`'s wait, as the link judges it;
    // true when it is the request's own.
    bool Judge(int a, int id, std::string& heardLone, std::string& refusal) {
        Answer& x = A(a);
        const Request& r = requests_[static_cast<size_t>(id)];
        const int c = r.device;
        if (x.tagged && x.device != c) {
            // Another device's answer on the bus: its own owed sends.
            HearLate(a, c);
            return false;
        }
        const bool lone = x.looks == Looks::Lone;
        const bool ofKind = lone ? !(x.lone == kAck && AsksForData(r.kind)) : r.kind != Kind::Key;
        bool fits = true;
        if (lone) fits = !r.probe;
        else if (r.kind == Kind::Identification) fits = x.looks == Looks::ModelText;
        else if (AsksForData(r.kind) && r.kind != Kind::Info) fits = x.looks != Looks::ModelText;
        if (lone && !x.tagged && ofKind && fits && AsksForData(r.kind) && !r.probe) {
            heardLone += x.lone;
            x.request = id;
            const OwedSends::Heard heard = HeardOf(a, c);
            const bool counted = Do(Call::Count, c, a, [&] { return owed_.Count(c, heard, now_); });
            if (!counted && refusal.empty()) refusal = std::string(1, x.lone);
            return false;
        }
        x.dataOfTheLine = ofKind && !lone && AsksForData(r.kind);
        OwedSends::Heard heard = HeardOf(a, c);
        heard.lineMayTake = ofKind && fits;
        if (Do(Call::Take, 0, a, [&] { return owed_.Take(heard, now_); })) return false;
        if (ofKind && fits) {
            // The request's own: its first send's (any later one owes its own).
            x.ownOf = id;
            const int first = r.sends.front();
            const bool identificationText = (r.probe || r.kind == Kind::Identification) && x.looks == Looks::ModelText;
            // An identification text an older identification send of the
            // device gave past its window is judged below; any other answer
            // of another send shifts the device's answers.
            if (identificationText && LateIdentification(a) && S(x.origin).sentAt < S(first).sentAt) ++tally_.lateIdentifications;
            if (x.origin < 0 || (S(x.origin).request != id && !(identificationText && LateIdentification(a)))) {
                confused_ = true;
                x.unplaced = true;
            }
            Settled(first, How::Text);
            // The link asks whether an older identification send may have
            // given an identification text, before its older sends are
            // shown in or lost.
            // Such a text shows none of the device's older sends lost.
            const bool olderMay = identificationText && owed_.MayBeOlderIdentification(c, S(first).sentAt, now_);
            if (x.tagged && !olderMay) {
                const bool lmc = Dev(c).loneMayCome;
                Do(Call::AnsweredInOrder, c, -1, [&] {
                    owed_.AnsweredInOrder(c, lmc);
                    return false;
                }, {}, a);
            }
            return true;
        }
        if (!Do(Call::TakeSettled, 0, a, [&] { return owed_.TakeSettled(heard, now_); })) NothingTook(a);
        return false;
    }

    // The line settles after a request: the late answers of its later sends
    // (from `owedFrom`, -1 none) are waited for until `owedUntil`, then the
    // line is quiet for a while.
    void Settle(int c, int64_t owedFrom, int64_t owedUntil) {
        waiting_ = false;
        waitingRequest_ = -1;
        int64_t lastHeard = now_;
        bool owedPhase = owedFrom >= 0;
        while (ok_) {
            Tick();
            const std::vector<int> in = Read(now_);
            if (!in.empty()) lastHeard = now_;
            for (int a : in) HearLate(a, c);
            if (owedPhase) {
                ++calls_;
                const bool owes = owed_.OwedFrom(c, owedFrom, now_) > 0;
                if (owes && now_ < owedUntil) continue;
                if (owes) lastHeard = std::max(lastHeard, owedUntil);
                owedPhase = false;
            }
            if (now_ - lastHeard >= 40) return;
        }
    }

    // ---- The judge: what truly happened ----

    // What is read now may have come at any time after this.
    int64_t EarliestNow() const { return now_ > lastRead_ ? lastRead_ : prevRead_; }

    // Whether the send cannot be told from the sender of the answer as the
    // link read it: it went out before the answer was read, its window was
    // open when the answer may have come, it is of the answer's device when
    // the answer carries an address, its instrument could have given such an
    // answer, and it asks for data when the link read a text as data of the
    // request on the line's kind.
    bool Alike(const SendRec& x, const Answer& a) const {
        if (!a.read || x.sentAt >= a.readAt || Latest(x) <= a.readBefore) return false;
        if (a.tagged && a.device != x.device) return false;
        if (a.dataOfTheLine && !AsksForData(x.kind)) return false;
        if (!Gives(x.kind, x.identification, a.looks, a.lone)) return false;
        return a.looks == Looks::Lone || x.outOfStep || !AnsweredAfter(x, a);
    }
    // An answer of the send's device given to the owed sends before `a` was
    // taken as a later send's (by an owed send, or as the request on the
    // line's own): the instrument answers in order, so the send gives no
    // text after it (only a lone verdict may come later).
    bool AnsweredAfter(const SendRec& x, const Answer& a) const {
        for (const Answer& y : answers_) {
            if (!y.delivered || !y.tagged || y.device != x.device || y.order >= a.order || a.order < 0) continue;
            const int by = y.takenAgainst >= 0 ? y.takenAgainst
                           : y.ownOf >= 0      ? requests_[static_cast<size_t>(y.ownOf)].sends.front()
                                               : -1;
            // Identification texts are all alike: one an identification send
            // took shows no order (an older identification send may have
            // given it, and it then shows none of the device's sends lost).
            if (y.looks == Looks::ModelText && by >= 0 && S(by).identification) continue;
            if (by >= 0 && S(by).sentAt > x.sentAt) return true;
        }
        return false;
    }
    bool CanJustify(int s, int a) const {
        return A(a).origin == s || (A(a).ownOf >= 0 && A(a).ownOf == S(s).request) || Alike(S(s), A(a));
    }

    // An answer of the device came out of its instrument's order: a stray
    // text or a second answer (at any time: the device's texts may be shifted
    // onto its later sends from then on), or a late verdict of a send after
    // this one. The send may be taken as answered, or lost for texts.
    bool OutOfOrder(const SendRec& x) const {
        for (const Answer& y : answers_) {
            if (!y.delivered || !y.tagged || y.device != x.device || y.readAt <= clearedAt_) continue;
            if (y.origin < 0 || y.second || (y.readAt > x.sentAt && S(y.origin).sentAt > x.sentAt)) return true;
        }
        return false;
    }
    // An identification text an identification send gave past its window.
    bool LateIdentification(int a) const {
        const Answer& x = A(a);
        return x.origin >= 0 && !x.second && x.looks == Looks::ModelText && S(x.origin).identification &&
               S(x.origin).state == State::Expired;
    }

    // An identification text an older identification send of its device
    // gave past that send's window (identification texts are all alike),
    // taken by a newer send as its own: it shows none of the device's sends
    // lost that went out after the send that gave it, for their answers come
    // after it; but where the text came more than a lateness counts at most
    // after its send, the device's link started again since that send went
    // out, or a stray text or a second answer of the device was read since
    // (it may have been taken as any of its identification sends').
    bool ShowsNothingLost(int a, const SendRec& lost) const {
        if (a < 0 || !LateIdentification(a)) return false;
        const Answer& x = A(a);
        // Taken by an identification (a device information's or a special
        // command's text may name the model as well: nothing tells them
        // apart).
        const bool byIdentification =
            (x.takenAgainst >= 0 && S(x.takenAgainst).identification) ||
            (x.ownOf >= 0 && (requests_[static_cast<size_t>(x.ownOf)].probe ||
                              requests_[static_cast<size_t>(x.ownOf)].kind == Kind::Identification));
        if (!byIdentification) return false;
        const SendRec& gave = S(x.origin);
        if (gave.device != lost.device || gave.sentAt >= lost.sentAt) return false;
        if (x.readAt - gave.sentAt > OwedSends::MaxShownLateMs || Dev(gave.device).forgotAt > gave.sentAt) return false;
        for (const Answer& y : answers_)
            if (y.delivered && y.tagged && y.device == gave.device && (y.origin < 0 || y.second) && y.readAt > gave.sentAt)
                return false;
        return true;
    }

    // Whether the answer as read can be no send's that the line still tracks.
    bool Unplaced(const Answer& a) const {
        if (a.origin < 0 || a.second) return true;
        const SendRec& x = S(a.origin);
        if (x.identification && a.looks == Looks::Lone) return true;
        // An identification text past its send's window is judged on its own
        // (ShowsNothingLost): the device's identification texts are all
        // alike, and one taken by a newer identification send shows none of
        // the device's sends after the one that gave it lost.
        const bool lateIdentification = x.identification && a.looks == Looks::ModelText && x.state == State::Expired;
        if (x.state == State::Forgotten || x.state == State::Lost) return true;
        if (!lateIdentification && (x.state == State::Expired || !Alike(x, a))) return true;
        for (const SendRec& older : sends_)
            if (older.device == x.device && older.sentAt < x.sentAt && Pending(older) >= 0) return true;
        return false;
    }

    // The send's answer still to come (not read yet; not a second one), -1 none.
    int Pending(const SendRec& x) const {
        for (int a : x.answers)
            if (!A(a).read && !A(a).second) return a;
        return -1;
    }

    std::vector<int> OwedNow() const {
        std::vector<int> owed;
        for (size_t s = 0; s < sends_.size(); ++s)
            if (sends_[s].state == State::Owed) owed.push_back(static_cast<int>(s));
        return owed;
    }

    // Which of the candidate sends the class tells, one by one, by `count`
    // (how many of a device's sends from a time on it owes, or holds): each
    // once or not at all, and none beside them.
    std::vector<bool> Tell(const std::vector<int>& candidates, const std::function<int(int, int64_t)>& count,
                           const std::string& what) {
        std::vector<bool> in(sends_.size(), false);
        for (int d = 1; d <= Devices() && ok_; ++d) {
            std::vector<int> mine;
            for (int s : candidates)
                if (S(s).device == d) mine.push_back(s);
            std::sort(mine.begin(), mine.end(), [&](int a, int b) { return S(a).sentAt < S(b).sentAt; });
            const std::string beside = "device " + std::to_string(d) + " " + what + " a send the test never gave it or no longer does";
            int later = count(d, mine.empty() ? 0 : S(mine.back()).sentAt + 1);
            if (later != 0) {
                Fail(beside);
                return in;
            }
            for (size_t i = mine.size(); i-- > 0;) {
                const int from = count(d, S(mine[i]).sentAt);
                const int one = from - later;
                if (one != 0 && one != 1) {
                    Fail("device " + std::to_string(d) + " " + what + " " + Describe(mine[i]) + " " + std::to_string(one) + " times");
                    return in;
                }
                in[static_cast<size_t>(mine[i])] = one == 1;
                later = from;
            }
            if (count(d, 0) != later) {
                Fail(beside);
                return in;
            }
        }
        return in;
    }

    // Which of the sends thought owed still are, as OwedFrom tells.
    std::vector<bool> Observe(const std::vector<int>& candidates) {
        return Tell(candidates, [&](int d, int64_t from) { return owed_.OwedFrom(d, from, now_); }, "owes");
    }

    // Which sends the class holds settled by a lone character, as
    // SettledByLoneFrom tells: only a send that was owed and whose window is
    // open can be.
    std::vector<bool> ObserveHeld() {
        std::vector<int> candidates;
        for (size_t s = 0; s < sends_.size(); ++s)
            if (sends_[s].wasOwed && Latest(sends_[s]) > EarliestNow()) candidates.push_back(static_cast<int>(s));
        return Tell(candidates, [&](int d, int64_t from) { return owed_.SettledByLoneFrom(d, from, now_); },
                    "holds settled by a lone character");
    }

    // Kuhn's augmenting path: the send is given an answer that justifies
    // it, the answers given before moved where they can be.
    bool Augment(int s, std::vector<bool>& seen) {
        for (int a : pool_) {
            if (seen[static_cast<size_t>(a)] || !CanJustify(s, a)) continue;
            seen[static_cast<size_t>(a)] = true;
            const int holder = A(a).justifies;
            if (holder < 0 || Augment(holder, seen)) {
                S(s).matched = a;
                A(a).justifies = s;
                return true;
            }
        }
        return false;
    }

    // Whether the answer must be accounted to a send by now: the owed sends
    // took it, it carries an address and a send the line tracks truly gave
    // it (one no such send gave may use up a send's account; a lone
    // character without an address ends up no send's when the settled send
    // it settled gives an answer of its own and no send it can be handed on
    // to is owed), or (on a line not confused) its true sender is owed, could
    // have given it as read, and it was given to the owed sends (counted
    // during a request, once that request ended).
    bool MustBeAccounted(const Answer& a) const {
        if (!a.delivered || a.ownOf >= 0 || a.unplaced) return false;
        if (a.taken && (a.tagged || a.looks != Looks::Lone)) return true;
        if (confused_) return false;
        if (a.request >= 0 && a.request == waitingRequest_) return false;
        const SendRec& x = S(a.origin);
        if (x.state != State::Owed || !Alike(x, a)) return false;
        return !(x.identification && a.looks == Looks::Lone);
    }
    // Whether the answer can be accounted to the send: a send of the request
    // that waited when it was read, out by then, when that request ended
    // keeping its own (its sends stay owed, in doubt), or a send that gave it or cannot be
    // told from its sender and is no longer owed it (settled, its window
    // over, lost for texts), or an owed identification for a lone answer (it
    // owes only its text, and in doubt stays owed). One answer a send, and
    // one more a request (one of its own answers taken by another, then
    // handed back to it as the request then on the line).
    bool CanAccount(int s, int a) const {
        const SendRec& x = S(s);
        const Answer& y = A(a);
        if (y.waiting >= 0 && x.request == y.waiting && x.sentAt < y.readAt &&
            requests_[static_cast<size_t>(y.waiting)].keptItsOwn)
            return true;
        if (!CanJustify(s, a)) return false;
        switch (x.state) {
            case State::Settled:
            case State::Expired:
            case State::Lost: return true;
            case State::Owed: return x.identification && y.looks == Looks::Lone;
            default: return false;
        }
    }
    // The request an answer can be accounted to as its own (-1 none).
    int WaitedFor(int a) const {
        const Answer& y = A(a);
        if (y.waiting < 0) return -1;
        const Request& r = requests_[static_cast<size_t>(y.waiting)];
        return !r.sends.empty() && S(r.sends.front()).sentAt < y.readAt ? y.waiting : -1;
    }
    // Kuhn's augmenting path, from the answer's side: `absorbedBy` is a send,
    // or -2 - the request it is accounted to.
    bool Account(int a, std::vector<bool>& seenSends, std::vector<bool>& seenRequests) {
        for (size_t s = 0; s < sends_.size(); ++s) {
            if (seenSends[s] || !CanAccount(static_cast<int>(s), a)) continue;
            seenSends[s] = true;
            if (sends_[s].absorbs < 0 || Account(sends_[s].absorbs, seenSends, seenRequests)) {
                sends_[s].absorbs = a;
                A(a).absorbedBy = static_cast<int>(s);
                return true;
            }
        }
        const int r = WaitedFor(a);
        if (r < 0 || seenRequests[static_cast<size_t>(r)]) return false;
        seenRequests[static_cast<size_t>(r)] = true;
        int& holder = requests_[static_cast<size_t>(r)].absorbs;
        if (holder >= 0 && !Account(holder, seenSends, seenRequests)) return false;
        holder = a;
        A(a).absorbedBy = -2 - r;
        return true;
    }
    bool StillAccounted(int a) const {
        const int by = A(a).absorbedBy;
        return by >= 0 ? CanAccount(by, a) : -2 - by == WaitedFor(a);
    }
    void Unaccount(int a) {
        const int by = A(a).absorbedBy;
        (by >= 0 ? S(by).absorbs : requests_[static_cast<size_t>(-2 - by)].absorbs) = -1;
        A(a).absorbedBy = -1;
    }
    // No send stays owed once its answer was taken: every answer the owed
    // sends took, and every answer given them whose true sender is still
    // owed, is accounted to a send, one each.
    void CheckAccounted() {
        for (size_t a = 0; a < answers_.size(); ++a) {
            const int i = static_cast<int>(a);
            if (answers_[a].absorbedBy != -1 && !(MustBeAccounted(answers_[a]) && StillAccounted(i))) Unaccount(i);
        }
        for (int a : pool_) {
            if (A(a).absorbedBy != -1 || !MustBeAccounted(A(a))) continue;
            std::vector<bool> seenSends(sends_.size(), false), seenRequests(requests_.size(), false);
            if (Account(a, seenSends, seenRequests)) continue;
            const int origin = A(a).origin;
            Fail(Show(a) + (A(a).taken ? " was taken" : " was given to the owed sends") +
                 ", but is accounted to no send that gave it or cannot be told from its sender" +
                 (origin >= 0 && S(origin).state == State::Owed ? " (its sender is still owed)" : ""));
            return;
        }
    }

    void Settled(int s, How how) {
        SendRec& x = S(s);
        x.state = State::Settled;
        x.how = how;
        x.leftAt = now_;
        tally_.settledByLone += how == How::Lone ? 1 : 0;
        std::vector<bool> seen(answers_.size(), false);
        if (!Augment(s, seen))
            Fail(Describe(s) + " was settled, but no answer heard that it gave or cannot be told from is left for it");
    }

    // Shown lost for texts by an answer of its device (`cause`: the answer
    // that did, -1 when not known): the instrument answers in order, so no
    // answer of it comes after that one but a lone verdict, which keeps it
    // owed.
    void Lost(int s, int cause) {
        SendRec& x = S(s);
        x.state = State::Lost;
        x.leftAt = now_;
        const int pending = Pending(x);
        if (pending < 0 || cause < 0) return;
        const Answer& c = A(cause);
        // An older identification's text past its window, taken by a newer
        // send, shows nothing lost: the send's own answer, still to come,
        // would be left to the device's next request.
        const bool older = ShowsNothingLost(cause, x);
        if (!older && (c.origin < 0 || c.second || S(c.origin).sentAt <= x.sentAt)) return;
        Fail(Describe(s) + " was taken as lost by " + Show(cause) + ", though its own " + Show(pending) + " is still to come");
    }

    // Makes a call and checks what it did. `answer`: the answer it is given
    // (-1 none); `device`: the counter, or the device it names; `oweing`: the
    // sends Owe is given; `cause`: the answer an AnsweredInOrder follows.
    template <typename F>
    bool Do(Call call, int device, int answer, F&& f, const std::vector<int>& oweing = {}, int cause = -1) {
        if (!ok_) return false;
        ++calls_;
        const std::vector<int> before = OwedNow();
        const std::vector<bool> wasIn = Observe(before);
        const std::vector<bool> heldBefore = ObserveHeld();
        if (!ok_) return false;
        // Between calls only windows end.
        const int64_t earliest = EarliestNow();
        for (int s : before) {
            if (wasIn[static_cast<size_t>(s)]) continue;
            if (S(s).until > earliest) Fail(Describe(s) + " left owed between calls");
            S(s).state = State::Expired;
        }
        if (!ok_) return false;
        if (answer >= 0) {
            if (!A(answer).delivered) A(answer).order = delivered_++;
            A(answer).delivered = true;
            pool_.push_back(answer);
            if (!A(answer).unplaced && Unplaced(A(answer))) A(answer).unplaced = true;
            if (A(answer).unplaced) confused_ = true;
        }
        std::string callText;
        if (trace_) callText = Text(call, device, answer);
        const bool result = f();
        Note(callText + " -> " + (result ? "true" : "false"));
        // An identification text taken: the identification send that took it
        // (the class hands its text over for that send, once).
        int identifiedBy = -1;
        if ((call == Call::Take || call == Call::TakeSettled) && result && A(answer).tagged &&
            A(answer).looks == Looks::ModelText)
            for (int s : before) {
                std::string text;
                int64_t heardAt = 0;
                if (S(s).identification && S(s).device == A(answer).device &&
                    owed_.TakeIdentified(S(s).device, S(s).sentAt, text, heardAt))
                    identifiedBy = s;
            }
        if (trace_ && !oweing.empty()) {
            std::string owes = "  owes until " + std::to_string(S(oweing.front()).until) + ":";
            for (int s : oweing) owes += " #" + std::to_string(s);
            Note(owes);
        }
        for (int s : oweing) {
            S(s).state = State::Owed;
            S(s).wasOwed = true;
        }
        const std::vector<int> after = OwedNow();
        const std::vector<bool> isIn = Observe(after);
        const std::vector<bool> heldAfter = ObserveHeld();
        if (!ok_) return result;
        const int64_t earliestAfter = EarliestNow();
        // The sends the call set apart as settled by a lone character, and
        // those it no longer holds so (their window not over).
        std::vector<int> joined, left;
        for (size_t s = 0; s < sends_.size(); ++s) {
            if (heldAfter[s] && !heldBefore[s]) joined.push_back(static_cast<int>(s));
            // Past its window as the link gave it, an identification send
            // held may have been kept longer: it left then by the end of
            // its window, unless a text of its device was taken.
            const bool textOfIt = (call == Call::Take || call == Call::TakeSettled) && A(answer).tagged &&
                                  A(answer).device == sends_[s].device;
            if (heldBefore[s] && !heldAfter[s] && Latest(sends_[s]) > earliestAfter &&
                (sends_[s].until > earliestAfter || textOfIt))
                left.push_back(static_cast<int>(s));
        }
        std::vector<int> gone;
        for (int s : after) {
            const SendRec& x = S(s);
            if (isIn[static_cast<size_t>(s)]) {
                if (s == identifiedBy) Fail(Describe(s) + " took " + Show(answer) + " and is still owed");
                if (Latest(x) <= earliestAfter) Fail(Describe(s) + " is still owed after its window ended");
                continue;
            }
            if (std::find(oweing.begin(), oweing.end(), s) != oweing.end() && x.until > earliestAfter) {
                Fail(Describe(s) + " was owed and is not");
                return result;
            }
            // Past its window as the link gave it, an identification send may
            // have been kept longer: it left then by the end of its window,
            // unless it took the text.
            if (s != identifiedBy && (Latest(x) <= earliestAfter || x.until <= earliestAfter)) S(s).state = State::Expired;
            else gone.push_back(s);
        }
        if (!ok_) return result;
        if (trace_ && !gone.empty()) {
            std::string left = "  no longer owed:";
            for (int s : gone) left += " #" + std::to_string(s);
            Note(left);
        }
        if (trace_ && !joined.empty()) {
            std::string held = "  held settled by a lone character:";
            for (int s : joined) held += " #" + std::to_string(s);
            Note(held);
        }
        if (trace_ && !left.empty()) {
            std::string out = "  no longer held settled:";
            for (int s : left) out += " #" + std::to_string(s);
            Note(out);
        }
        JudgeCall(call, device, answer, result, gone, cause, joined, left, heldBefore, identifiedBy);
        if (!ok_) return result;

        tally_.made[static_cast<int>(call)]++;
        tally_.returnedTrue[static_cast<int>(call)] += result ? 1 : 0;
        tally_.settled[static_cast<int>(call)] += static_cast<int64_t>(gone.size());
        CheckAccounted();
        if (!ok_) return result;
        // The sends owed again since stand beside those asked of.
        std::vector<bool> held = heldAfter;
        held.resize(sends_.size(), false);
        CheckSettledApart(held);
        if (!ok_) return result;
        if (!confused_ && clearedAt_ >= 0) ++tally_.judgedAfterConfusion;
        ClearedWhenQuiet();
        if (!confused_ && !waiting_) CheckLoneAnswersCovered(held);
        CheckQueries(held);
        return result;
    }

    // What left the owed sends in the call (`gone`), what it set apart as
    // settled by a lone character (`joined`) or no longer holds so (`left`),
    // and what it did with its answer.
    void JudgeCall(Call call, int device, int answer, bool result, const std::vector<int>& gone, int cause,
                   const std::vector<int>& joined, const std::vector<int>& left, const std::vector<bool>& heldBefore,
                   int identifiedBy) {
        // Only an answer taken, a device's answer on the line or its link
        // started again lets a send out of those held apart; only a lone
        // character sets one apart, and only one that was owed.
        if (!left.empty() && call != Call::Take && call != Call::TakeSettled && call != Call::AnsweredInOrder &&
            call != Call::Forget) {
            Fail(Describe(left.front()) + " is no longer held settled by a lone character, though nothing was taken");
            return;
        }
        for (int s : joined)
            if (std::find(gone.begin(), gone.end(), s) == gone.end()) {
                Fail(Describe(s) + " is held settled by a lone character, though it was not owed");
                return;
            }
        switch (call) {
            case Call::Forget:
                for (int s : gone) {
                    if (S(s).device != device) Fail(Describe(s) + " was forgotten with device " + std::to_string(device) + "'s link");
                    S(s).state = State::Forgotten;
                }
                for (int s : left)
                    if (S(s).device != device) Fail(Describe(s) + " was let go with device " + std::to_string(device) + "'s link");
                // Its settled sends are no longer held apart either (each still
                // accounts for the answer that settled it).
                // A request of its own on the line ends there: its answers
                // are no send's the line tracks.
                for (SendRec& x : sends_) {
                    if (x.device != device) continue;
                    if (x.state == State::Settled) x.forgotten = true;
                    if (x.state == State::NotYet) x.state = State::Forgotten;
                }
                return;
            case Call::AnsweredInOrder:
                for (int s : gone) {
                    if (S(s).device != device) Fail(Describe(s) + " was taken as lost by another device's answer");
                    Lost(s, cause);
                }
                for (int s : left) {
                    if (S(s).device != device) Fail(Describe(s) + " was taken as lost by another device's answer");
                    S(s).shownLost = true;
                }
                return;
            case Call::Owe:
            case Call::Count:
                if (!gone.empty()) Fail(Describe(gone.front()) + " left owed, though nothing was taken");
                if (call == Call::Count) {
                    A(answer).placeable = Placeable(answer, device, heldBefore);
                    CheckCounted(answer, result);
                }
                return;
            case Call::Take:
            case Call::TakeSettled: JudgeTaken(call, answer, result, gone, joined, left, heldBefore, identifiedBy); return;
            case Call::SettleCounted:
            case Call::SettleHeard:
            case Call::SettleAnswered:
                for (int s : gone) {
                    if (std::find(joined.begin(), joined.end(), s) == joined.end())
                        Fail(Describe(s) + " was settled by a lone character, but is not held apart");
                    Settled(s, How::Lone);
                    // A request's own send, settled by a character its own
                    // request heard, which may have stood as its answer.
                    if (S(s).device == device) S(s).byItsRequest = true;
                }
                return;
        }
    }

    // Whether the lone answer, counted during a request of `counter`, was
    // given by a send the class could place it against when it was heard:
    // one owed it, or one held settled by another lone character (`held`,
    // as the class told before the call) whose own answer it may be, which
    // its own request did not settle. Not so: a stray, a second answer, one
    // past its sender's window, an identification's (an identification
    // send owes only its text), one whose sender took another answer, was
    // shown lost or was settled at the end of its own request (a character
    // that request heard may have stood as its answer).
    bool Placeable(int a, int counter, const std::vector<bool>& held) const {
        const Answer& x = A(a);
        if (x.origin < 0 || x.second) return false;
        const SendRec& s = S(x.origin);
        if (s.identification || !Alike(s, x)) return false;
        if (s.state == State::Owed) return true;
        (void)counter;
        return held[static_cast<size_t>(x.origin)] && !s.byItsRequest && !s.gaveSince && !s.shownLost;
    }

    // What Take or TakeSettled did with its answer, told by the sends that
    // left the owed and the held apart: a send that can have given it took
    // it, an owed one or one held settled by a lone character (whose
    // character, another's, then settles an owed send in turn); an answer
    // with an address shows its device's older sends lost, and no send
    // of another device.
    void JudgeTaken(Call call, int a, bool result, const std::vector<int>& gone, const std::vector<int>& joined,
                    const std::vector<int>& left, const std::vector<bool>& heldBefore, int identifiedBy) {
        const Answer& x = A(a);
        const std::string name = std::string(kCallNames[static_cast<int>(call)]) + " of " + Show(a);
        if (!result) {
            if (!gone.empty()) Fail(name + " took nothing but settled " + Describe(gone.front()));
            else if (!left.empty()) Fail(name + " took nothing but let go of " + Describe(left.front()));
            else if (call == Call::Take) CheckTaken(a);
            else CheckTakenBySettled(a, heldBefore);
            return;
        }
        // What left but the send a lone character settled: the send that took
        // the answer, and those of its device it showed lost.
        std::vector<int> rest = left;
        for (int s : gone)
            if (std::find(joined.begin(), joined.end(), s) == joined.end()) rest.push_back(s);
        A(a).taken = true;
        if (!x.tagged) {
            // No address: taken by the owed send it settles (held apart now),
            // or by a send held so, whose own character settles an owed one.
            if (!rest.empty()) {
                Fail(name + " settled " + Describe(rest.front()) + " without an address");
                return;
            }
            // A send held so that can have given it may have: it is held
            // still, settled by this one.
            bool heldGiver = false;
            for (size_t s = 0; s < sends_.size() && !heldGiver; ++s)
                heldGiver = heldBefore[s] && CanJustify(static_cast<int>(s), a);
            if (call == Call::TakeSettled || heldGiver) {
                ++tally_.handOns;
                if (x.origin >= 0 && S(x.origin).state == State::Settled) S(x.origin).gaveSince = true;
            } else if (joined.empty()) {
                Fail(name + " took it, but no send is settled");
                return;
            } else if (!CanJustify(joined.front(), a)) {
                Fail(name + " settled " + Describe(joined.front()) + ", which cannot have given it");
                return;
            } else {
                A(a).takenAgainst = joined.front();
            }
            // The answer of a request still waiting, taken by another send
            // alike: the request goes on without it.
            if (x.origin >= 0 && S(x.origin).state == State::NotYet && (joined.empty() || x.origin != joined.front()))
                confused_ = true;
            for (int s : joined) Settled(s, How::Lone);
            return;
        }
        // With an address: the newest of its device's sends that left took
        // it, or the identification send the text is handed over for.
        int taker = identifiedBy;
        for (int s : rest) {
            if (S(s).device != x.device) {
                Fail(name + " settled another device's " + Describe(s));
                return;
            }
            if (identifiedBy < 0 && (taker < 0 || S(s).sentAt > S(taker).sentAt)) taker = s;
        }
        for (int s : rest)
            if (taker >= 0 && s != taker && S(s).sentAt > S(taker).sentAt) {
                Fail(name + " took it against " + Describe(taker) + ", but showed lost the newer " + Describe(s));
                return;
            }
        if (taker < 0) {
            Fail(name + " took it, but no send of its device is settled");
            return;
        }
        const bool held = std::find(left.begin(), left.end(), taker) != left.end();
        // A text that nothing else takes, of a device whose data send is owed
        // only a lone answer, shows its texts were counted one short: that
        // send may have given it, whatever came before.
        const bool outOfStep = call == Call::TakeSettled && !held;
        if (outOfStep) S(taker).outOfStep = true;
        if (!CanJustify(taker, a)) {
            Fail(name + " settled " + Describe(taker) + ", which cannot have given it");
            return;
        }
        for (int s : rest) {
            if (s == taker) continue;
            if (std::find(left.begin(), left.end(), s) != left.end()) S(s).shownLost = true;
            else Lost(s, a);
        }
        if (!ok_) return;
        // An identification text taken by another identification send shifts
        // nothing (they are all alike: ShowsNothingLost).
        const bool alike = x.origin >= 0 && x.looks == Looks::ModelText && S(x.origin).identification && S(taker).identification;
        if (alike && LateIdentification(a) && S(x.origin).sentAt < S(taker).sentAt) ++tally_.lateIdentifications;
        if (x.origin != taker && !alike) Dev(x.device).shiftedAt = now_;
        // The answer of a request still waiting, taken by an owed send alike:
        // the request goes on without it, and that send's own answer is left.
        if (x.origin >= 0 && x.origin != taker && S(x.origin).state == State::NotYet) confused_ = true;
        A(a).takenAgainst = taker;
        // An identification text past its send's window taken by a send that
        // asks for no identification (a device information, a special
        // command: their texts may name the model) is no rule's to place.
        if (LateIdentification(a) && !S(taker).identification) {
            confused_ = true;
            A(a).unplaced = true;
        }
        if (held) {
            ++tally_.handOns;
            tally_.heldBeforeOwed += call == Call::Take ? 1 : 0;
            S(taker).gaveSince = true;
            if (x.origin >= 0 && S(x.origin).state == State::Settled) S(x.origin).gaveSince = true;
        } else {
            Settled(taker, outOfStep ? How::Either : How::Text);
        }
        for (int s : joined) Settled(s, How::Lone);
    }

    // An answer that no owed send took: none truly gave it that is owed and
    // owes such an answer (an identification owes only its text), unless an
    // answer of its device came out of order first.
    void CheckTaken(int a) {
        const Answer& x = A(a);
        if (x.origin < 0 || x.second) return;
        const SendRec& s = S(x.origin);
        if (s.state != State::Owed || !Alike(s, x)) return;
        if (s.identification && x.looks == Looks::Lone) return;
        if (x.looks != Looks::Lone && (confused_ || OutOfOrder(s))) return;
        Fail("Take of " + Show(a) + " took nothing, though its sender is owed it");
    }

    // An answer that no owed send or settled send took: none truly gave it
    // that is held settled by a lone character (`held`, as the class told
    // before the call: an identification send's window may have been kept
    // longer than the link gave it) and could give it.
    void CheckTakenBySettled(int a, const std::vector<bool>& held) {
        const Answer& x = A(a);
        if (x.origin < 0 || x.second || x.ownOf >= 0) return;
        const SendRec& s = S(x.origin);
        if (s.state != State::Settled || s.how != How::Lone || s.gaveSince || s.shownLost || !Alike(s, x)) return;
        if (S(x.origin).until <= x.readBefore && !held[static_cast<size_t>(x.origin)]) return;
        if (confused_ || OutOfOrder(s) || Dev(s.device).shiftedAt >= s.leftAt) return;
        Fail("TakeSettled of " + Show(a) + " took nothing, though its sender is held settled by a lone character");
    }

    // A lone refusal during a data request: counted whenever an owed send truly
    // gave it.
    void CheckCounted(int a, bool counted) {
        const Answer& x = A(a);
        if (counted || x.origin < 0 || x.second) return;
        const SendRec& s = S(x.origin);
        if (s.state != State::Owed || s.identification || !Alike(s, x)) return;
        Fail("Count of " + Show(a) + " said no owed send can have given it, though its sender is owed");
    }

    // A refusal a data request takes as its own truly is its own: the owed
    // sends, and those held settled by another lone character, cover every
    // one another send gave.
    void StandsAsItsOwn(int id, char refusal) {
        const Request& r = requests_[static_cast<size_t>(id)];
        ++tally_.stands;
        tally_.standsConfused += confused_ ? 1 : 0;
        for (const Answer& x : answers_)
            if (x.request == id && x.lone == refusal && x.origin >= 0 &&
                std::find(r.sends.begin(), r.sends.end(), x.origin) != r.sends.end()) {
                ++tally_.standsOwn;
                return;
            }
        ++tally_.standsExcused;
        // On any line, confused or not: it stands where one of the refusals
        // heard during the request is one no rule can place (every refusal
        // heard given by a send the class could place it against, none of
        // the request's own, one stands: a verdict stored under another
        // command).
        for (const Answer& x : answers_)
            if (x.request == id && !x.placeable) return;
        // Nor where a send took another's answer of the request's device since
        // it went out: the device's answers may be shifted (an owed send that
        // took the request's own text is owed no refusal any more).
        if (!r.sends.empty() && Dev(r.device).shiftedAt >= S(r.sends.front()).sentAt) return;
        // Nor where an answer no rule places came while it waited (a stray,
        // a second answer, one past its window...): it may have taken the
        // place of one the request heard.
        for (const Answer& x : answers_)
            if (x.delivered && x.unplaced && !r.sends.empty() && x.readAt >= S(r.sends.front()).sentAt) return;
        --tally_.standsExcused;
        std::string heard;
        for (size_t a = 0; a < answers_.size(); ++a)
            if (answers_[a].request == id) {
                const Answer& y = answers_[a];
                heard += "\n    " + Show(static_cast<int>(a));
                if (y.origin >= 0)
                    heard += std::string(", its sender ") + kStateNames[static_cast<int>(S(y.origin).state)] +
                             (S(y.origin).device == r.device ? " (the request's device)" : "");
            }
        Fail("device " + std::to_string(r.device) + "'s " + NameOf(r.kind) + " took a refusal as its own, though it gave none:" +
             heard);
    }

    // The sends held settled by a lone character (`held`, as SettledByLoneFrom
    // tells): each was settled by one, and each whose own answer is still to
    // come within its window is held so.
    void CheckSettledApart(const std::vector<bool>& held) {
        for (size_t s = 0; s < sends_.size() && ok_; ++s) {
            const SendRec& x = sends_[s];
            if (held[s]) {
                ++tally_.settledByLoneSeen;
                if (x.state != State::Settled || x.how != How::Lone)
                    Fail(Describe(static_cast<int>(s)) + " is held settled by a lone character, which it never was");
            }
            if (x.state != State::Settled || x.how != How::Lone || x.until <= EarliestNow()) continue;
            // Held apart while its window lasts (its device may yet give its
            // own answer), but once it took an answer of its device, an answer
            // of its device showed it lost, or the device's answers were shifted.
            if (confused_ || x.gaveSince || x.shownLost || x.forgotten || OutOfOrder(x) ||
                Dev(x.device).shiftedAt >= x.leftAt || (Pending(x) < 0 && !Dev(x.device).loneMayCome))
                continue;
            ++tally_.settledByLoneAsked;
            if (held[s]) continue;
            Fail(Describe(static_cast<int>(s)) + ", settled by a lone character, is not held apart within its window" +
                 (Pending(x) >= 0 ? ", though its own " + Show(Pending(x)) + " is still to come" : std::string()));
        }
    }

    // While the line is not confused and no request waits: the owed sends
    // cover every refusal and cancel still to come within its sender's
    // window, one send each, out before it comes and owing it until then (a
    // refusal no owed send covers would stand as the verdict of the request
    // that hears it), and some owed send owes a lone answer until an
    // acknowledge still to come comes (a key waits while one does: a data
    // send owed a refusal holds it as well; the acknowledge, once in, is
    // taken by the sends held settled). One that carries its device's address
    // is its device's: an owed send of that device covers it, or one held
    // settled by a lone character (`held`), which then gave it.
    void CheckLoneAnswersCovered(const std::vector<bool>& held) {
        std::vector<int> coming;
        for (const SendRec& x : sends_) {
            if (!x.wasOwed || x.identification) continue;
            for (int a : x.answers) {
                const Answer& y = A(a);
                if (!y.read && !y.second && y.looks == Looks::Lone && y.arrives <= x.until) coming.push_back(a);
            }
        }
        if (coming.empty()) return;
        tally_.loneHeldChecks += static_cast<int64_t>(coming.size());
        std::vector<int> owed = OwedNow();
        for (size_t s = 0; s < sends_.size(); ++s)
            if (held[s]) owed.push_back(static_cast<int>(s));
        const auto covers = [&](int o, int a) {
            const SendRec& x = S(o);
            const Answer& y = A(a);
            // It will carry its device's address on a line of one device or
            // from an instrument that answers in registers.
            const bool tagged = rs232_ || !Dev(y.instrument).loneMayCome;
            // One without an address: an owed send covers it, or one held
            // settled by another lone character, which may have given it
            // (not one its own request settled: that request's refusal may
            // have stood on it).
            if (tagged ? x.device != y.instrument : x.state != State::Owed && x.byItsRequest) return false;
            return x.sentAt < y.arrives && x.until >= y.arrives && Gives(x.kind, x.identification, Looks::Lone, y.lone);
        };
        std::vector<int> holder(sends_.size(), -1);
        std::function<bool(int, std::vector<bool>&)> place = [&](int a, std::vector<bool>& seen) {
            for (int o : owed) {
                if (seen[static_cast<size_t>(o)] || !covers(o, a)) continue;
                seen[static_cast<size_t>(o)] = true;
                int& h = holder[static_cast<size_t>(o)];
                if (h < 0 || place(h, seen)) {
                    h = a;
                    return true;
                }
            }
            return false;
        };
        for (int a : coming) {
            const Answer& y = A(a);
            if (y.lone == kAck && !rs232_ && Dev(y.instrument).loneMayCome) {
                if (std::any_of(owed.begin(), owed.end(), [&](int o) {
                        return !S(o).identification && S(o).until >= y.arrives;
                    }))
                    continue;
            } else {
                std::vector<bool> seen(sends_.size(), false);
                if (place(a, seen)) continue;
            }
            std::string others;
            for (int b : coming)
                if (b != a) others += "\n    " + Show(b) + ", to come at " + std::to_string(A(b).arrives);
            for (int o : owed) others += "\n    " + std::string(S(o).state == State::Owed ? "owed: " : "held: ") + Describe(o);
            Fail("no owed send is left to cover " + Show(a) + ", still to come at " + std::to_string(A(a).arrives) +
                 " within its sender's window; beside it:" + others);
            return;
        }
    }

    // The line is judged in full again once nothing is left that an answer
    // no send can be told to have given may have shifted: no request waits,
    // the class owes and holds nothing, no send settled by a lone character
    // has its window still open and no send whose window is open has its
    // own answer still to come.
    void ClearedWhenQuiet() {
        if (!confused_ || waiting_) return;
        const int64_t earliest = EarliestNow();
        for (const SendRec& x : sends_) {
            if (x.until <= earliest) continue;
            if (Pending(x) >= 0 || (x.state == State::Settled && x.how == How::Lone)) return;
        }
        for (int d = 1; d <= Devices(); ++d)
            if (owed_.OwedFrom(d, 0, now_) != 0 || owed_.SettledByLoneFrom(d, 0, now_) != 0) return;
        confused_ = false;
        clearedAt_ = now_;
        ++tally_.cleared;
        Note("  the line is judged in full again");
    }

    // Whether an identification or a lone answer is owed, and since when, as
    // asked, agrees with the sends owed and those held settled by a lone
    // character (`held`: their own may still come; an identification send,
    // owed only its text, owes none).
    void CheckQueries(const std::vector<bool>& held) {
        const std::vector<int> owedNow = OwedNow();
        bool lone = false;
        int64_t newestLone = -1;
        for (size_t s = 0; s < sends_.size(); ++s)
            if ((held[s] || sends_[s].state == State::Owed) && !sends_[s].identification) {
                lone = true;
                newestLone = std::max(newestLone, sends_[s].sentAt);
            }
        if (owed_.OwesLone(now_) != lone) Fail(std::string("OwesLone says ") + (lone ? "no" : "yes"));
        const int64_t since = rng_.Between(0, static_cast<int>(std::max<int64_t>(now_, 1)));
        const OwedSends::LoneOwed expected =
            !lone ? OwedSends::LoneOwed::None : newestLone >= since ? OwedSends::LoneOwed::Since : OwedSends::LoneOwed::Before;
        if (owed_.LoneOwedSince(since, now_) != expected) Fail("LoneOwedSince " + std::to_string(since) + " disagrees with the sends owed");
        const int d = rng_.Between(1, Devices());
        bool identification = false;
        for (int s : owedNow)
            if (S(s).device == d && S(s).identification) identification = true;
        if (owed_.OwesIdentification(d, now_) != identification)
            Fail("OwesIdentification of device " + std::to_string(d) + " says " + (identification ? "no" : "yes"));
    }

    std::string Text(Call call, int device, int a) const {
        std::ostringstream out;
        out << "at " << now_ << ": " << kCallNames[static_cast<int>(call)];
        if (device) out << " device " << device;
        if (a >= 0) out << " " << Show(a) << (A(a).dataOfTheLine ? " (of the line's kind)" : "");
        return out.str();
    }
};

// Runs the lines of the seeds from 1 on; the first that breaks a rule is run
// again with its calls written down. OWED_SENDS_LINE=<seed> runs that line
// alone and writes its calls down; OWED_SENDS_ALL=1 runs every line and lists
// each that breaks a rule (to see what a change to the class breaks), and
// OWED_SENDS_LINES=<n> runs n lines.
TEST(OwedSendsProperty, GeneratedLinesKeepTheInvariant) {
    uint64_t first = 1;
    int lines = 30000;
    if (const char* one = std::getenv("OWED_SENDS_LINE")) {
        first = std::strtoull(one, nullptr, 10);
        lines = 1;
    }
    const bool all = std::getenv("OWED_SENDS_ALL") != nullptr;
    if (const char* n = std::getenv("OWED_SENDS_LINES")) lines = std::atoi(n);
    int broken = 0;
    const auto start = std::chrono::steady_clock::now();
    int64_t calls = 0;
    Tally tally;
    for (int i = 0; i < lines; ++i) {
        const uint64_t seed = first + static_cast<uint64_t>(i);
        Line line(seed, lines == 1);
        const bool kept = line.Run();
        calls += line.calls();
        tally.Add(line.tally());
        if (kept && lines > 1) continue;
        if (all && !kept) {
            ++broken;
            std::cout << "seed " << seed << ": " << line.failure() << "\n";
            continue;
        }
        Line again(seed, true);
        again.Run();
        std::ostringstream written;
        for (const std::string& l : again.log()) written << "  " << l << "\n";
        ASSERT_TRUE(kept) << "seed " << seed << ": " << line.failure() << "\nthe calls:\n" << written.str();
        std::cout << written.str();
    }
    EXPECT_EQ(broken, 0) << "lines that broke a rule";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << lines << " lines (" << tally.cleanLines << " clean), " << calls << " calls of their links in " << seconds
              << " s; of them:\n";
    for (int i = 0; i < kCalls; ++i)
        std::cout << "  " << kCallNames[i] << " " << tally.made[i] << " (" << tally.returnedTrue[i] << " true), "
                  << tally.settled[i] << " sends settled\n";
    std::cout << "made: " << tally.strayLone << " stray lone characters, " << tally.strayTexts << " stray texts, "
              << tally.secondAnswers << " second answers, " << tally.brokenOff << " requests broken off, " << tally.binary
              << " binary reads, " << tally.forgetOther << " links started again during another's request and "
              << tally.forgetOwn << " during their own\n"
              << "seen: " << tally.settledByLone << " sends settled by a lone character, " << tally.handOns
              << " answers taken by a settled send (its lone character handed on; " << tally.heldBeforeOwed
              << " of them with an address, weighed against its device's owed sends), " << tally.settledByLoneSeen
              << " sends seen held so (SettledByLoneFrom) after a call, " << tally.settledByLoneAsked
              << " times one that must be held, " << tally.loneHeldChecks
              << " lone answers still to come while no request waited on a line not confused\n"
              << "confused: " << tally.confusedLines << " lines, judged in full again " << tally.cleared << " times, "
              << tally.judgedAfterConfusion << " calls judged in full after that\n"
              << "judged on every line: " << tally.lateIdentifications
              << " identification texts an older identification send gave past its window taken by a newer one; "
              << tally.stands << " refusals stored as a request's verdict (" << tally.standsConfused << " on a confused line), "
              << tally.standsOwn << " of them its own, " << tally.standsExcused << " beside an answer no rule places\n";
}

}  // namespace
