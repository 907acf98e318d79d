// The owed sends alone, driven by generated lines whose every answer's true
// sender is known: two to four devices on a bus (or one on RS-232) take turns
// on the line; each send's instrument answers in time, late (past its owed
// window too) or not at all, with a text or a lone character, in order but
// for a lone verdict that may come after later answers (an instrument that
// answers in registers frames its refusals with its address); stray
// characters come between; the program's ticks come every 20 ms, some of them
// late. A small link here makes the calls a link makes (the sends it owes,
// what it reads and when, what it counts during a data request and how the
// request ends) and after every call the test looks at which sends are owed
// (OwedFrom) and checks what the rules make certain:
// - nothing is taken against a send that cannot have given it: every send no
//   longer owed, but for its window ending, its device's link starting again
//   or a later answer with its device's address, is matched to an answer
//   heard, one each, that it can have given (it went out before that was
//   read, its window was open when it may have come, its device's for an
//   addressed answer, of a kind it can answer);
// - an answer an owed send can have given is taken (and a lone refusal
//   during a data request is counted) and settles exactly one such send: the
//   oldest of its device for an addressed one, one whose window ends first
//   for a lone character on the bus; no owed send can have given one that is
//   not; a refusal counted during a request answered at its only send
//   settles a send whose window ends first;
// - no send stays owed once its answer was taken: every answer the owed
//   sends took, and every answer given them whose sender is still owed, went
//   to a send that can have given it, one each (the sender of a lone
//   character on a bus is never known for sure); the refusals of a request
//   still on the line, and those the rules leave unsettled (one counted
//   against a send whose window has ended since, or one an owed
//   identification can have given), are not yet taken;
// - a window that ended before the read before is over;
// - whether an identification or a lone answer is owed, as asked, agrees
//   with the sends owed.
// The lines come from fixed seeds; a failure gives the seed and the calls
// made, in order, with what they returned and which sends they settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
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

// The commands of the model as the line knows them.
enum class Kind { Reading, Get, Info, Identification, Key, Special };
constexpr Kind kKinds[] = {Kind::Reading, Kind::Get, Kind::Info, Kind::Identification, Kind::Key, Kind::Special};

int TypeOf(Kind k) {
    switch (k) {
        case Kind::Reading: return TemplateType::Measurement;
        case Kind::Get: return TemplateType::GetSetting;
        case Kind::Info: return TemplateType::DeviceInfo;
        case Kind::Identification: return TemplateType::Identification;
        case Kind::Key: return TemplateType::Key;
        case Kind::Special: return TemplateType::Special;
    }
    return 0;
}
bool AsksForData(Kind k) { return k == Kind::Reading || k == Kind::Get || k == Kind::Info || k == Kind::Identification; }
bool AsksForVerdict(Kind k) { return k == Kind::Key; }
const char* NameOf(Kind k) {
    switch (k) {
        case Kind::Reading: return "reading";
        case Kind::Get: return "get";
        case Kind::Info: return "info";
        case Kind::Identification: return "identification";
        case Kind::Key: return "key";
        case Kind::Special: return "special";
    }
    return "?";
}

enum class Text { None, Data, Identification, Special };

// An answer on the line, with the send that truly gave it.
struct Answer {
    int origin = -1;        // the send (-1: a stray character nobody sent)
    int instrument = 0;     // the device whose instrument gave it (0: none)
    char lone = 0;          // a lone character, or 0 for a text
    Text text = Text::None;
    int64_t arrives = 0;
    // As the link read it.
    bool read = false, delivered = false, tagged = false, dataOfTheLine = false;
    int device = 0;
    int64_t readAt = 0, readBefore = 0;
    int request = -1;       // the request whose data request counted it
    bool excused = false;   // the rules leave it unsettled
    int absorbedBy = -1;    // the send it was taken against (nothing taken and lost)
    bool taken = false;     // the owed sends said they took it, and a send was settled
};

enum class Left { Owed, NotYet, Expired, Forgotten, Order, Answer };

struct SendRec {
    int device = 0;
    Kind kind = Kind::Reading;
    bool identification = false;
    int request = 0;
    int64_t sentAt = 0, until = 0;
    // An answer read after this can be its (its sending time, or for a later
    // send of a request answered after a time-out, the send before it's).
    int64_t after = 0;
    int answer = -1;        // its true answer
    Left left = Left::NotYet;
    int64_t leftAt = 0;
    bool leftAtSettle = false;   // its window over when its request's refusals were settled
    bool lostForTexts = false;   // a later answer with its device's address came
    int matched = -1;            // the answer matched to it (nothing taken without one)
    int absorbs = -1;            // the answer taken against it (no answer taken and lost)
    int64_t owedAt = 0;
};

struct Request {
    int device = 0;
    Kind kind = Kind::Reading;
    bool probe = false;
    std::vector<int> sends;
    std::vector<int> counted;    // the lone characters it counted
    bool settled = false;
};

struct Device {
    int maxAttempt = 3;
    bool once = false;
    bool loneMayCome = true;
    int silence = 30;            // percent of sends left unanswered
    int timeoutScale = 100;      // percent
    int64_t lastArrival = 0;     // its instrument answers in order
};

