#include "engine/OwedSends.h"

#include <algorithm>
#include <functional>

#include "engine/LineProtocol.h"

namespace {

bool IsAck(char c) { return c == AnswerCode::Acknowledged; }

// The kinds of text a command of this type takes: an identification text, any
// other text.
struct TextKinds {
    bool identification = false;
    bool data = false;
};

TextKinds TextsOf(const OwedSends::Sent& s) {
    if (s.probe || s.type == TemplateType::Identification) return {true, false};
    if (LineProtocol::AsksForVerdict(s.type)) return {false, s.textAnswer};
    if (LineProtocol::AsksForData(s.type) && s.type != TemplateType::DeviceInfo) return {false, true};
    return {true, true};
}

// A verdict (a password's, set's or key's lone answer) may come after its
// device's later answers; every other answer comes in order.
bool OutOfOrder(const OwedSends::Sent& s) { return LineProtocol::AsksForVerdict(s.type); }

}  // namespace

bool OwedSends::GivesText(const Sent& s, bool identification, bool ownModel) {
    const TextKinds kinds = TextsOf(s);
    if (identification && (s.probe || s.type == TemplateType::Identification)) return true;
    // A data request never takes an identification text of its own device's
    // model (the device's late identification); one of another model it may.
    if (identification && kinds.identification) return true;
    if (identification && ownModel) return false;
    return kinds.data;
}

bool OwedSends::GivesLone(const Sent& s, char c) {
    // The probe takes nothing but its text; a data request (the
    // identification among them) is refused or cancelled, never acknowledged.
    if (s.probe) return false;
    if (IsAck(c)) return !LineProtocol::AsksForData(s.type);
    return true;
}

OwedSends::Known& OwedSends::KnownOf(int device) {
    for (Known& k : known_)
        if (k.device == device) return k;
    known_.push_back({device, {}});
    return known_.back();
}

OwedSends::Lateness OwedSends::LatenessOf(int device) const {
    for (const Known& k : known_)
        if (k.device == device) return k.lateness;
    return {};
}

int64_t OwedSends::WindowStart(int device, int64_t sentAt) const {
    return sentAt + std::max<int64_t>(0, LatenessOf(device).least - 2 * WobbleMs);
}

int64_t OwedSends::WindowStart(const Record& r) const { return WindowStart(r.sent.device, r.at); }

int64_t OwedSends::WindowEnd(int device, int64_t sentAt, int32_t timeoutMs, int64_t keepMs) const {
    const Lateness l = LatenessOf(device);
    return sentAt + std::min<int64_t>(CapMs, std::max<int64_t>({keepMs, timeoutMs, l.most + 2 * WobbleMs}));
}

int64_t OwedSends::WindowEnd(const Record& r) const {
    return WindowEnd(r.sent.device, r.at, r.sent.timeoutMs, r.sent.keepMs);
}

void OwedSends::Looked(int64_t at) {
    if (at == lookedAt_) return;
    lookedBefore_ = lookedAt_;
    lookedAt_ = at;
}

void OwedSends::Expire(int64_t now) {
    // What is read now may have come right after the read before: a send
    // within the cap then may have given it.
    const int64_t earliest = std::min(now, (now > lookedAt_ ? lookedAt_ : lookedBefore_) + 1);
    std::erase_if(sends_, [&](const Record& r) { return (!r.textOpen && !r.loneOpen) || r.at + CapMs < earliest; });
    std::erase_if(heard_, [&](const Lone& l) { return l.at + CapMs < earliest; });
}

void OwedSends::Send(const Sent& sent, int64_t at) {
    Expire(at);
    Record r;
    r.sent = sent;
    r.at = at;
    const TextKinds kinds = TextsOf(sent);
    r.textOpen = kinds.identification || kinds.data;
    r.loneOpen = !sent.probe;
    sends_.push_back(r);
}

void OwedSends::Answer(size_t index, bool text) {
    Record& taken = sends_[index];
    taken.answered = true;
    taken.textOpen = false;
    taken.loneOpen = false;
    if (!text) return;
    // The device answers in order: its older sends are in or lost, but for a
    // verdict, which may still come.
    for (size_t i = 0; i < index; ++i) {
        Record& r = sends_[i];
        if (r.sent.device != taken.sent.device) continue;
        r.textOpen = false;
        if (!OutOfOrder(r.sent)) r.loneOpen = false;
    }
}

