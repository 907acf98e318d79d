#include "engine/OwedSends.h"

#include <algorithm>
#include <tuple>

#include "engine/EngineTypes.h"
#include "engine/LineProtocol.h"

bool OwedSends::CanAnswer(const Send& send, const std::string& answer, bool identificationText) {
    if (send.identification) return identificationText;
    if (send.loneOnly && !IsLone(answer)) return false;
    if (IsLone(answer)) return answer[0] != AnswerCode::Acknowledged || !LineProtocol::AsksForData(send.type);
    if (LineProtocol::AsksForVerdict(send.type)) return false;
    return !identificationText || !LineProtocol::AsksForData(send.type) || send.type == TemplateType::DeviceInfo;
}

bool OwedSends::TakesLone(const Send& send, char c) {
    return send.loneWithoutAddress && CanAnswer(send, std::string(1, c), false);
}

bool OwedSends::OwesLoneAnswer(const Send& send) {
    for (char c : {AnswerCode::Acknowledged, AnswerCode::Refused, AnswerCode::Cancelled})
        if (CanAnswer(send, std::string(1, c), false)) return true;
    return false;
}

void OwedSends::Looked(int64_t at) {
    if (at == lookedAt_) return;
    lookedBefore_ = lookedAt_;
    lookedAt_ = at;
}

void OwedSends::Expire(int64_t now) {
    // What is read at this time (or was read last) came after the read before
    // it: a send whose window was still open then can have given it.
    const int64_t ended = std::min(now, (now > lookedAt_ ? lookedAt_ : lookedBefore_) + 1);
    // A refusal counted against a send whose window ended is that send's,
    // wherever the send stood: it goes with it. Its text may still come.
    const auto gone = std::stable_partition(sends_.begin(), sends_.end(), [&](const Send& s) { return s.until >= ended; });
    for (auto it = gone; it != sends_.end(); ++it) {
        const auto at = std::upper_bound(lapsed_.begin(), lapsed_.end(), it->sentAt,
                                         [](int64_t sentAt, const Send& l) { return sentAt < l.sentAt; });
        lapsed_.insert(at, *it);
    }
    sends_.erase(gone, sends_.end());
    while (lapsed_.size() > MaxLapsed) lapsed_.pop_front();
    settledLone_.erase(std::remove_if(settledLone_.begin(), settledLone_.end(), [&](const Send& s) { return s.until < ended; }),
                       settledLone_.end());
}

bool OwedSends::MayBeOlderIdentification(int device, int64_t sentAt, int64_t heardAt) const {
    // One that lapsed, or one held settled by a lone character (that may have
    // been another's): its own text may be the one heard.
    const auto older = [&](const Send& s) {
        return s.device == device && s.identification && s.sentAt < sentAt && heardAt - s.sentAt <= MaxShownLateMs;
    };
    return std::any_of(lapsed_.begin(), lapsed_.end(), older) || std::any_of(settledLone_.begin(), settledLone_.end(), older);
}

int64_t OwedSends::ShownLate(int device) const {
    for (const auto& [d, late] : shownLate_)
        if (d == device) return late;
    return 0;
}

void OwedSends::Stretch(Send& send) const {
    if (send.identification) send.until = std::max(send.until, send.sentAt + send.owedFor + ShownLate(send.device));
}

void OwedSends::Unplaced(const Heard& heard, int64_t now) {
    if (!heard.tagged || IsLone(heard.answer)) return;
    const int64_t heardAt = std::min(heard.heardAt, now);
    // The latest send of the device whose window ended that can have given
    // it: the least it can show.
    auto gave = lapsed_.end();
    for (auto it = lapsed_.begin(); it != lapsed_.end(); ++it)
        if (it->device == heard.device && it->sentAt < heardAt && CanAnswer(*it, heard.answer, heard.identification))
            gave = it;
    if (gave == lapsed_.end()) return;
    const int64_t late = std::min(heardAt - gave->sentAt, MaxShownLateMs);
    const int64_t sentAt = gave->sentAt;
    // The device answers in order: that send and its older ones are in or lost.
    lapsed_.erase(std::remove_if(lapsed_.begin(), lapsed_.end(),
                                 [&](const Send& s) { return s.device == heard.device && s.sentAt <= sentAt; }),
                  lapsed_.end());
    auto known = std::find_if(shownLate_.begin(), shownLate_.end(), [&](const auto& p) { return p.first == heard.device; });
    if (known == shownLate_.end()) shownLate_.emplace_back(heard.device, late);
    else if (late > known->second) known->second = late;
    else return;
    for (Send& s : sends_)
        if (s.device == heard.device) Stretch(s);
}

