// The line's ledger alone, driven by generated lines whose every answer's
// true sender is known. Two to four own-protocol instruments share a bus; each
// answers every send as late as it is (20 ms to 60 s, the same for all its
// sends) with a wobble of its own (up to 0.5 s either way), in order, with a
// text, a lone refusal or nothing; one may be switched off for a while and on
// again as late as it was; stray lone characters that no send gave come now
// and then. The line is the ledger's client as a link is: one command on it at
// a time (a reading sent three times, an identification or a key once, each
// its time-out), the probe before a device's data request while the ledger
// says its device is out of step, a key held while some send may still give a
// lone answer; each answer is read at the tick after it came.
//
// Judged by what truly happened, never by the ledger's own rules:
// - every text the ledger places on a command was given by a send of that
//   command (an identification text: by an identification send of its device,
//   their texts being all alike);
// - every verdict a request takes is a lone character it truly got in its
//   waits, or one it cannot be told from: a stray, or one its true sender gave
//   past that send's window as the ledger knows it;
// - what the ledger shows of a device's lateness after it placed a text
//   holds the lateness that text truly came with (its least no later, its
//   most no sooner).
// The lines come from fixed seeds; a failure names the seed and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/OwedSends.h"

namespace {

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

constexpr int kTick = 20;
constexpr int64_t kKeep = 3000;     // three readings' time-outs
constexpr char kNak = AnswerCode::Refused, kAck = AnswerCode::Acknowledged;

enum class Kind { Reading, Identification, Key };

struct Device {
    int64_t late = 0;                 // how late it answers every send
    int64_t offFrom = -1, offUntil = -1;
    int64_t lateOn = -1;              // switched on again this late (-1: as late as it was)
    int64_t lastArrival = 0;          // it answers in order
};

struct Command {
    int device = 0;
    Kind kind = Kind::Reading;
    bool probe = false;
    uint64_t number = 0;
    int sends = 0;
    int32_t timeoutMs = 1000;
};

// An answer on its way or heard: its true sender.
struct Answer {
    int64_t at = 0;
    int device = 0;          // 0: a stray
    uint64_t command = 0;
    int64_t sentAt = 0;
    Kind kind = Kind::Reading;
    std::string text;        // a text, or one lone character
};

class Line {
public:
    Line(uint64_t seed) : rng_{seed} {
        const int n = rng_.Between(2, 4);
        for (int d = 1; d <= n; ++d) {
            Device dev;
            dev.late = rng_.Chance(65) ? rng_.Between(20, 400) : rng_.Between(1500, 60000);
            devices_[d] = dev;
        }
        if (rng_.Chance(40)) {
            Device& off = devices_[rng_.Between(1, n)];
            off.offFrom = rng_.Between(10, 90) * 1000;
            off.offUntil = off.offFrom + rng_.Between(5, 60) * 1000;
            if (rng_.Chance(50)) off.lateOn = rng_.Chance(50) ? rng_.Between(20, 400) : rng_.Between(1500, 60000);
        }
        strays_ = rng_.Chance(30);
        log_ << "seed " << seed << ":";
        for (const auto& [d, dev] : devices_) log_ << " device " << d << " " << dev.late << " ms late";
        log_ << "\n";
    }

    void Run(int64_t until) {
        for (now_ = kTick; now_ < until && !::testing::Test::HasFailure(); now_ += kTick) {
            Hear();
            Advance();
        }
    }

private:
    void Fail(const std::string& what) { ADD_FAILURE() << what << "\n" << log_.str(); }

    void Hear() {
        owed_.Looked(now_);
        std::stable_sort(coming_.begin(), coming_.end(), [](const Answer& a, const Answer& b) { return a.at < b.at; });
        while (!coming_.empty() && coming_.front().at <= now_) {
            const Answer a = coming_.front();
            coming_.erase(coming_.begin());
            Place(a);
        }
    }