OwedSends::Placed OwedSends::Place(const Heard& heard, int64_t now) {
    Expire(now);
    const int64_t heardAt = std::min(heard.heardAt == 0 ? now : heard.heardAt, now);
    if (heard.answer.empty()) return {};
    if (!heard.tagged && IsLone(heard.answer)) return PlaceLone(heard, heardAt);
    return PlaceText(heard, heardAt);
}

OwedSends::Placed OwedSends::PlaceText(const Heard& heard, int64_t heardAt) {
    // An answer naming its device (a text, or a lone answer with its
    // address or on a line of one device).
    const bool lone = IsLone(heard.answer);
    // A damaged frame of the device (07h): any send's but an identification's.
    const bool damaged = heard.answer.size() == 1 && heard.answer[0] == AnswerCode::Invalid;
    const int64_t earliest = std::min(heardAt, (heardAt > lookedAt_ ? lookedAt_ : lookedBefore_) + 1);
    // (What waited in the input when a send went out was read and placed
    // before it: anything read since came after it, in its millisecond too.)
    const auto gives = [&](const Record& r) {
        if (r.sent.device != heard.device || r.at > heardAt) return false;
        if (damaged) return (r.textOpen || r.loneOpen) && !r.sent.probe && r.sent.type != TemplateType::Identification;
        return lone ? r.loneOpen && GivesLone(r.sent, heard.answer[0])
                    : r.textOpen && GivesText(r.sent, heard.identification, heard.ownModel);
    };
    // A text's window has no end but the cap; a lone answer is its send's
    // only up to its window's end, as one without an address.
    const auto begun = [&](const Record& r) { return WindowStart(r) <= heardAt; };
    const auto open = [&](const Record& r) { return !lone || WindowEnd(r) >= earliest; };
    std::vector<size_t> candidates;
    for (size_t i = 0; i < sends_.size(); ++i)
        if (gives(sends_[i]) && open(sends_[i]) && begun(sends_[i])) candidates.push_back(i);
    // None whose window has begun: the device answers sooner than it showed.
    if (candidates.empty())
        for (size_t i = 0; i < sends_.size(); ++i)
            if (gives(sends_[i]) && open(sends_[i])) candidates.push_back(i);
    if (candidates.empty()) {
        if (lone) heard_.push_back({heard.answer[0], heardAt, earliest, heard.device});
        return {};
    }
    const Record& oldest = sends_[candidates.front()];
    const Record& newest = sends_[candidates.back()];
    bool one = true;
    for (size_t i : candidates) one = one && sends_[i].sent.command == oldest.sent.command;
    const bool identification = !lone && heard.identification &&
                                std::all_of(candidates.begin(), candidates.end(), [&](size_t i) {
                                    return sends_[i].sent.probe || sends_[i].sent.type == TemplateType::Identification;
                                });
    if (!one && !identification) {
        if (getenv("KV_LEDGER_DEBUG")) for (size_t i : candidates) fprintf(stderr, "  text candidate dev %d sent %lld type %d start %lld end %lld lone %d tagged %d\n", sends_[i].sent.device, (long long)sends_[i].at, sends_[i].sent.type, (long long)WindowStart(sends_[i]), (long long)WindowEnd(sends_[i]), lone, heard.tagged);
        if (lone) heard_.push_back({heard.answer[0], heardAt, earliest, heard.device});
        Placed ambiguous;
        ambiguous.what = Placed::What::Ambiguous;
        ambiguous.device = heard.device;
        return ambiguous;
    }
    Placed placed;
    placed.what = Placed::What::Send;
    placed.device = heard.device;
    placed.command = oldest.sent.command;
    placed.sentAt = oldest.at;
    placed.newestSentAt = newest.at;
    placed.identification = identification;
    // What it shows of the device's lateness, when it is one command's: after
    // the newest send it may have answered at least, after the oldest at most.
    // (An identification text of one of several identifications shows nothing.)
    if (one)
        KnownOf(heard.device).lateness = {true, std::max<int64_t>(0, earliest - newest.at), std::min(CapMs, heardAt - oldest.at)};
    if (identification) {
        std::erase_if(identified_, [&](const Identification& i) { return i.device == heard.device; });
        identified_.push_back({heard.device, oldest.at, newest.at, heard.answer, heardAt});
    }
    Answer(candidates.front(), true);
    return placed;
}