void OwedSends::SettledByLone(Send send, char by, int64_t heardAt, bool own) {
    send.ownChar = own;
    send.countedBy = 0;
    send.counted = by;
    send.countedAt = heardAt;
    const auto at = std::upper_bound(settledLone_.begin(), settledLone_.end(), send.sentAt,
                                     [](int64_t sentAt, const Send& s) { return sentAt < s.sentAt; });
    settledLone_.insert(at, send);
}

void OwedSends::Owe(int device, int type, bool identification, const std::vector<int64_t>& sentAt, int64_t until,
                    bool loneWithoutAddress) {
    for (int64_t at : sentAt) {
        Send s{device, type, identification, until, false, at, 0, 0, 0, loneWithoutAddress, until - at};
        Stretch(s);
        sends_.push_back(s);
    }
}

void OwedSends::OweOwnTextAgain(int device, int type, const std::vector<int64_t>& sentAt, int64_t until,
                                bool loneWithoutAddress) {
    if (sentAt.empty()) return;
    std::erase_if(lapsed_, [&](const Send& s) { return s.device == device && s.identification && s.sentAt < sentAt.front(); });
    const size_t first = sends_.size();
    Owe(device, type, true, sentAt, until, loneWithoutAddress);
    for (size_t i = first; i < sends_.size(); ++i) sends_[i].again = true;
}

size_t OwedSends::ChooseAmong(const std::deque<Send>& sends, const Heard& heard) {
    // An answer with the device's address is its oldest send's (it answers in
    // order); one without (a lone 06h, 15h, 18h on a bus) may be any device's,
    // and is taken against the send whose window ends first: the sends left
    // owed then cover every window still open.
    const bool anyDevice = !heard.tagged && IsLone(heard.answer);
    size_t chosen = sends.size();
    for (size_t i = 0; i < sends.size(); ++i) {
        const Send& s = sends[i];
        if (!CanGive(s, heard)) continue;
        if (chosen == sends.size() || (anyDevice && s.until < sends[chosen].until)) chosen = i;
        if (!anyDevice) break;
    }
    return chosen;
}

bool OwedSends::CanGive(const Send& send, const Heard& heard) {
    if (!heard.tagged && IsLone(heard.answer) && !send.loneWithoutAddress) return false;
    return (!heard.tagged || send.device == heard.device) && send.sentAt < heard.heardAt &&
           (!heard.dataOfTheLine || LineProtocol::AsksForData(send.type)) && CanAnswer(send, heard.answer, heard.identification);
}

size_t OwedSends::Chosen(const Heard& heard, int64_t now) {
    Expire(now);
    return ChooseAmong(sends_, heard);
}

bool OwedSends::Stranded(size_t owed) const {
    const Send& s = sends_[owed];
    if (s.countedBy == 0) return false;
    for (size_t i = 0; i < sends_.size(); ++i)
        if (i != owed && sends_[i].countedBy == 0 && sends_[i].sentAt < s.countedAt && TakesLone(sends_[i], s.counted))
            return false;
    return true;
}

