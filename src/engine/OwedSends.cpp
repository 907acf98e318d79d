#include "engine/OwedSends.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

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
    // An identification text answers an identification, or a read of the
    // device's information; any other text any other command but a verdict's
    // (unless its protocol answers one with a text).
    if (s.probe || s.type == TemplateType::Identification) return {true, false};
    if (LineProtocol::AsksForVerdict(s.type)) return {false, s.textAnswer};
    return {s.type == TemplateType::DeviceInfo, true};
}

// A verdict (a password's, set's or key's lone answer) may come after its
// device's later answers; every other answer comes in order.
bool OutOfOrder(const OwedSends::Sent& s) { return LineProtocol::AsksForVerdict(s.type); }

}  // namespace

bool OwedSends::GivesText(const Sent& s, bool identification, bool ownModel) {
    const TextKinds kinds = TextsOf(s);
    if (identification && kinds.identification) return true;
    // A data request never takes an identification text of its own device's
    // model (the device's late identification); one of another model it may.
    if (identification && ownModel) return false;
    return kinds.data;
}

bool OwedSends::TakesLoneAtOnce(int type) { return !LineProtocol::AsksForData(type); }

bool OwedSends::GivesLone(const Sent& s, char c) {
    // A data request (the identification among them) is refused or
    // cancelled, never acknowledged.
    if (IsAck(c)) return !s.probe && !LineProtocol::AsksForData(s.type);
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

int64_t OwedSends::StartBy(const Lateness& l, int64_t sentAt) {
    return sentAt + std::max<int64_t>(0, l.least - 2 * WobbleMs);
}

int64_t OwedSends::EndBy(const Lateness& l, int64_t sentAt, int32_t timeoutMs, int64_t keepMs) {
    return sentAt + std::min<int64_t>(CapMs, std::max<int64_t>({keepMs, timeoutMs, l.most + 2 * WobbleMs}));
}

int64_t OwedSends::WindowStart(int device, int64_t sentAt) const { return StartBy(LatenessOf(device), sentAt); }

int64_t OwedSends::WindowStart(const Record& r) const { return WindowStart(r.sent.device, r.at); }

int64_t OwedSends::WindowEnd(int device, int64_t sentAt, int32_t timeoutMs, int64_t keepMs) const {
    return EndBy(LatenessOf(device), sentAt, timeoutMs, keepMs);
}

int64_t OwedSends::WindowEnd(const Record& r) const {
    return WindowEnd(r.sent.device, r.at, r.sent.timeoutMs, r.sent.keepMs);
}

int64_t OwedSends::TextWindowEnd(const Record& r) const {
    // A device that has shown nothing may answer anything up to the cap late.
    return LatenessOf(r.sent.device).shown ? WindowEnd(r) : r.at + CapMs;
}

// A device that has turned sooner since an answer came took it later: the
// answer is weighed by the window its send had then, or the one it has now,
// whichever ends later. (The start is the one it has now: the send a text
// was placed on may always have given it, CanHaveGiven.)
OwedSends::Lateness OwedSends::WidestFor(const Record& r, const Item& item) const {
    Lateness l = LatenessOf(r.sent.device);
    for (const Known& k : item.then)
        if (k.device == r.sent.device) l.most = std::max(l.most, k.lateness.most);
    return l;
}

void OwedSends::Looked(int64_t at) {
    if (at == lookedAt_) return;
    lookedBefore_ = lookedAt_;
    lookedAt_ = at;
}

int64_t OwedSends::EarliestOf(int64_t heardAt) const {
    return std::min(heardAt, (heardAt > lookedAt_ ? lookedAt_ : lookedBefore_) + 1);
}

void OwedSends::Expire(int64_t now) {
    // What is read now may have come right after the read before: a send
    // within the cap then may have given it.
    // A send past the cap owes nothing; it is kept while an answer it may have
    // given is, for what the device's later texts can be (three times the
    // cap), so that no answer is matched to a send for want of its own. An
    // answer is kept twice the cap after it was heard: the sends that may
    // have given it are each the cover of another answer's in a chain of
    // identification texts (alike) or texts two windows hold, and a send
    // whose answer is no longer kept stands free at the end of such a chain
    // to cover a refusal that was a request's own.
    const int64_t earliest = EarliestOf(now);
    while (!sends_.empty() && sends_.front().at + 3 * CapMs < earliest) {
        sends_.pop_front();
        if (pastCap_ > 0) --pastCap_;
    }
    for (; pastCap_ < sends_.size() && sends_[pastCap_].at + CapMs < earliest; ++pastCap_)
        sends_[pastCap_].textOpen = sends_[pastCap_].loneOpen = false;
    while (!heard_.empty() && heard_.front().heard.heardAt + 2 * CapMs < earliest) {
        // A send kept longer than the answer taken for it gave that one: left
        // free, it would cover the later answers of a chain of sends each of
        // which may have given the next one's answer, back to it.
        const Item& gone = heard_.front();
        const uint64_t gave = gone.takenBy != 0 ? gone.takenBy : gone.placedAs;
        for (Record& r : sends_)
            if (r.id == gave) r.spent = true;
        heard_.pop_front();
    }
}

void OwedSends::Send(const Sent& sent, int64_t at) {
    Expire(at);
    Record r;
    r.sent = sent;
    r.at = at;
    r.id = ++lastId_;
    const TextKinds kinds = TextsOf(sent);
    r.textOpen = kinds.identification || kinds.data;
    r.loneOpen = true;
    sends_.push_back(r);
}

void OwedSends::Answer(size_t index, size_t lost, bool certain, bool byLone) {
    Record& taken = sends_[index];
    taken.textOpen = false;
    taken.loneOpen = false;
    taken.certain = certain;
    // The device answers in order: its sends older than `lost` are in or
    // lost, but for a verdict, which may still come.
    for (size_t i = 0; i < lost; ++i) {
        Record& r = sends_[i];
        if (r.sent.device != taken.sent.device) continue;
        // Passed by a text, it is lost whatever the lone answers were.
        if (byLone && r.textOpen) r.lostToLone = true;
        else if (!byLone) r.lostToLone = false;
        r.textOpen = false;
        if (!OutOfOrder(r.sent)) {
            if (r.passedAt == 0) r.passedAt = heard_.back().heard.heardAt;
            r.loneOpen = false;
        }
    }
}

OwedSends::Placed OwedSends::Place(const Heard& heard, int64_t now) {
    Expire(now);
    const int64_t heardAt = std::min(heard.heardAt == 0 ? now : heard.heardAt, now);
    if (heard.answer.empty()) return {};
    Item item;
    item.heard = heard;
    item.heard.heardAt = heardAt;
    item.earliest = EarliestOf(heardAt);
    item.lastSend = lastId_;
    item.then = known_;
    heard_.push_back(item);
    if (!heard.tagged && IsLone(heard.answer)) return PlaceLone(heard, heardAt);
    return PlaceText(heard, heardAt);
}

bool OwedSends::CanHaveGiven(const Record& r, const Item& item) const {
    if (item.takenBy != 0) return r.id == item.takenBy;
    if (!item.placedOn.empty()) return std::find(item.placedOn.begin(), item.placedOn.end(), r.id) != item.placedOn.end();
    // The send it was placed on may have given it, whatever its window says
    // now (a text outside every window is placed on any open send).
    if (r.id == item.placedAs) return !r.forgotten;
    const Heard& h = item.heard;
    if (r.spent || r.forgotten || r.id > item.lastSend || r.at + CapMs < item.earliest) return false;
    const bool lone = IsLone(h.answer);
    // The device answers in order: a send a later send's answer passed gives
    // no answer after it.
    if (r.passedAt != 0 && r.passedAt < item.earliest) return false;
    if (lone) {
        // Without an address, any device's whose lone answers carry none.
        const bool device = h.tagged ? r.sent.device == h.device : r.sent.loneWithoutAddress;
        return device && GivesLone(r.sent, h.answer[0]) &&
               EndBy(WidestFor(r, item), r.at, r.sent.timeoutMs, r.sent.keepMs) >= item.earliest;
    }
    if (r.sent.device != h.device) return false;
    if (h.answer.size() == 1 && h.answer[0] == AnswerCode::Invalid)
        return !r.sent.probe && r.sent.type != TemplateType::Identification;
    return GivesText(r.sent, h.identification, h.ownModel) && StartBy(WidestFor(r, item), r.at) <= h.heardAt;
}

void OwedSends::Doubt(const Heard& heard, int64_t earliest, const std::function<bool(const Record&)>& kind) {
    // Until a data text of the device is placed again, an identification
    // text shows nothing of its lateness (which of its identifications gave
    // it, its lateness no longer tells), and what its windows placed so far
    // of this kind of text is no longer certain.
    std::erase_if(known_, [&](const Known& k) { return k.device == heard.device; });
    if (std::find(doubted_.begin(), doubted_.end(), heard.device) == doubted_.end()) doubted_.push_back(heard.device);
    // The sends of its kind taken as lost by a lone answer placed after them
    // (which tells nothing of how late its device is) may be the ones that
    // gave it and those after: they are owed their texts again.
    for (Record& r : sends_)
        if (kind(r)) {
            r.certain = false;
            if (r.lostToLone && r.at + CapMs >= earliest) {
                r.textOpen = true;
                r.lostToLone = false;
                r.passedAt = 0;
            }
        }
    for (Item& item : heard_)
        if (item.heard.device == heard.device && item.heard.identification == heard.identification) item.placedOn.clear();
}


OwedSends::Placed OwedSends::PlaceText(const Heard& heard, int64_t heardAt) {
    // An answer naming its device: a text, or a lone answer with its address
    // or on a line of one device, or a damaged frame (07h: any send's but an
    // identification's).
    const bool lone = IsLone(heard.answer);
    const bool damaged = heard.answer.size() == 1 && heard.answer[0] == AnswerCode::Invalid;
    const int64_t earliest = EarliestOf(heardAt);
    // (What waited in the input when a send went out was read and placed
    // before it: anything read since came after it, in its millisecond too.)
    const auto kind = [&](const Record& r) {
        if (r.sent.device != heard.device || r.at > heardAt || r.forgotten) return false;
        if (damaged) return !r.sent.probe && r.sent.type != TemplateType::Identification;
        return lone ? GivesLone(r.sent, heard.answer[0]) : GivesText(r.sent, heard.identification, heard.ownModel);
    };
    const auto open = [&](const Record& r) { return lone ? r.loneOpen : damaged ? r.textOpen || r.loneOpen : r.textOpen; };
    // Its candidates: the open sends whose window holds it (a lone answer,
    // which tells nothing of how late its device is, any time up to its
    // window's end; an identification text, alike for every identification,
    // any up to the cap). A text no window holds shows the device answers
    // otherwise than it showed: what it showed is forgotten, and every open
    // send of it up to the cap is a candidate; so does an identification
    // text that an identification past its window may have given.
    const bool identificationText = !lone && !damaged && heard.identification;
    const auto begun = [&](const Record& r) { return lone || WindowStart(r) <= heardAt; };
    const auto held = [&](const Record& r) { return begun(r) && (lone ? WindowEnd(r) : TextWindowEnd(r)) >= earliest; };
    const auto within = [&](const Record& r) { return identificationText ? begun(r) && r.at + CapMs >= earliest : held(r); };
    std::vector<size_t> candidates;
    for (size_t i = 0; i < sends_.size(); ++i)
        if (kind(sends_[i]) && open(sends_[i]) && within(sends_[i])) candidates.push_back(i);
    const bool outside = !lone && std::none_of(candidates.begin(), candidates.end(), [&](size_t i) { return held(sends_[i]); });
    const bool pastWindow = !outside && !std::all_of(candidates.begin(), candidates.end(), [&](size_t i) { return held(sends_[i]); });
    bool doubted = std::find(doubted_.begin(), doubted_.end(), heard.device) != doubted_.end();
    if (outside || pastWindow) {
        Doubt(heard, earliest, kind);
        doubted = true;
        candidates.clear();
        for (size_t i = 0; i < sends_.size(); ++i)
            if (kind(sends_[i]) && open(sends_[i])) candidates.push_back(i);
    }
    if (candidates.empty()) return {};
    // Whichever send of a command gave its answer, the oldest open one is
    // taken for it: the later ones' answers may still come.
    const uint64_t command = sends_[candidates.front()].sent.command;
    const bool one = std::all_of(candidates.begin(), candidates.end(), [&](size_t i) { return sends_[i].sent.command == command; });
    if (one)
        for (size_t i = 0; i < candidates.front(); ++i)
            if (sends_[i].sent.command == command && kind(sends_[i]) && open(sends_[i])) {
                candidates.insert(candidates.begin(), i);
                break;
            }
    const Record& oldest = sends_[candidates.front()];
    const Record& newest = sends_[candidates.back()];
    // Identification texts are all alike: one of any identification's.
    const bool identification = !lone && heard.identification &&
                                std::all_of(candidates.begin(), candidates.end(), [&](size_t i) {
                                    return sends_[i].sent.probe || sends_[i].sent.type == TemplateType::Identification;
                                });
    if (!one && !identification) {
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
    // the newest of the command's sends out before it at least, after the
    // oldest at most (whichever of them gave it). In doubt, a data text alone
    // shows it.
    const bool text = !lone && !damaged;
    const bool data = text && !heard.identification;
    if (data) std::erase(doubted_, heard.device);
    // The device answers in order: its sends older than every one that may
    // have given the answer (its other answers each some other send's) are
    // in or lost. Placed where the device's lateness held it, it came inside
    // the window of the send that gave it; otherwise that send may have been
    // any up to the cap. An identification text, alike for every
    // identification, is placed for certain only where no older
    // identification may have given it up to the cap.
    bool certain = one && !outside && !doubted;
    const auto possible = [&](bool inWindow) {
        return OldestPossibleSender(candidates.front(), [&](const Record& r) {
            return kind(r) && (inWindow ? held(r) : begun(r)) && (open(r) || !r.certain);
        });
    };
    // A lone answer shows the older sends in or lost only where the device's
    // windows are known: of a device whose lateness is unknown or in doubt,
    // an older send's text may still come after it (its refusal having come
    // past the short window of a lone answer).
    const bool windowsKnown = LatenessOf(heard.device).shown && !doubted;
    size_t lost = lone ? (windowsKnown ? candidates.front() : 0) : possible(certain);
    if (certain && identificationText && possible(false) != candidates.front()) {
        certain = false;
        lost = possible(false);
    }
    if (text && one && (certain || data)) {
        int64_t first = oldest.at, last = newest.at;
        for (const Record& r : sends_)
            if (r.sent.command == command && r.at <= heardAt) {
                first = std::min(first, r.at);
                last = std::max(last, r.at);
            }
        KnownOf(heard.device).lateness = {true, std::max<int64_t>(0, earliest - last), std::min(CapMs, heardAt - first)};
    }
    if (identification) {
        std::erase_if(identified_, [&](const Identification& i) { return i.device == heard.device; });
        identified_.push_back({heard.device, oldest.at, newest.at, heard.answer, heardAt});
    }
    // Placed where only its window could hold it, it is theirs for good.
    if (certain)
        for (size_t i : candidates) heard_.back().placedOn.push_back(sends_[i].id);
    const bool textOpenBefore = sends_[candidates.front()].textOpen;
    heard_.back().placedAs = sends_[candidates.front()].id;
    Answer(candidates.front(), lost, certain, lone);
    // Nor does it end the text owed by the send it is placed on: it may have
    // been an older send's, come past that send's window.
    if (lone && !windowsKnown) sends_[candidates.front()].textOpen = textOpenBefore;
    return placed;
}

OwedSends::Placed OwedSends::PlaceLone(const Heard& heard, int64_t heardAt) {
    // A lone character without an address: any device's whose lone answers
    // carry none, within the send's window.
    const char c = heard.answer[0];
    const int64_t earliest = EarliestOf(heardAt);
    std::vector<size_t> candidates;
    for (size_t i = 0; i < sends_.size(); ++i) {
        const Record& r = sends_[i];
        if (r.loneOpen && r.sent.loneWithoutAddress && GivesLone(r.sent, c) && r.at <= heardAt && WindowEnd(r) >= earliest)
            candidates.push_back(i);
    }
    Placed placed;
    if (candidates.empty()) return placed;
    const Record& oldest = sends_[candidates.front()];
    bool one = true;
    for (size_t i : candidates) one = one && sends_[i].sent.command == oldest.sent.command;
    if (!one) {
        placed.what = Placed::What::Ambiguous;
        return placed;
    }
    // Whichever send of its command gave it, the oldest still open is taken
    // for it: the later ones' answers may still come.
    for (size_t i = 0; i < candidates.front(); ++i)
        if (sends_[i].sent.command == oldest.sent.command && sends_[i].loneOpen) {
            candidates.insert(candidates.begin(), i);
            break;
        }
    const Record& taken = sends_[candidates.front()];
    placed.what = Placed::What::Send;
    placed.device = taken.sent.device;
    placed.command = taken.sent.command;
    placed.sentAt = taken.at;
    placed.newestSentAt = taken.at;
    // A command answered by a lone character alone takes it; a data
    // request's lone answer may be a stray's, and its own text may still
    // come: it is weighed with the other lone characters when its request
    // ends.
    if (TakesLoneAtOnce(taken.sent.type)) {
        Answer(candidates.front(), 0, true);
        heard_.back().takenBy = taken.id;
    }
    return placed;
}

size_t OwedSends::Match(const std::vector<const Item*>& items, uint64_t exclude, uint64_t excludeSend) const {
    // The most of the answers distinct sends (not of `exclude`, nor the send
    // `excludeSend`) can have given, each one.
    std::vector<std::vector<size_t>> can(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        for (size_t i = 0; i < sends_.size(); ++i)
            if (sends_[i].sent.command != exclude && sends_[i].id != excludeSend && CanHaveGiven(sends_[i], *items[k]))
                can[k].push_back(i);
    std::map<size_t, size_t> by;   // send -> the answer it gives
    std::function<bool(size_t, std::vector<bool>&)> place = [&](size_t k, std::vector<bool>& seen) {
        for (size_t send : can[k]) {
            if (seen[send]) continue;
            seen[send] = true;
            const auto it = by.find(send);
            if (it == by.end() || place(it->second, seen)) {
                by[send] = k;
                return true;
            }
        }
        return false;
    };
    size_t n = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        std::vector<bool> seen(sends_.size(), false);
        if (place(k, seen)) ++n;
    }
    return n;
}

size_t OwedSends::OldestPossibleSender(size_t placed, const std::function<bool(const Record&)>& possible) const {
    const Item& current = heard_.back();
    // The device's other texts of the kind heard within the cap.
    std::vector<const Item*> others;
    for (size_t k = 0; k + 1 < heard_.size(); ++k) {
        const Heard& h = heard_[k].heard;
        if (h.device == current.heard.device && h.tagged && !IsLone(h.answer) && h.identification == current.heard.identification)
            others.push_back(&heard_[k]);
    }
    std::optional<size_t> base;
    for (size_t i = 0; i < placed; ++i) {
        const Record& r = sends_[i];
        if (!possible(r) || !CanHaveGiven(r, current)) continue;
        if (!base) base = Match(others, 0);
        if (Match(others, 0, r.id) == *base) return i;
    }
    return placed;
}

char OwedSends::Verdict(int device, uint64_t command, int64_t from, int64_t now) {
    Expire(now);
    const auto own = std::find_if(sends_.begin(), sends_.end(),
                                  [&](const Record& r) { return r.sent.device == device && r.sent.command == command; });
    if (own == sends_.end()) return 0;
    // The lone characters heard in its waits that it may take (a data request
    // no acknowledge), after every other answer heard.
    std::vector<const Item*> before, during;
    std::vector<Item*> mine;
    for (Item& item : heard_) {
        const bool ours = item.takenBy == 0 && IsLone(item.heard.answer) && item.heard.heardAt > from &&
                          std::any_of(sends_.begin(), sends_.end(), [&](const Record& r) {
                              return r.sent.command == command && CanHaveGiven(r, item);
                          });
        if (ours) {
            during.push_back(&item);
            mine.push_back(&item);
        } else {
            before.push_back(&item);
        }
    }
    if (during.empty()) return 0;
    std::vector<const Item*> all = before;
    all.insert(all.end(), during.begin(), during.end());
    // One is the request's own when the other sends cannot have given them
    // all: any one a cover of the others leaves to no one (where they can
    // give them all, every one is needed to cover as many): each weighed as
    // CanHaveGiven says. When
    // those left are alike, that is the verdict (a refusal and a cancel:
    // nothing tells).
    const size_t covered = Match(all, command);
    char c = 0;
    Item* taken = nullptr;
    for (size_t k = 0; k < during.size(); ++k) {
        std::vector<const Item*> others = all;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(before.size() + k));
        if (Match(others, command) < covered) continue;
        if (c != 0 && during[k]->heard.answer[0] != c) return 0;
        c = during[k]->heard.answer[0];
        if (!taken) taken = mine[k];
    }
    if (c == 0) return 0;
    // It answered the request's first send, and no other (whose text may
    // still come: the lone character may have been a stray).
    taken->takenBy = own->id;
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
        if (r.loneOpen && !OutOfOrder(r.sent) && !given.identification && WindowEnd(r) >= now && !probe &&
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
        if (i.device == device && i.oldest <= sentAt && sentAt <= i.newest) {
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
    // Nothing it sent is open any more; what was heard may still have been
    // its sends' answers.
    for (Record& r : sends_)
        if (r.sent.device == device) {
            r.textOpen = r.loneOpen = false;
            r.forgotten = true;
        }
    std::erase_if(known_, [&](const Known& k) { return k.device == device; });
    std::erase(doubted_, device);
    std::erase_if(identified_, [&](const Identification& i) { return i.device == device; });
}

void OwedSends::Clear() {
    sends_.clear();
    pastCap_ = 0;
    heard_.clear();
    known_.clear();
    doubted_.clear();
    identified_.clear();
    lookedAt_ = lookedBefore_ = 0;
}