bool OwedSends::CanGiveLone(const Record& r, const Lone& l, bool begun) const {
    const bool named = l.device == 0 ? r.sent.loneWithoutAddress : r.sent.device == l.device;
    return r.loneOpen && named && GivesLone(r.sent, l.c) && r.at <= l.at && (!begun || WindowStart(r) <= l.at) &&
           WindowEnd(r) >= l.earliest;
}

OwedSends::Placed OwedSends::PlaceLone(const Heard& heard, int64_t heardAt) {
    // A lone character without an address: any device's whose lone answers
    // carry none, within the send's window.
    const Lone lone{heard.answer[0], heardAt, std::min(heardAt, (heardAt > lookedAt_ ? lookedAt_ : lookedBefore_) + 1)};
    std::vector<size_t> candidates;
    for (size_t i = 0; i < sends_.size(); ++i)
        if (CanGiveLone(sends_[i], lone, true)) candidates.push_back(i);
    // None whose window has begun: sooner than its device showed.
    if (candidates.empty())
        for (size_t i = 0; i < sends_.size(); ++i)
            if (CanGiveLone(sends_[i], lone, false)) candidates.push_back(i);
    Placed placed;
    if (candidates.empty()) {
        heard_.push_back(lone);
        return placed;
    }
    const Record& oldest = sends_[candidates.front()];
    bool one = true;
    for (size_t i : candidates) one = one && sends_[i].sent.command == oldest.sent.command;
    if (!one) {
        if (getenv("KV_LEDGER_DEBUG")) for (size_t i : candidates) fprintf(stderr, "  lone candidate dev %d sent %lld type %d start %lld end %lld\n", sends_[i].sent.device, (long long)sends_[i].at, sends_[i].sent.type, (long long)WindowStart(sends_[i]), (long long)WindowEnd(sends_[i]));
        heard_.push_back(lone);
        placed.what = Placed::What::Ambiguous;
        return placed;
    }
    placed.what = Placed::What::Send;
    placed.device = oldest.sent.device;
    placed.command = oldest.sent.command;
    placed.sentAt = oldest.at;
    placed.newestSentAt = oldest.at;
    // A verdict is its command's answer; any other send's lone answer may be a
    // stray's, and its own text may still come: it is weighed with the other
    // lone characters when its request ends.
    if (Verdicts(oldest.sent.type)) Answer(candidates.front(), false);
    else heard_.push_back(lone);
    return placed;
}

bool OwedSends::Verdicts(int type) { return LineProtocol::AsksForVerdict(type); }

size_t OwedSends::Match(const std::vector<Lone>& chars, uint64_t exclude) const {
    // The most of the characters distinct open sends (not of `exclude`) can
    // have given, each one.
    std::vector<std::vector<size_t>> can(chars.size());
    for (size_t k = 0; k < chars.size(); ++k)
        for (size_t i = 0; i < sends_.size(); ++i)
            if (sends_[i].sent.command != exclude && CanGiveLone(sends_[i], chars[k], false)) can[k].push_back(i);
    std::vector<size_t> by(sends_.size(), chars.size());
    std::function<bool(size_t, std::vector<bool>&)> place = [&](size_t k, std::vector<bool>& seen) {
        for (size_t i : can[k]) {
            if (seen[i]) continue;
            seen[i] = true;
            if (by[i] == chars.size() || place(by[i], seen)) {
                by[i] = k;
                return true;
            }
        }
        return false;
    };
    size_t n = 0;
    for (size_t k = 0; k < chars.size(); ++k) {
        std::vector<bool> seen(sends_.size(), false);
        if (place(k, seen)) ++n;
    }
    return n;
}