OwedSends::Sender OwedSends::SenderOf(const Heard& heard) const {
    std::vector<Sender> can;
    const size_t oldest = ChooseAmong(sends_, heard);
    if (oldest < sends_.size()) can.push_back({false, oldest, sends_[oldest].sentAt});
    // The sends held settled by a lone character (with an address, the
    // device's that went out before it): one of them gave the answer if its
    // lone character was another's.
    const bool lone = !heard.tagged && IsLone(heard.answer);
    if (!heard.lineMayTake && (heard.tagged || (lone && oldest < sends_.size())))
        for (size_t i = 0; i < settledLone_.size(); ++i)
            if (CanGive(settledLone_[i], heard) &&
                (lone || oldest == sends_.size() || settledLone_[i].sentAt < sends_[oldest].sentAt))
                can.push_back({true, i, settledLone_[i].sentAt});
    // A newer owed send, when the oldest has a refusal counted against it
    // that no other owed send could take: the oldest may have given that.
    if (heard.tagged && oldest < sends_.size() && Stranded(oldest))
        for (size_t i = oldest + 1; i < sends_.size(); ++i)
            if (CanGive(sends_[i], heard) && !Stranded(i)) {
                can.push_back({false, i, sends_[i].sentAt});
                break;
            }
    if (can.empty()) return {false, sends_.size(), 0};
    // The owed send that leaves the owed ones if the candidate gave it: the
    // candidate itself, or the one a held send's lone character settles
    // (sends_.size(): none).
    const auto leaves = [&](const Sender& c) {
        if (!c.held) return c.index;
        const Send& held = settledLone_[c.index];
        Heard lone;
        lone.answer.assign(1, held.counted);
        lone.tagged = false;
        lone.heardAt = held.countedAt;
        return ChooseAmong(sends_, lone);
    };
    // Which of them gave it the line cannot tell: the one that leaves the
    // sends owed that cover the most lone answers (no counted refusal left to
    // no owed send, the windows that end last left open; an identification
    // owes none), the oldest of those. A held send whose character no owed
    // send can take is weighed last: it goes on along the held sends, to an
    // owed send not known here.
    const auto rank = [&](const Sender& c) {
        const size_t l = leaves(c);
        if (l == sends_.size()) return std::make_tuple(true, INT64_MAX, c.sentAt);
        const bool none = !OwesLoneAnswer(sends_[l]);
        return std::make_tuple(!none && Stranded(l), none ? INT64_MIN : sends_[l].until, c.sentAt);
    };
    return *std::min_element(can.begin(), can.end(), [&](const Sender& a, const Sender& b) { return rank(a) < rank(b); });
}

bool OwedSends::TakeSettled(const Heard& heard, int64_t now) {
    Expire(now);
    // Chosen as among the owed.
    const size_t chosen = ChooseAmong(settledLone_, heard);
    if (chosen != settledLone_.size()) return GaveSettled(chosen, heard, now);
    if (TakeOutOfStep(heard)) return true;
    Unplaced(heard, now);
    return false;
}

bool OwedSends::GaveSettled(size_t chosen, const Heard& heard, int64_t now) {
    const Send gave = settledLone_[chosen];
    settledLone_.erase(settledLone_.begin() + static_cast<std::ptrdiff_t>(chosen));
    // The device answers in order: its sends before this one are in or lost.
    if (heard.tagged) AnsweredInOrder(heard.device, heard.loneMayCome, sends_.size(), gave.sentAt);
    else if (IsLone(heard.answer)) SettledByLone(gave, heard.answer[0], std::min(heard.heardAt, now));
    // That send gave this answer: the lone character that settled it was
    // another's, an owed send's that can have given it.
    Heard again;
    again.answer.assign(1, gave.counted);
    again.tagged = false;
    // Heard when it settled that send: only a send already out then can
    // have given it.
    again.heardAt = gave.countedAt;
    std::vector<std::pair<int, int64_t>> seen;
    HandOn(again, now, seen);
    return true;
}

bool OwedSends::HandOn(const Heard& lone, int64_t now, std::vector<std::pair<int, int64_t>>& seen) {
    if (Take(lone, now, false)) return true;
    // No owed send was out when it was heard. A send settled by a lone
    // character heard later may have given this one instead, and its own
    // character another send that is owed (or, so again, held settled): each
    // is then given the one heard after it went out, and one send fewer is
    // owed. Those whose window ends first are tried first.
    std::vector<Send> candidates(settledLone_.begin(), settledLone_.end());
    std::stable_sort(candidates.begin(), candidates.end(), [](const Send& a, const Send& b) { return a.until < b.until; });
    for (const Send& s : candidates) {
        const std::pair<int, int64_t> key{s.device, s.sentAt};
        if (s.sentAt >= lone.heardAt || s.countedAt <= lone.heardAt || !TakesLone(s, lone.answer[0]) ||
            std::find(seen.begin(), seen.end(), key) != seen.end())
            continue;
        seen.push_back(key);
        const auto mark = [&](char c, int64_t heardAt) {
            for (Send& x : settledLone_)
                if (x.device == s.device && x.sentAt == s.sentAt) {
                    x.counted = c;
                    x.countedAt = heardAt;
                }
        };
        Heard displaced = lone;
        displaced.answer.assign(1, s.counted);
        displaced.heardAt = s.countedAt;
        mark(lone.answer[0], lone.heardAt);
        if (HandOn(displaced, now, seen)) return true;
        mark(s.counted, s.countedAt);
    }
    return false;
}