enum class Call { Take, TakeLate, TakeSettled, Count, SettleCounted, SettleHeard, SettleAnswered, AnsweredInOrder, Forget, Owe };
constexpr int kCalls = 10;

// How often each call was made, and settled a send (to see what the lines
// reach).
struct Tally {
    int64_t made[kCalls] = {}, settled[kCalls] = {}, returnedTrue[kCalls] = {};
    void Add(const Tally& o) {
        for (int i = 0; i < kCalls; ++i) {
            made[i] += o.made[i];
            settled[i] += o.settled[i];
            returnedTrue[i] += o.returnedTrue[i];
        }
    }
};

class Line {
public:
    Line(uint64_t seed, bool trace) : rng_{seed}, trace_(trace) {}

    // Runs the line; false on the first broken rule (failure() says which).
    bool Run() {
        rs232_ = rng_.Chance(15);
        const int devices = rs232_ ? 1 : rng_.Between(2, 4);
        devices_.assign(static_cast<size_t>(devices) + 1, Device{});
        for (int d = 1; d <= devices; ++d) {
            Device& dev = devices_[static_cast<size_t>(d)];
            dev.maxAttempt = rng_.Between(1, 4);
            dev.once = rng_.Chance(15);
            dev.loneMayCome = rng_.Chance(75);
            dev.silence = rng_.Between(0, 70);
            dev.timeoutScale = rng_.Chance(50) ? 100 : rng_.Between(50, 250);
        }
        now_ = rng_.Between(1000, 5000);
        const int requests = rng_.Between(4, 16);
        for (int r = 0; r < requests && ok_; ++r) {
            Idle(rng_.Chance(30) ? 0 : rng_.Between(20, rng_.Chance(20) ? 9000 : 2500));
            if (!ok_) break;
            if (rng_.Chance(3)) {
                const int d = rng_.Between(1, devices);
                Do(Call::Forget, d, nullptr, [&] { owed_.Forget(d); return false; });
                continue;
            }
            if (rng_.Chance(10)) Stray(now_ + rng_.Between(0, 4000));
            OnTheLine();
        }
        if (ok_) Idle(rng_.Between(0, 12000));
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

    Device& Dev(int d) { return devices_[static_cast<size_t>(d)]; }
    int Devices() const { return static_cast<int>(devices_.size()) - 1; }

    int TimeoutOf(int d, Kind k) {
        const int base = k == Kind::Reading ? 1000 : 2000;
        return base * Dev(d).timeoutScale / 100;
    }
    int64_t WindowOf(int d, Kind k) {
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
        const SendRec& x = sends_[static_cast<size_t>(s)];
        std::ostringstream out;
        out << "send #" << s << " (device " << x.device << ", " << NameOf(x.kind) << (x.identification ? ", identification" : "")
            << ", sent " << x.sentAt << ", owed until " << x.until << ")";
        return out.str();
    }
    static std::string Show(const Answer& a) {
        std::ostringstream out;
        if (a.lone) out << "lone " << std::hex << static_cast<int>(a.lone) << std::dec << "h";
        else out << (a.text == Text::Identification ? "identification text" : a.text == Text::Special ? "special text" : "data text");
        out << (a.tagged ? " of device " + std::to_string(a.device) : std::string(" without address"));
        return out.str();
    }

    // ---- The instruments ----

    void Stray(int64_t at) {
        Answer a;
        a.lone = rng_.Chance(40) ? kRefused : rng_.Chance(50) ? kCancelled : kAck;
        a.arrives = at;
        answers_.push_back(a);
        onTheWay_.push_back(static_cast<int>(answers_.size()) - 1);
    }

    // The instrument's answer to the send, if any, on its way.
    void Answers(int s) {
        SendRec& x = sends_[static_cast<size_t>(s)];
        Device& dev = Dev(x.device);
        if (rng_.Chance(dev.silence)) return;
        Answer a;
        a.origin = s;
        a.instrument = x.device;
        const int pick = rng_.Below(100);
        switch (x.identification ? Kind::Identification : x.kind) {
            case Kind::Identification:
                if (pick < 85) a.text = Text::Identification;
                else a.lone = kRefused;
                break;
            case Kind::Reading:
            case Kind::Get:
            case Kind::Info:
                if (pick < 70) a.text = Text::Data;
                else a.lone = pick < 85 ? kRefused : kCancelled;
                break;
            case Kind::Key: a.lone = pick < 60 ? kAck : pick < 85 ? kRefused : kCancelled; break;
            case Kind::Special:
                if (pick < 50) a.text = Text::Special;
                else a.lone = kAck;
                break;
        }
        const int timeout = TimeoutOf(x.device, x.kind);
        const int64_t latest = timeout + WindowOf(x.device, x.kind) + 3000;
        int64_t delay = rng_.Chance(35) ? rng_.Between(5, timeout - 1) : rng_.Between(timeout, static_cast<int>(latest));
        a.arrives = x.sentAt + delay;
        // In order, but a lone verdict may come after the device's later answers.
        const bool loose = a.lone && AsksForVerdict(x.kind) && dev.loneMayCome;
        if (!loose) {
            a.arrives = std::max(a.arrives, dev.lastArrival + 1);
            dev.lastArrival = a.arrives;
        }
        x.answer = static_cast<int>(answers_.size());
        answers_.push_back(a);
        onTheWay_.push_back(static_cast<int>(answers_.size()) - 1);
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
            if (answers_[static_cast<size_t>(a)].arrives <= at) in.push_back(a);
        if (in.empty()) return in;
        std::stable_sort(in.begin(), in.end(), [&](int a, int b) {
            return answers_[static_cast<size_t>(a)].arrives < answers_[static_cast<size_t>(b)].arrives;
        });
        onTheWay_.erase(std::remove_if(onTheWay_.begin(), onTheWay_.end(),
                                       [&](int a) { return answers_[static_cast<size_t>(a)].arrives <= at; }),
                        onTheWay_.end());
        for (int a : in) {
            Answer& x = answers_[static_cast<size_t>(a)];
            x.read = true;
            x.readAt = at;
            x.readBefore = prevRead_;
            // Texts carry their device's address; a lone character only on
            // a line of one device (RS-232) or from an instrument that
            // answers in registers (its verdicts and refusals are framed).
            x.tagged = rs232_ || !x.lone || (x.instrument > 0 && !Dev(x.instrument).loneMayCome);
            x.device = rs232_ ? 1 : x.instrument;
        }
        return in;
    }

    OwedSends::Heard HeardOf(int a, int linkDevice) const {
        const Answer& x = answers_[static_cast<size_t>(a)];
        OwedSends::Heard heard;
        heard.device = x.tagged ? x.device : linkDevice;
        heard.answer = x.lone ? std::string(1, x.lone) : std::string(x.text == Text::Identification ? "ZI6401" : "7.00N");
        heard.tagged = x.tagged;
        heard.identification = x.text == Text::Identification;
        heard.dataOfTheLine = x.dataOfTheLine;
        heard.loneMayCome = devices_[static_cast<size_t>(heard.device)].loneMayCome;
        return heard;
    }

    // What a link reads outside a request of its own: taken against the
    // owed sends, else the settled ones.
    void HearLate(int a, int linkDevice) {
        Answer& x = answers_[static_cast<size_t>(a)];
        x.dataOfTheLine = false;
        const OwedSends::Heard heard = HeardOf(a, linkDevice);
        Do(Call::TakeLate, 0, &x, [&] { return owed_.TakeLate(heard, now_); });
    }

    void Idle(int64_t ms) {
        const int64_t end = now_ + ms;
        const int link = rng_.Between(1, Devices());
        while (now_ < end && ok_) {
            Tick();
            for (int a : Read(now_)) HearLate(a, link);
        }
    }

    void Tick() { now_ += rng_.Chance(3) ? rng_.Between(40, 1000) : 20; }

    // ---- A request on the line ----

    void OnTheLine() {
        Request r;
        r.device = rng_.Between(1, Devices());
        r.probe = rng_.Chance(10);
        r.kind = r.probe ? Kind::Identification : kKinds[rng_.Below(6)];
        const int c = r.device;
        const int id = static_cast<int>(requests_.size());
        requests_.push_back(r);
        const bool once = r.probe || Dev(c).once;
        const int allowed = once ? 1 : std::max(1, Dev(c).maxAttempt);
        const int timeout = TimeoutOf(c, r.kind);
        const bool identification = r.probe || r.kind == Kind::Identification;
        std::string heardLone, refusal;
        bool timedOut = false;
        int64_t firstSent = 0;
        auto own = [&]() -> Request& { return requests_[static_cast<size_t>(id)]; };
        auto sendTimes = [&] {
            std::vector<int64_t> times;
            for (int s : own().sends) times.push_back(sends_[static_cast<size_t>(s)].sentAt);
            return times;
        };
        // Owes its sends from `from` on, until `until`.
        auto owe = [&](size_t from, int64_t until) {
            std::vector<int64_t> times;
            std::vector<int> which;
            for (size_t i = from; i < own().sends.size(); ++i) {
                const int s = own().sends[i];
                sends_[static_cast<size_t>(s)].until = until;
                times.push_back(sends_[static_cast<size_t>(s)].sentAt);
                which.push_back(s);
            }
            Do(Call::Owe, 0, nullptr, [&] {
                owed_.Owe(c, TypeOf(r.kind), identification, times, until);
                return false;
            }, which);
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
            x.sentAt = x.after = now_;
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
                        for (size_t k = 1; k < own().sends.size(); ++k)
                            sends_[static_cast<size_t>(own().sends[k])].after =
                                sends_[static_cast<size_t>(own().sends[k - 1])].sentAt;
                        const std::vector<int64_t> times = sendTimes();
                        Do(Call::SettleAnswered, c, nullptr, [&] {
                            owed_.SettleAnswered(c, times, now_);
                            return false;
                        });
                        Settle(c, own().sends.size() > 1 ? sends_[static_cast<size_t>(own().sends[1])].sentAt : -1,
                               owedUntil);
                        return;
                    }
                    Do(Call::SettleCounted, c, nullptr, [&] {
                        owed_.SettleCounted(c);
                        return false;
                    });
                    if (timedOut) Settle(c, -1, 0);
                    return;
                }
                if (complete || !ok_ || now_ - sentAt <= timeout) continue;
                // The time-out.
                timedOut = true;
                ++calls_;
                if (refusal.empty() && owed_.Uncovered(c) > 0 && heardLone.find_first_not_of(heardLone[0]) == std::string::npos)
                    refusal = heardLone.substr(0, 1);
                if (static_cast<int>(own().sends.size()) < allowed && refusal.empty()) break;
                // Ended refused or unanswered: every send owed.
                owe(0, now_ + WindowOf(c, r.kind));
                const std::vector<int64_t> times = sendTimes();
                const size_t ownFirst = refusal.empty() ? 0 : 1;
                Do(Call::SettleHeard, c, nullptr, [&] {
                    owed_.SettleHeard(c, times, ownFirst);
                    return false;
                });
                Do(Call::SettleCounted, c, nullptr, [&] {
                    owed_.SettleCounted(c);
                    return false;
                });
                Settle(c, -1, 0);
                return;
            }
        }
    }

    // One answer read during request `id`'s wait, as the link judges it;
    // true when it is the request's own.
    bool Judge(int a, int id, std::string& heardLone, std::string& refusal) {
        Answer& x = answers_[static_cast<size_t>(a)];
        const Request& r = requests_[static_cast<size_t>(id)];
        const int c = r.device;
        if (x.tagged && x.device != c) {
            // Another device's answer on the bus: its own owed sends.
            x.dataOfTheLine = false;
            const OwedSends::Heard heard = HeardOf(a, c);
            Do(Call::TakeLate, 0, &x, [&] { return owed_.TakeLate(heard, now_); });
            return false;
        }
        const bool lone = x.lone != 0;
        const bool ofKind = lone ? !(x.lone == kAck && AsksForData(r.kind)) : !AsksForVerdict(r.kind);
        bool fits = true;
        if (lone) fits = !r.probe;
        else if (r.kind == Kind::Identification) fits = x.text == Text::Identification;
        else if (AsksForData(r.kind) && r.kind != Kind::Info) fits = x.text != Text::Identification;
        if (lone && !x.tagged && ofKind && fits && AsksForData(r.kind) && !r.probe) {
            heardLone += x.lone;
            x.request = id;
            const OwedSends::Heard heard = HeardOf(a, c);
            const bool counted = Do(Call::Count, c, &x, [&] { return owed_.Count(c, heard, now_); });
            if (counted) requests_[static_cast<size_t>(id)].counted.push_back(a);
            if (!counted && refusal.empty()) refusal = std::string(1, x.lone);
            return false;
        }
        x.dataOfTheLine = ofKind && !lone && AsksForData(r.kind);
        const OwedSends::Heard heard = HeardOf(a, c);
        if (Do(Call::Take, 0, &x, [&] { return owed_.Take(heard, now_); })) return false;
        if (ofKind && fits) {
            // The request's own: not the owed sends'.
            x.delivered = false;
            pool_.erase(std::find(pool_.begin(), pool_.end(), a));
            if (x.absorbedBy >= 0) sends_[static_cast<size_t>(x.absorbedBy)].absorbs = -1;
            x.absorbedBy = -1;
            for (SendRec& y : sends_)
                if (y.matched == a) Fail("the request's own answer was matched to " + Describe(static_cast<int>(&y - sends_.data())));
            if (x.tagged) {
                const bool lmc = Dev(c).loneMayCome;
                Do(Call::AnsweredInOrder, c, nullptr, [&] {
                    owed_.AnsweredInOrder(c, lmc);
                    return false;
                });
            }
            return true;
        }
        Do(Call::TakeSettled, 0, &x, [&] { return owed_.TakeSettled(heard, now_); });
        return false;
    }

    // The line settles after a request: the late answers of its later sends
    // (from `owedFrom`, -1 none) are waited for until `owedUntil`, then the
    // line is quiet for a while.
    void Settle(int c, int64_t owedFrom, int64_t owedUntil) {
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

    // ---- The oracle ----

    // What is read now may have come at any time after this.
    int64_t EarliestNow() const { return now_ > lastRead_ ? lastRead_ : prevRead_; }

    static bool OwesLone(const SendRec& x) { return !x.identification; }

    // Whether the send can have given the answer, by the rules alone.
    bool CanGive(const SendRec& x, const Answer& a, bool direct) const {
        if (!a.read || a.readAt <= x.after || x.until <= a.readBefore) return false;
        if (a.tagged && a.device != x.device) return false;
        // A refusal heard during the request's own waits may have been its
        // instrument's, whatever the request asks.
        if (!direct && a.request >= 0 && a.request == x.request) return true;
        if (x.identification) return !a.lone && a.text == Text::Identification;
        if (a.lone) return a.lone != kAck || !AsksForData(x.kind);
        if (direct && x.lostForTexts) return false;
        if (AsksForVerdict(x.kind)) return false;
        // A text of the kind the request on the line asks for is that
        // request's, or a data request's.
        if (a.dataOfTheLine && !AsksForData(x.kind)) return false;
        return a.text != Text::Identification || !AsksForData(x.kind) || x.kind == Kind::Info;
    }

    std::vector<int> OwedNow() const {
        std::vector<int> owed;
        for (size_t s = 0; s < sends_.size(); ++s)
            if (sends_[s].left == Left::Owed) owed.push_back(static_cast<int>(s));
        return owed;
    }

    // Which of the sends thought owed still are, as OwedFrom tells.
    std::vector<bool> Observe(const std::vector<int>& candidates) {
        std::vector<bool> in(sends_.size(), false);
        for (int d = 1; d <= Devices() && ok_; ++d) {
            std::vector<int> mine;
            for (int s : candidates)
                if (sends_[static_cast<size_t>(s)].device == d) mine.push_back(s);
            std::sort(mine.begin(), mine.end(),
                      [&](int a, int b) { return sends_[static_cast<size_t>(a)].sentAt < sends_[static_cast<size_t>(b)].sentAt; });
            int later = owed_.OwedFrom(d, mine.empty() ? 0 : sends_[static_cast<size_t>(mine.back())].sentAt + 1, now_);
            if (later != 0) {
                Fail("device " + std::to_string(d) + " owes a send the test never gave or no longer owed");
                return in;
            }
            for (size_t i = mine.size(); i-- > 0;) {
                const int from = owed_.OwedFrom(d, sends_[static_cast<size_t>(mine[i])].sentAt, now_);
                const int one = from - later;
                if (one != 0 && one != 1) {
                    Fail("device " + std::to_string(d) + " owes " + Describe(mine[i]) + " " + std::to_string(one) + " times");
                    return in;
                }
                in[static_cast<size_t>(mine[i])] = one == 1;
                later = from;
            }
            if (owed_.OwedFrom(d, 0, now_) != later) {
                Fail("device " + std::to_string(d) + " owes a send the test never gave or no longer owed");
                return in;
            }
        }
        return in;
    }

    // Kuhn's augmenting path: the send `s` is given an answer it can have
    // given, the answers given before moved where they can be.
    bool Augment(int s, std::vector<bool>& seen) {
        for (int a : pool_) {
            const size_t ai = static_cast<size_t>(a);
            if (seen[ai] || !CanGive(sends_[static_cast<size_t>(s)], answers_[ai], false)) continue;
            seen[ai] = true;
            const auto holder = std::find_if(sends_.begin(), sends_.end(), [&](const SendRec& x) { return x.matched == a; });
            if (holder == sends_.end() || Augment(static_cast<int>(holder - sends_.begin()), seen)) {
                sends_[static_cast<size_t>(s)].matched = a;
                return true;
            }
        }
        return false;
    }

    // The sends an answer was taken against (or its window ended when its
    // request's refusals were settled, or its link started again): where an
    // answer not taken against its own sender may have gone.
    bool TookAnAnswer(const SendRec& x) const {
        return x.left == Left::Answer || x.left == Left::Forgotten || (x.left == Left::Expired && x.leftAtSettle);
    }

    // Whether the answer must have been taken against a send by now: the
    // owed sends took it (and settled a send), or it was given to them (its
    // request's refusals settled, unless the rules leave it unsettled) while
    // its sender is owed and can have given it.
    bool MustBeTaken(const Answer& a) const {
        if (!a.delivered) return false;
        if (a.taken) return true;
        if (a.excused || a.origin < 0) return false;
        if (a.request >= 0 && !requests_[static_cast<size_t>(a.request)].settled) return false;
        const SendRec& x = sends_[static_cast<size_t>(a.origin)];
        return x.left == Left::Owed && CanGive(x, a, true);
    }

    bool GiveAnswer(int a, std::vector<bool>& seen) {
        for (size_t s = 0; s < sends_.size(); ++s) {
            SendRec& x = sends_[s];
            if (seen[s] || !TookAnAnswer(x) || !CanGive(x, answers_[static_cast<size_t>(a)], false)) continue;
            seen[s] = true;
            if (x.absorbs < 0 || GiveAnswer(x.absorbs, seen)) {
                x.absorbs = a;
                answers_[static_cast<size_t>(a)].absorbedBy = static_cast<int>(s);
                return true;
            }
        }
        return false;
    }

    // No send stays owed once its answer was taken: every answer taken (by
    // the rules) went to a send that can have given it, its sender or
    // another, one each.
    void CheckNothingOwedIsAnswered() {
        for (int a : pool_) {
            Answer& x = answers_[static_cast<size_t>(a)];
            const bool must = MustBeTaken(x);
            if (!must && x.absorbedBy >= 0) {
                sends_[static_cast<size_t>(x.absorbedBy)].absorbs = -1;
                x.absorbedBy = -1;
            }
            if (!must || x.absorbedBy >= 0) continue;
            std::vector<bool> seen(sends_.size(), false);
            if (!GiveAnswer(a, seen)) {
                const SendRec& sender = sends_[static_cast<size_t>(x.origin)];
                Fail(Describe(x.origin) + (sender.left == Left::Owed ? " is still owed" : " was settled") + ", but its answer (" +
                     Show(x) + ", read at " + std::to_string(x.readAt) + ") was taken and no send took it" +
                     (sender.left == Left::Owed ? "" : " that did not give another"));
                return;
            }
        }
    }

    // Makes a call and checks what it did. `answer`: the answer it is given;
    // `device`: the counter, or the device it names; `oweing`: the sends Owe
    // is given.
    template <typename F>
    bool Do(Call call, int device, Answer* answer, F&& f, const std::vector<int>& oweing = {}) {
        if (!ok_) return false;
        ++calls_;
        const std::vector<int> before = OwedNow();
        const std::vector<bool> wasIn = Observe(before);
        if (!ok_) return false;
        // The window of every send still owed was open after the read before.
        const int64_t earliest = EarliestNow();
        std::vector<int> candidates;
        int chosenExpected = -1;
        bool anyCandidate = false;
        const int ai = answer ? static_cast<int>(answer - answers_.data()) : -1;
        if (answer) {
            answer->delivered = true;
            pool_.push_back(ai);
        }
        // Between calls only windows end.
        for (int s : before) {
            if (wasIn[static_cast<size_t>(s)]) continue;
            if (sends_[static_cast<size_t>(s)].until > earliest) Fail(Describe(s) + " left owed between calls");
            MarkLeft(s, Left::Expired, false);
        }
        if (!ok_) return false;
        std::vector<int> owedBefore;
        for (int s : before)
            if (wasIn[static_cast<size_t>(s)]) owedBefore.push_back(s);
        if (answer && call != Call::TakeSettled) {
            for (int s : owedBefore)
                if (CanGive(sends_[static_cast<size_t>(s)], *answer, true)) candidates.push_back(s);
            anyCandidate = !candidates.empty();
            // An addressed answer is its device's oldest owed send's; a lone
            // one on the bus, one whose window ends first.
            for (int s : candidates) {
                const SendRec& x = sends_[static_cast<size_t>(s)];
                if (chosenExpected < 0) chosenExpected = s;
                else if (answer->tagged ? x.sentAt < sends_[static_cast<size_t>(chosenExpected)].sentAt
                                        : x.until < sends_[static_cast<size_t>(chosenExpected)].until)
                    chosenExpected = s;
            }
        }
        std::string callText;
        if (trace_) callText = Text(call, device, answer);
        const bool result = f();
        Note(callText + " -> " + (result ? "true" : "false"));
        if (trace_ && !oweing.empty()) {
            std::string owes = "  owes until " + std::to_string(sends_[static_cast<size_t>(oweing.front())].until) + ":";
            for (int s : oweing) owes += " #" + std::to_string(s);
            Note(owes);
        }
        for (int s : oweing) {
            sends_[static_cast<size_t>(s)].left = Left::Owed;
            sends_[static_cast<size_t>(s)].leftAt = 0;
            sends_[static_cast<size_t>(s)].owedAt = now_;
        }
        const std::vector<int> after = OwedNow();
        const std::vector<bool> isIn = Observe(after);
        if (!ok_) return result;
        const int64_t earliestAfter = EarliestNow();
        std::vector<int> gone;
        for (int s : after) {
            const SendRec& x = sends_[static_cast<size_t>(s)];
            if (isIn[static_cast<size_t>(s)]) {
                if (x.until <= earliestAfter) Fail(Describe(s) + " is still owed after its window ended");
                continue;
            }
            if (std::find(oweing.begin(), oweing.end(), s) != oweing.end() && x.until > earliestAfter) {
                Fail(Describe(s) + " was owed and is not");
                return result;
            }
            gone.push_back(s);
        }
        if (!ok_) return result;
        if (trace_ && !gone.empty()) {
            std::string left = "  no longer owed:";
            for (int s : gone) left += " #" + std::to_string(s);
            Note(left);
        }
        const bool settle = call == Call::SettleCounted || call == Call::SettleHeard || call == Call::SettleAnswered;
        // What left for its window, its link, or a later addressed answer of its device.
        std::vector<int> byAnswer;
        for (int s : gone) {
            const SendRec& x = sends_[static_cast<size_t>(s)];
            if (x.until <= earliestAfter) {
                MarkLeft(s, Left::Expired, settle);
            } else if (call == Call::Forget) {
                if (x.device == device) MarkLeft(s, Left::Forgotten, false);
                else Fail(Describe(s) + " was forgotten with device " + std::to_string(device) + "'s link");
            } else if (call == Call::AnsweredInOrder && x.device == device) {
                if (Dev(device).loneMayCome && OwesLone(x)) Fail(Describe(s) + " left though its lone verdict may still come");
                else MarkLeft(s, Left::Order, false);
            } else {
                byAnswer.push_back(s);
            }
        }
        if (!ok_) return result;
        switch (call) {
            case Call::Forget:
                for (int s : after)
                    if (isIn[static_cast<size_t>(s)] && sends_[static_cast<size_t>(s)].device == device)
                        Fail(Describe(s) + " is still owed after its link started again");
                break;
            case Call::AnsweredInOrder:
                for (int s : after) {
                    SendRec& x = sends_[static_cast<size_t>(s)];
                    if (!isIn[static_cast<size_t>(s)] || x.device != device) continue;
                    if (!(Dev(device).loneMayCome && OwesLone(x))) Fail(Describe(s) + " is still owed after a later answer of its device");
                    x.lostForTexts = true;
                }
                break;
            case Call::Owe:
            case Call::Count:
                if (!byAnswer.empty()) Fail(Describe(byAnswer.front()) + " left owed, though nothing was taken");
                if (call == Call::Count && result != anyCandidate)
                    Fail(std::string("a lone refusal during a data request was ") + (result ? "counted, though no owed send can have given it"
                                                                                             : "not counted, though an owed send can have given it"));
                break;
            case Call::Take:
            case Call::TakeLate:
                if (anyCandidate || call == Call::Take) {
                    CheckTaken(call, *answer, result, anyCandidate, chosenExpected, candidates, byAnswer);
                    break;
                }
                [[fallthrough]];
            case Call::TakeSettled:
                // A settled send gave it and its lone character is taken
                // again, or its device's send owed a lone answer gave it.
                if (byAnswer.size() > 1) Fail("one answer settled " + std::to_string(byAnswer.size()) + " sends");
                if (!result && !byAnswer.empty()) Fail("an answer nothing took settled " + Describe(byAnswer.front()));
                break;
            case Call::SettleCounted:
                // Each refusal was counted against the send whose window ends
                // first: none owed before the request, that can have given
                // one, is left owed with a window that ends before a settled one's.
                for (int s : byAnswer)
                    for (int y : after) {
                        const SendRec& x = sends_[static_cast<size_t>(s)];
                        const SendRec& other = sends_[static_cast<size_t>(y)];
                        if (!isIn[static_cast<size_t>(y)] || !OwesLone(other) || other.until >= x.until) continue;
                        if (other.owedAt < RequestStart(device))
                            Fail(Describe(s) + " was settled by a refusal counted against it, though " + Describe(y) +
                                 ", owed before, can have given it and its window ends first");
                    }
                [[fallthrough]];
            case Call::SettleHeard:
            case Call::SettleAnswered:
                Settled(call, device, before);
                break;
        }
        if (!ok_) return result;
        if (answer && result && !byAnswer.empty()) answer->taken = true;
        tally_.made[static_cast<int>(call)]++;
        tally_.returnedTrue[static_cast<int>(call)] += result ? 1 : 0;
        tally_.settled[static_cast<int>(call)] += static_cast<int64_t>(byAnswer.size());
        for (int s : byAnswer) {
            MarkLeft(s, Left::Answer, false);
            if (!ok_) return result;
        }
        // (An answer Take leaves goes on to the request or TakeSettled.)
        if (call != Call::Take || result) CheckNothingOwedIsAnswered();
        if (!ok_) return result;
        // Whether an identification or a lone answer is owed, as asked.
        bool lone = false;
        for (int s : after)
            if (isIn[static_cast<size_t>(s)] && OwesLone(sends_[static_cast<size_t>(s)])) lone = true;
        if (owed_.OwesLone(now_) != lone) Fail(std::string("OwesLone says ") + (lone ? "no" : "yes"));
        const int d = rng_.Between(1, Devices());
        bool identification = false;
        for (int s : after)
            if (isIn[static_cast<size_t>(s)] && sends_[static_cast<size_t>(s)].device == d && sends_[static_cast<size_t>(s)].identification)
                identification = true;
        if (owed_.OwesIdentification(d, now_) != identification)
            Fail("OwesIdentification of device " + std::to_string(d) + " says " + (identification ? "no" : "yes"));
        return result;
    }

    void MarkLeft(int s, Left how, bool atSettle) {
        SendRec& x = sends_[static_cast<size_t>(s)];
        x.left = how;
        x.leftAt = now_;
        x.leftAtSettle = atSettle;
        if (how != Left::Answer) return;
        std::vector<bool> seen(answers_.size(), false);
        if (!Augment(s, seen)) Fail(Describe(s) + " was settled, but no answer heard that it can have given is left for it");
    }

    // Take's outcome; `byAnswer` is left with the send it settled (its
    // device's older sends it showed lost are taken out).
    void CheckTaken(Call call, const Answer& a, bool result, bool anyCandidate, int chosenExpected,
                    const std::vector<int>& candidates, std::vector<int>& byAnswer) {
        const char* name = call == Call::Take ? "Take" : "TakeLate";
        if (result != anyCandidate && call == Call::Take) {
            Fail(std::string(name) + " of a " + Show(a) + (result ? " took it, though no owed send can have given it"
                                                                  : " took nothing, though an owed send can have given it"));
            return;
        }
        if (!anyCandidate) {
            if (!byAnswer.empty()) Fail(std::string(name) + " took nothing but settled " + Describe(byAnswer.front()));
            return;
        }
        if (!result) {
            Fail(std::string(name) + " of a " + Show(a) + " took nothing, though an owed send can have given it");
            return;
        }
        // Exactly one send settled, and the one the rules name (for a lone
        // character on the bus, any whose window ends first); its device's
        // older sends lost with an addressed answer.
        int chosen = -1;
        for (int s : byAnswer) {
            const SendRec& x = sends_[static_cast<size_t>(s)];
            const SendRec& expected = sends_[static_cast<size_t>(chosenExpected)];
            const bool isChosen = std::find(candidates.begin(), candidates.end(), s) != candidates.end() &&
                                  (a.tagged ? s == chosenExpected : x.until == expected.until);
            if (isChosen && chosen < 0) {
                chosen = s;
                continue;
            }
            const bool older = a.tagged && x.device == a.device && x.sentAt < expected.sentAt;
            if (!older || (Dev(x.device).loneMayCome && OwesLone(x))) {
                Fail(std::string(name) + " of a " + Show(a) + " settled " + Describe(s) + "; the rules name " + Describe(chosenExpected));
                return;
            }
        }
        if (chosen < 0) {
            Fail(std::string(name) + " of a " + Show(a) + " settled none of the sends that can have given it, such as " +
                 Describe(chosenExpected));
            return;
        }
        // The rest are lost (older sends of the device: no answer for them).
        std::vector<int> lost;
        for (int s : byAnswer)
            if (s != chosen) lost.push_back(s);
        for (int s : lost) {
            // Mark as lost by order now, so that they are not matched.
            SendRec& x = sends_[static_cast<size_t>(s)];
            x.left = Left::Order;
            x.leftAt = now_;
        }
        byAnswer.assign(1, chosen);
        if (a.tagged) {
            // The device's older sends still owed are owed only a lone verdict now.
            for (SendRec& x : sends_)
                if (x.left == Left::Owed && x.device == a.device && x.sentAt < sends_[static_cast<size_t>(chosen)].sentAt)
                    x.lostForTexts = true;
        }
    }

    // When the request of the device on the line began.
    int64_t RequestStart(int c) const {
        for (size_t r = requests_.size(); r-- > 0;)
            if (requests_[r].device == c && !requests_[r].sends.empty())
                return sends_[static_cast<size_t>(requests_[r].sends.front())].sentAt;
        return 0;
    }

    // A request's refusals settled: the ones it counted are taken now, but
    // for those the rules leave unsettled.
    void Settled(Call call, int c, const std::vector<int>& before) {
        Request* r = nullptr;
        for (Request& q : requests_)
            if (q.device == c && !q.settled && !q.sends.empty()) r = &q;
        if (!r) return;
        const int64_t start = sends_[static_cast<size_t>(r->sends.front())].sentAt;
        bool identificationOwed = false;
        for (int s : before) {
            const SendRec& x = sends_[static_cast<size_t>(s)];
            if (x.left == Left::Owed && x.identification && x.device != c) identificationOwed = true;
        }
        for (int a : r->counted) {
            Answer& x = answers_[static_cast<size_t>(a)];
            // One an owed identification can have given settles nothing.
            if (call == Call::SettleAnswered && identificationOwed) x.excused = true;
            // One counted against a send whose window ended since was that send's.
            for (const SendRec& z : sends_)
                if ((z.left == Left::Expired || z.left == Left::Forgotten) && z.leftAt >= x.readAt && z.leftAt >= start &&
                    CanGive(z, x, true))
                    x.excused = true;
        }
        if (call != Call::SettleHeard) r->settled = true;
    }

    std::string Text(Call call, int device, const Answer* a) const {
        static const char* const names[] = {"Take", "TakeLate", "TakeSettled", "Count", "SettleCounted",
                                            "SettleHeard", "SettleAnswered", "AnsweredInOrder", "Forget", "Owe"};
        std::ostringstream out;
        out << "at " << now_ << ": " << names[static_cast<int>(call)];
        if (device) out << " device " << device;
        if (a) out << " " << Show(*a) << (a->dataOfTheLine ? " (of the line's kind)" : "") << ", its sender "
                   << (a->origin >= 0 ? Describe(a->origin) : std::string("none"));
        return out.str();
    }
};