char OwedSends::Verdict(int device, uint64_t command, int64_t from, int64_t now) {
    Expire(now);
    const auto own = std::find_if(sends_.begin(), sends_.end(),
                                  [&](const Record& r) { return r.sent.device == device && r.sent.command == command; });
    if (own == sends_.end()) return 0;
    // The characters heard in its waits that it may take (a data request no
    // acknowledge), after those heard before.
    std::vector<Lone> before, during;
    for (const Lone& l : heard_) {
        if (l.at <= from) before.push_back(l);
        else if (GivesLone(own->sent, l.c)) during.push_back(l);
        else before.push_back(l);
    }
    if (during.empty()) return 0;
    std::vector<Lone> all = before;
    all.insert(all.end(), during.begin(), during.end());
    // One is the request's own when the other sends cannot have given them all.
    if (Match(all, command) >= Match(before, command) + during.size()) return 0;
    const char c = during.front().c;
    for (const Lone& l : during)
        if (l.c != c) return 0;
    // It answered the request's first send, and is heard no more.
    heard_.erase(std::find_if(heard_.begin(), heard_.end(), [&](const Lone& l) { return l.at > from && l.c == c; }));
    own->loneOpen = false;
    return c;
}

bool OwedSends::InStep(int device, int type, bool probe, int64_t now) {
    Expire(now);
    Sent next;
    next.type = type;
    next.probe = probe;
    next.textAnswer = true;
    const TextKinds kinds = TextsOf(next);
    for (const Record& r : sends_) {
        if (r.sent.device != device) continue;
        const TextKinds given = TextsOf(r.sent);
        if (r.textOpen && ((given.identification && kinds.identification) || (given.data && kinds.data))) return false;
        // A lone answer of an older request comes in order before the next
        // one's; a verdict may come later and holds the commands answered by
        // one alone (OwesLone).
        if (r.loneOpen && !OutOfOrder(r.sent) && WindowEnd(r) >= now && !probe &&
            (GivesLone(next, AnswerCode::Refused) || GivesLone(next, AnswerCode::Acknowledged)))
            return false;
    }
    return true;
}

bool OwedSends::Owes(uint64_t command, int64_t now) {
    Expire(now);
    return std::any_of(sends_.begin(), sends_.end(),
                       [&](const Record& r) { return r.sent.command == command && (r.textOpen || r.loneOpen); });
}

bool OwedSends::OwesLone(int64_t now) {
    Expire(now);
    return std::any_of(sends_.begin(), sends_.end(), [&](const Record& r) { return r.loneOpen && WindowEnd(r) >= now; });
}

OwedSends::LoneOwed OwedSends::LoneOwedSince(int64_t since, int64_t now) {
    Expire(now);
    LoneOwed found = LoneOwed::None;
    for (const Record& r : sends_) {
        if (!r.loneOpen || WindowEnd(r) < now) continue;
        if (r.at >= since) return LoneOwed::Since;
        found = LoneOwed::Before;
    }
    return found;
}

bool OwedSends::Identified(int device, int64_t sentAt, std::string& text, int64_t& heardAt) const {
    for (const Identification& i : identified_)
        if (i.device == device && i.heardAt > sentAt) {
            text = i.text;
            heardAt = i.heardAt;
            return true;
        }
    return false;
}

bool OwedSends::AwaitsIdentification(int device, int64_t sentAt, int64_t now) {
    Expire(now);
    return std::any_of(sends_.begin(), sends_.end(), [&](const Record& r) {
        return r.sent.device == device && r.at >= sentAt && r.textOpen && TextsOf(r.sent).identification &&
               WindowEnd(r) >= now;
    });
}

bool OwedSends::Empty() const {
    return std::none_of(sends_.begin(), sends_.end(), [](const Record& r) { return r.textOpen || r.loneOpen; });
}

int64_t OwedSends::LastWindowEnd() const {
    int64_t last = 0;
    for (const Record& r : sends_)
        if (r.textOpen || r.loneOpen) last = std::max(last, WindowEnd(r));
    return last;
}

void OwedSends::Forget(int device) {
    std::erase_if(sends_, [&](const Record& r) { return r.sent.device == device; });
    std::erase_if(known_, [&](const Known& k) { return k.device == device; });
    std::erase_if(identified_, [&](const Identification& i) { return i.device == device; });
}

void OwedSends::Clear() {
    sends_.clear();
    heard_.clear();
    known_.clear();
    identified_.clear();
    lookedAt_ = lookedBefore_ = 0;
}