bool OwedSends::TakeOutOfStep(const Heard& heard) {
    if (!heard.tagged || IsLone(heard.answer)) return false;
    // A text of the device that nothing takes, while a data send of its own is
    // owed only a lone answer: the link's count of its texts was one off (a
    // probe took an older text as its own), and the oldest such send gave it.
    for (size_t i = 0; i < sends_.size(); ++i) {
        Send s = sends_[i];
        if (s.device != heard.device || !s.loneOnly || s.sentAt >= heard.heardAt || !LineProtocol::AsksForData(s.type))
            continue;
        s.loneOnly = false;
        if (!CanAnswer(s, heard.answer, heard.identification)) continue;
        sends_.erase(sends_.begin() + static_cast<std::ptrdiff_t>(i));
        // One answer a send: the refusal counted against it was another's.
        if (s.countedBy != 0) CountAgain(s);
        return true;
    }
    return false;
}

bool OwedSends::Take(const Heard& heard, int64_t now) { return Take(heard, now, true); }

bool OwedSends::Take(const Heard& heard, int64_t now, bool orHeld) {
    size_t chosen = Chosen(heard, now);
    if (orHeld && (heard.tagged || IsLone(heard.answer))) {
        const Sender sender = SenderOf(heard);
        // Held settled by a lone character, it gave the answer, and that lone
        // character was another's.
        if (sender.held) return GaveSettled(sender.index, heard, now);
        chosen = sender.index;
    }
    if (chosen == sends_.size()) return false;
    const Send taken = sends_[chosen];
    sends_.erase(sends_.begin() + static_cast<std::ptrdiff_t>(chosen));
    const int64_t heardAt = std::min(heard.heardAt, now);
    const bool olderMay = taken.identification && MayBeOlderIdentification(taken.device, taken.sentAt, heardAt);
    if (taken.identification) {
        // The device answered that send: its link may be waiting for it.
        std::erase_if(identified_, [&](const Identified& i) { return i.device == taken.device; });
        identified_.push_back({taken.device, taken.sentAt, heard.answer, heardAt});
    }
    // The device answers in order: its sends before this one are in or lost
    // (unless the text may have been an older identification send's: they
    // then stay owed for their windows).
    if (heard.tagged && !olderMay) AnsweredInOrder(heard.device, heard.loneMayCome, chosen, taken.sentAt);
    // No address: it may have been another's, and this send's own may come.
    // It keeps the time it was heard (one handed on was heard before now).
    if (!heard.tagged && IsLone(heard.answer)) SettledByLone(taken, heard.answer[0], std::min(heard.heardAt, now));
    // One answer a send: the refusal counted against it was another's.
    if (taken.countedBy != 0) CountAgain(taken);
    return true;
}

bool OwedSends::Count(int counter, const Heard& heard, int64_t now) {
    if (heard.answer.empty()) return false;
    Heard lone = heard;
    lone.heardAt = std::min(heard.heardAt, now);
    const Lone refusal{counter, heard.answer[0], lone.heardAt};
    if (Chosen(lone, now) == sends_.size()) {
        // A send held settled by another lone character may have given it:
        // which of the two was whose nothing tells, and neither is proven
        // the request's own.
        if (HeldMayHaveGiven(refusal)) return true;
        ownLone_.push_back(refusal);
        return false;
    }
    CountAgainstFirst(refusal);
    return true;
}

void OwedSends::CountAgainstFirst(const Lone& lone) {
    Send* best = nullptr;
    for (Send& s : sends_) {
        if (s.countedBy != 0 || s.sentAt >= lone.heardAt || !TakesLone(s, lone.answer)) continue;
        // The one whose window ends first: the later refusals can then be
        // the others' for as long as may be.
        if (!best || s.until < best->until) best = &s;
    }
    // A send held settled by a lone character whose window ends first is
    // weighed the same way: claimed, it leaves the owed send to a later one.
    Send* held = HeldFor(lone);
    if (held && (!best || held->until < best->until)) {
        held->claimedBy = lone.counter;
        return;
    }
    // None is left to cover it: one of the request's own.
    if (!best) {
        uncovered_.push_back(lone);
        return;
    }
    best->countedBy = lone.counter;
    best->counted = lone.answer;
    best->countedAt = lone.heardAt;
}