    void Place(const Answer& a) {
        OwedSends::Heard heard;
        heard.device = a.device;
        heard.answer = a.text;
        heard.tagged = !OwedSends::IsLone(a.text);
        heard.identification = a.kind == Kind::Identification && heard.tagged;
        heard.ownModel = heard.identification;
        heard.heardAt = now_;
        log_ << now_ << ": heard " << (heard.tagged ? a.text : a.text == std::string(1, kNak) ? "NAK" : "ACK")
             << " of device " << a.device << " (sent " << a.sentAt << ", command " << a.command << ")";
        const OwedSends::Lateness before = owed_.LatenessOf(a.device);
        const OwedSends::Placed placed = owed_.Place(heard, now_);
        log_ << " -> " << (placed.what == OwedSends::Placed::What::Send ? "command " + std::to_string(placed.command)
                           : placed.what == OwedSends::Placed::What::Ambiguous ? "ambiguous" : "nothing")
             << "\n";
        heard_.push_back({now_, a});
        if (!heard.tagged || placed.what != OwedSends::Placed::What::Send) {
            if (onLine_ && !heard.tagged && placed.what == OwedSends::Placed::What::Send && placed.command == onLine_->number &&
                onLine_->kind == Kind::Key) {
                // A key takes a lone answer as it comes: one it did not give
                // leaves its own to come unplaced.
                if (a.command != onLine_->number) tookAnother_.insert(onLine_->number);
                End(std::string(1, a.text[0]));
            }
            return;
        }
        const auto truly = commands_.find(a.command);
        const auto on = commands_.find(placed.command);
        const bool alike = truly != commands_.end() && on != commands_.end() && truly->second.kind == Kind::Identification &&
                           on->second.kind == Kind::Identification && truly->second.device == on->second.device;
        if (placed.command != a.command && !alike)
            Fail("a text of command " + std::to_string(a.command) + " placed on command " + std::to_string(placed.command));
        // What the ledger learns of the device from a text placed on its own
        // command alone holds the lateness the text truly came with.
        const OwedSends::Lateness l = owed_.LatenessOf(a.device);
        const bool learnt = l.shown && (!before.shown || l.least != before.least || l.most != before.most);
        const int64_t truth = now_ - a.sentAt;
        const std::vector<int64_t>& own = sentAt_[a.command];
        const bool alone = std::find(own.begin(), own.end(), placed.newestSentAt) != own.end();
        if (placed.command == a.command && alone && learnt && (l.least > truth || l.most < truth - kTick))
            Fail("shown " + std::to_string(l.least) + "-" + std::to_string(l.most) + " ms late for a text " +
                 std::to_string(truth) + " ms late");
        if (onLine_ && (placed.command == onLine_->number || (alike && on->second.number == onLine_->number)))
            End(a.text);
    }

    // The command on the line ends with this answer ("" none).
    void End(const std::string& answer) {
        log_ << now_ << ": command " << onLine_->number << " ends with " << (answer.empty() ? "nothing" : answer) << "\n";
        onLine_.reset();
        quietUntil_ = now_ + 50;
    }

    void Advance() {
        if (onLine_) {
            if (now_ < timeoutAt_) return;
            Command& c = *onLine_;
            if (c.kind == Kind::Reading && c.sends < 3) {
                Send(c);
                return;
            }
            if (!c.probe) Judge(c);
            if (onLine_) End("");
            return;
        }
        if (now_ < quietUntil_) return;
        // The next device's command: most often a reading, now and then an
        // identification or a key.
        const int d = next_++ % static_cast<int>(devices_.size()) + 1;
        if (!rng_.Chance(30)) return;
        Command c;
        c.device = d;
        const int pick = rng_.Below(10);
        c.kind = pick < 7 ? Kind::Reading : pick < 9 ? Kind::Identification : Kind::Key;
        if (c.kind == Kind::Key && owed_.OwesLone(now_)) return;
        if (c.kind != Kind::Identification && !owed_.InStep(d, c.kind == Kind::Key ? TemplateType::Key : TemplateType::Measurement, false, now_)) {
            c.kind = Kind::Identification;
            c.probe = true;
        }
        c.timeoutMs = c.kind == Kind::Reading ? 1000 : 2000;
        c.number = ++numbers_;
        commands_[c.number] = c;
        onLine_ = c;
        firstSentAt_ = now_;
        Send(*onLine_);
    }