// Runs the lines of the seeds from `kFirst` on; the first that breaks a rule
// is run again with its calls written down. OWED_SENDS_LINE=<seed> runs that
// line alone and writes its calls down.
TEST(OwedSendsProperty, GeneratedLinesKeepTheInvariant) {
    uint64_t first = 1;
    int lines = 30000;
    if (const char* one = std::getenv("OWED_SENDS_LINE")) {
        first = std::strtoull(one, nullptr, 10);
        lines = 1;
    }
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
        Line again(seed, true);
        again.Run();
        std::ostringstream written;
        for (const std::string& l : again.log()) written << "  " << l << "\n";
        ASSERT_TRUE(kept) << "seed " << seed << ": " << line.failure() << "\nthe calls:\n" << written.str();
        std::cout << written.str();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    static const char* const names[] = {"Take", "TakeLate", "TakeSettled", "Count", "SettleCounted",
                                        "SettleHeard", "SettleAnswered", "AnsweredInOrder", "Forget", "Owe"};
    std::cout << lines << " lines, " << calls << " calls of their links in " << seconds << " s; of them:\n";
    for (int i = 0; i < kCalls; ++i)
        std::cout << "  " << names[i] << " " << tally.made[i] << " (" << tally.returnedTrue[i] << " true), "
                  << tally.settled[i] << " sends settled\n";
}

}  // namespace