OwedSends::Send* OwedSends::HeldFor(const Lone& lone) {
    // Each held send may give one answer of its own: the one whose window
    // ends first, so that the later lone characters can be the others'.
    Send* best = nullptr;
    for (Send& s : settledLone_)
        if (!s.ownChar && s.claimedBy == 0 && s.sentAt < lone.heardAt && TakesLone(s, lone.answer) &&
            (!best || s.until < best->until))
            best = &s;
    return best;
}

bool OwedSends::HeldMayHaveGiven(const Lone& lone) {
    // One it may have given is claimed for the request that heard it, until
    // that request ends.
    Send* held = HeldFor(lone);
    if (held) held->claimedBy = lone.counter;
    return held != nullptr;
}

void OwedSends::CountAgain(const Send& send) { CountAgainstFirst({send.countedBy, send.counted, send.countedAt}); }

namespace {
// Whether each send can be given one of the characters (heard at these
// times) heard after its own time (`after`), one each.
bool EachGetsOne(std::vector<int64_t> after, const std::vector<int64_t>& heardAt) {
    std::sort(after.begin(), after.end(), std::greater<>());
    for (size_t k = 0; k < after.size(); ++k)
        if (static_cast<size_t>(std::count_if(heardAt.begin(), heardAt.end(), [&](int64_t t) { return t > after[k]; })) < k + 1)
            return false;
    return true;
}
}  // namespace

int OwedSends::Uncovered(int counter) const {
    return static_cast<int>(std::count_if(uncovered_.begin(), uncovered_.end(), [&](const Lone& l) { return l.counter == counter; }));
}

void OwedSends::DropTallies(int counter) {
    for (auto* tally : {&uncovered_, &ownLone_})
        tally->erase(std::remove_if(tally->begin(), tally->end(), [&](const Lone& l) { return l.counter == counter; }), tally->end());
    for (Send& s : settledLone_)
        if (s.claimedBy == counter) s.claimedBy = 0;
}

int OwedSends::SettleCounted(int counter) {
    DropTallies(counter);
    const auto end = std::stable_partition(sends_.begin(), sends_.end(), [&](const Send& s) { return s.countedBy != counter; });
    const int settled = static_cast<int>(sends_.end() - end);
    for (auto it = end; it != sends_.end(); ++it) SettledByLone(*it, it->counted, it->countedAt);
    sends_.erase(end, sends_.end());
    return settled;
}

void OwedSends::SettleHeard(int counter, const std::vector<int64_t>& ownSentAt, size_t ownFirst) {
    Settle(counter, ownSentAt, ownFirst, false);
}