    void Send(Command& c) {
        OwedSends::Sent sent;
        sent.device = c.device;
        sent.command = c.number;
        sent.type = c.kind == Kind::Reading ? TemplateType::Measurement
                    : c.kind == Kind::Key   ? TemplateType::Key
                                            : TemplateType::Identification;
        sent.probe = c.probe;
        sent.timeoutMs = c.timeoutMs;
        sent.keepMs = kKeep;
        sent.loneWithoutAddress = true;
        owed_.Send(sent, now_);
        sentAt_[c.number].push_back(now_);
        ++c.sends;
        commands_[c.number].sends = c.sends;
        timeoutAt_ = now_ + c.timeoutMs;
        log_ << now_ << ": device " << c.device << " command " << c.number << " send " << c.sends << "\n";
        // The instrument's answer, in order, as late as it is.
        Device& dev = devices_[c.device];
        if (dev.lateOn >= 0 && now_ >= dev.offUntil) dev.late = std::exchange(dev.lateOn, -1);
        const int64_t wobble = rng_.Between(-500, 500);
        int64_t at = std::max(now_ + std::max<int64_t>(1, dev.late + wobble), dev.lastArrival + 1);
        const bool off = dev.offFrom >= 0 && now_ < dev.offUntil && at >= dev.offFrom;
        const int what = rng_.Below(10);
        if (!off && what < 8) {
            Answer a{at, c.device, c.number, now_, c.kind, ""};
            if (c.kind == Kind::Key) a.text.assign(1, rng_.Chance(70) ? kAck : kNak);
            else if (what == 7 && c.kind == Kind::Reading) a.text.assign(1, kNak);
            else if (c.kind == Kind::Identification) a.text = "ZI640" + std::to_string(c.device);
            else a.text = std::to_string(c.device) + "." + std::to_string(1000 + c.number * 10 + c.sends);
            dev.lastArrival = at;
            coming_.push_back(a);
        }
        if (strays_ && rng_.Chance(10))
            coming_.push_back({now_ + rng_.Between(20, 3000), 0, 0, 0, Kind::Reading, std::string(1, rng_.Chance(50) ? kNak : kAck)});
    }

    bool PastWindow(int64_t at, const Answer& a) {
        return at > owed_.WindowEnd(a.device, a.sentAt, commands_[a.command].timeoutMs, kKeep);
    }
    bool StrayAfter(int64_t from) {
        return std::any_of(heard_.begin(), heard_.end(), [&](const auto& h) {
            return h.first > from && OwedSends::IsLone(h.second.text) && (h.second.device == 0 || PastWindow(h.first, h.second));
        });
    }

    // A request ends without its text: the verdict the ledger finds its own.
    void Judge(const Command& c) {
        const char verdict = owed_.Verdict(c.device, c.number, firstSentAt_, now_);
        if (verdict == 0) return;
        bool excused = false;
        for (const auto& [at, a] : heard_) {
            if (at <= firstSentAt_ || a.text != std::string(1, verdict)) continue;
            if (a.command == c.number || a.device == 0) excused = true;
            // Past its true sender's window, it cannot be told from the request's
            // own; nor where its sender took another lone answer for its own,
            // or a lone character no send could be placed for (a stray, one
            // past its sender's window) came in the minute before: taken for
            // some open send's, it leaves the others one send fewer.
            else if (PastWindow(at, a) || tookAnother_.count(a.command) || StrayAfter(at - OwedSends::CapMs))
                excused = true;
        }
        if (!excused)
            Fail("command " + std::to_string(c.number) + " took a lone answer another open send gave, in its window");
        End(std::string(1, verdict));
    }

    Rng rng_;
    OwedSends owed_;
    std::map<int, Device> devices_;
    std::map<uint64_t, Command> commands_;
    std::map<uint64_t, std::vector<int64_t>> sentAt_;
    std::set<uint64_t> tookAnother_;
    std::vector<Answer> coming_;
    std::vector<std::pair<int64_t, Answer>> heard_;
    std::optional<Command> onLine_;
    int64_t now_ = 0, timeoutAt_ = 0, quietUntil_ = 0, firstSentAt_ = 0;
    uint64_t numbers_ = 0;
    int next_ = 0;
    bool strays_ = false;
    std::ostringstream log_;
};

TEST(OwedSendsProperty, GeneratedLinesPlaceEveryAnswerOnItsOwnCommandOrNone) {
    const uint64_t lines = std::getenv("KV_PROPERTY_LINES") ? std::strtoull(std::getenv("KV_PROPERTY_LINES"), nullptr, 10) : 300;
    const uint64_t first = std::getenv("KV_PROPERTY_SEED") ? std::strtoull(std::getenv("KV_PROPERTY_SEED"), nullptr, 10) : 1;
    for (uint64_t seed = first; seed < first + lines && !::testing::Test::HasFailure(); ++seed) {
        Line line(seed);
        line.Run(180000);
    }
}

}  // namespace