void OwedSends::Settle(int counter, const std::vector<int64_t>& ownSentAt, size_t ownFirst, bool answered) {
    // The characters heard during the request that no owed send was counted
    // against: the request's own first (the refusal that stands is the first
    // of them), then the uncovered ones. The refusals counted against sends
    // whose window has ended since were theirs, and settle nothing more.
    std::vector<Lone> pool;
    for (const auto* tally : {&ownLone_, &uncovered_})
        for (const Lone& l : *tally)
            if (l.counter == counter) pool.push_back({l.counter, l.answer, l.heardAt, true});
    // A refusal that stands answered the request's first sends, each the
    // one heard first after it went out, counted against an owed send or not:
    // those heard later are left for the later sends (a refusal counted again
    // joins the pool after the ones heard since). The send a refusal so taken
    // was counted against is left to the others.
    std::vector<std::pair<int, int64_t>> marksTaken;
    for (size_t i = 0; i < std::min(ownFirst, ownSentAt.size()); ++i) {
        const auto it = std::find_if(sends_.begin(), sends_.end(),
                                     [&](const Send& s) { return s.device == counter && s.sentAt == ownSentAt[i]; });
        if (it == sends_.end()) continue;
        int64_t first = INT64_MAX;
        auto by = pool.end();
        const Send* mark = nullptr;
        for (auto l = pool.begin(); l != pool.end(); ++l)
            if (l->heardAt > ownSentAt[i] && l->heardAt < first) {
                first = l->heardAt;
                by = l;
            }
        for (const Send& m : sends_)
            if (m.countedBy == counter && m.countedAt > ownSentAt[i] && m.countedAt < first &&
                std::find(marksTaken.begin(), marksTaken.end(), std::make_pair(m.device, m.sentAt)) == marksTaken.end()) {
                first = m.countedAt;
                mark = &m;
                by = pool.end();
            }
        if (mark) {
            marksTaken.emplace_back(mark->device, mark->sentAt);
            // Heard during its own request, standing as its answer.
            SettledByLone(*it, mark->counted, mark->countedAt, true);
        } else if (by != pool.end()) {
            SettledByLone(*it, by->answer, by->heardAt, true);
            pool.erase(by);
        } else {
            continue;
        }
        sends_.erase(it);
    }
    const auto markTaken = [&](const Send& s) {
        return std::find(marksTaken.begin(), marksTaken.end(), std::make_pair(s.device, s.sentAt)) != marksTaken.end();
    };
    // The others settle as many of the sends counted against them and of the
    // request's later sends, those whose window ends first, each by one
    // character heard after it went out. With the request's own answer taken
    // as its first send's, a character its instrument gave to a send answers
    // that send, and its own answer, and so each later send's, is one send
    // further on: a later send is settled by one heard after the send before
    // it went out.
    const auto after = [&](const Send& s) {
        if (s.device == counter && s.loneWithoutAddress) {
            const auto at = std::find(ownSentAt.begin() + static_cast<std::ptrdiff_t>(std::min(ownFirst, ownSentAt.size())),
                                      ownSentAt.end(), s.sentAt);
            if (at != ownSentAt.end()) return answered && at != ownSentAt.begin() ? *(at - 1) : *at;
        }
        return s.countedBy == counter ? s.sentAt : INT64_MAX;
    };
    std::vector<size_t> candidates;
    for (size_t i = 0; i < sends_.size(); ++i) {
        if (sends_[i].countedBy == counter && !markTaken(sends_[i]))
            pool.push_back({counter, sends_[i].counted, sends_[i].countedAt});
        if (after(sends_[i]) != INT64_MAX) candidates.push_back(i);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) { return sends_[a].until < sends_[b].until; });
    std::vector<int64_t> heardAt;
    for (const Lone& l : pool) heardAt.push_back(l.heardAt);
    std::vector<size_t> chosen;
    std::vector<int64_t> chosenAfter;
    for (size_t i : candidates) {
        if (chosen.size() == pool.size()) break;
        chosenAfter.push_back(after(sends_[i]));
        if (EachGetsOne(chosenAfter, heardAt)) chosen.push_back(i);
        else chosenAfter.pop_back();
    }
    // Each is given its character, the one heard after the latest time
    // first; a send counted against a refusal is given that one.
    std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) { return after(sends_[a]) > after(sends_[b]); });
    std::vector<bool> used(pool.size(), false);
    for (size_t i : chosen) {
        const Send& s = sends_[i];
        size_t by = pool.size();
        for (size_t p = 0; p < pool.size(); ++p) {
            if (used[p] || pool[p].heardAt <= after(s)) continue;
            const bool mark = s.countedBy == counter && !markTaken(s) && pool[p].answer == s.counted && pool[p].heardAt == s.countedAt;
            if (by == pool.size() || mark) by = p;
            if (mark) break;
        }
        used[by] = true;
        SettledByLone(s, pool[by].answer, pool[by].heardAt, s.device == counter && pool[by].own);
    }
    std::sort(chosen.begin(), chosen.end(), std::greater<>());
    for (size_t i : chosen) sends_.erase(sends_.begin() + static_cast<std::ptrdiff_t>(i));
    for (Send& s : sends_)
        if (s.countedBy == counter) s.countedBy = 0;
    DropTallies(counter);
}

void OwedSends::SettleAnswered(int counter, const std::vector<int64_t>& ownSentAt, int64_t now) {
    Expire(now);
    const auto identifications = static_cast<size_t>(std::count_if(sends_.begin(), sends_.end(), [&](const Send& s) {
        return s.identification && s.device != counter && !ownSentAt.empty() && s.sentAt < ownSentAt.back();
    }));
    // Each refusal no owed send was left to cover that an owed
    // identification can have given settles nothing.
    size_t excused = std::min(static_cast<size_t>(Uncovered(counter)), identifications);
    for (auto it = uncovered_.begin(); it != uncovered_.end() && excused > 0;) {
        if (it->counter != counter) {
            ++it;
            continue;
        }
        it = uncovered_.erase(it);
        --excused;
    }
    Settle(counter, ownSentAt, 0, true);
}

void OwedSends::AnsweredInOrder(int device, bool loneMayCome) {
    AnsweredInOrder(device, loneMayCome, sends_.size(), INT64_MAX);
}

void OwedSends::AnsweredInOrder(int device, bool loneMayCome, size_t upTo, int64_t sentBefore) {
    std::vector<Send> lost;
    const auto inOrder = [&](std::deque<Send>& sends, const auto& before) {
        std::deque<Send> kept;
        for (size_t i = 0; i < sends.size(); ++i) {
            Send s = sends[i];
            if (before(i, s) && s.device == device) {
                if (!loneMayCome || !OwesLoneAnswer(s)) {
                    lost.push_back(s);
                    continue;
                }
                s.loneOnly = true;
            }
            kept.push_back(s);
        }
        sends.swap(kept);
    };
    inOrder(sends_, [&](size_t i, const Send& s) { return i < upTo && s.sentAt < sentBefore; });
    // A send lost gave no lone answer either (its device gives none without
    // its address): the refusal counted against it was another's.
    for (const Send& s : lost)
        if (s.countedBy != 0) CountAgain(s);
    // The sends settled by a lone character sent before it too, and those
    // whose window ended.
    inOrder(settledLone_, [&](size_t, const Send& s) { return s.sentAt < sentBefore; });
    std::erase_if(lapsed_, [&](const Send& s) { return s.device == device && s.sentAt < sentBefore; });
}

void OwedSends::Forget(int device) {
    // A refusal counted against one of its sends goes with it (it may have
    // been that send's), as when its window ends.
    sends_.erase(std::remove_if(sends_.begin(), sends_.end(), [&](const Send& s) { return s.device == device; }),
                 sends_.end());
    settledLone_.erase(std::remove_if(settledLone_.begin(), settledLone_.end(), [&](const Send& s) { return s.device == device; }),
                       settledLone_.end());
    for (Send& s : sends_)
        if (s.countedBy == device) s.countedBy = 0;
    DropTallies(device);
    std::erase_if(identified_, [&](const Identified& i) { return i.device == device; });
    std::erase_if(lapsed_, [&](const Send& s) { return s.device == device; });
    std::erase_if(shownLate_, [&](const auto& p) { return p.first == device; });
}

bool OwedSends::TakeIdentified(int device, int64_t sentAt, std::string& text, int64_t& heardAt) {
    const auto it = std::find_if(identified_.begin(), identified_.end(),
                                 [&](const Identified& i) { return i.device == device && i.sentAt == sentAt; });
    if (it == identified_.end()) return false;
    text = std::move(it->text);
    heardAt = it->heardAt;
    identified_.erase(it);
    return true;
}

bool OwedSends::OwesIdentification(int device, int64_t now) {
    Expire(now);
    return std::any_of(sends_.begin(), sends_.end(), [&](const Send& s) { return s.device == device && s.identification; });
}

bool OwedSends::OwesLone(int64_t now) {
    Expire(now);
    // A send held settled by a lone character may still give its own.
    return std::any_of(sends_.begin(), sends_.end(), OwesLoneAnswer) ||
           std::any_of(settledLone_.begin(), settledLone_.end(), OwesLoneAnswer);
}

OwedSends::LoneOwed OwedSends::LoneOwedSince(int64_t since, int64_t now) {
    Expire(now);
    LoneOwed found = LoneOwed::None;
    for (const auto* sends : {&sends_, &settledLone_})
        for (const Send& s : *sends) {
            if (!OwesLoneAnswer(s)) continue;
            if (s.sentAt >= since) return LoneOwed::Since;
            found = LoneOwed::Before;
        }
    return found;
}

int OwedSends::SettledByLoneFrom(int device, int64_t sentAt, int64_t now) {
    Expire(now);
    return static_cast<int>(std::count_if(settledLone_.begin(), settledLone_.end(),
                                          [&](const Send& s) { return s.device == device && s.sentAt >= sentAt; }));
}

int OwedSends::OwedFrom(int device, int64_t sentAt, int64_t now, bool identifications) {
    Expire(now);
    return static_cast<int>(std::count_if(sends_.begin(), sends_.end(), [&](const Send& s) {
        return s.device == device && s.sentAt >= sentAt && (identifications || !s.identification);
    }));
}
