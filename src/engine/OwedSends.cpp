#include "engine/OwedSends.h"

#include <algorithm>

#include "engine/EngineTypes.h"
#include "engine/LineProtocol.h"

bool OwedSends::CanAnswer(const Send& send, const std::string& answer, bool identificationText) {
    if (send.identification) return identificationText;
    if (send.loneOnly && !IsLone(answer)) return false;
    if (IsLone(answer)) return answer[0] != AnswerCode::Acknowledged || !LineProtocol::AsksForData(send.type);
    if (LineProtocol::AsksForVerdict(send.type)) return false;
    return !identificationText || !LineProtocol::AsksForData(send.type) || send.type == TemplateType::DeviceInfo;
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
    // The sends whose window ended are moved behind the others, kept as they
    // were: wherever one stood, a refusal counted against it is that send's.
    const auto end = std::stable_partition(sends_.begin(), sends_.end(), [&](const Send& s) { return s.until >= ended; });
    for (auto it = end; it != sends_.end(); ++it)
        if (it->countedBy != 0) spent_.push_back(it->countedBy);
    sends_.erase(end, sends_.end());
    settledLone_.erase(std::remove_if(settledLone_.begin(), settledLone_.end(), [&](const Send& s) { return s.until < ended; }),
                       settledLone_.end());
}

void OwedSends::SettledByLone(Send send, char by, int64_t heardAt) {
    send.countedBy = 0;
    send.counted = by;
    send.countedAt = heardAt;
    const auto at = std::upper_bound(settledLone_.begin(), settledLone_.end(), send.sentAt,
                                     [](int64_t sentAt, const Send& s) { return sentAt < s.sentAt; });
    settledLone_.insert(at, send);
}

void OwedSends::Owe(int device, int type, bool identification, const std::vector<int64_t>& sentAt, int64_t until) {
    for (int64_t at : sentAt) sends_.push_back({device, type, identification, until, false, at, 0, 0});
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
        if (heard.tagged && s.device != heard.device) continue;
        if (s.sentAt >= heard.heardAt) continue;
        if (heard.dataOfTheLine && !LineProtocol::AsksForData(s.type)) continue;
        if (!CanAnswer(s, heard.answer, heard.identification)) continue;
        if (chosen == sends.size() || (anyDevice && s.until < sends[chosen].until)) chosen = i;
        if (!anyDevice) break;
    }
    return chosen;
}

size_t OwedSends::Chosen(const Heard& heard, int64_t now) {
    Expire(now);
    return ChooseAmong(sends_, heard);
}

bool OwedSends::CanTake(const Heard& heard, int64_t now) { return Chosen(heard, now) < sends_.size(); }

bool OwedSends::TakeSettled(const Heard& heard, int64_t now) {
    Expire(now);
    // Chosen as among the owed.
    const size_t chosen = ChooseAmong(settledLone_, heard);
    if (chosen == settledLone_.size()) return TakeOutOfStep(heard);
    const Send gave = settledLone_[chosen];
    settledLone_.erase(settledLone_.begin() + static_cast<std::ptrdiff_t>(chosen));
    if (heard.tagged) AnsweredInOrder(heard.device, heard.loneMayCome, 0, gave.sentAt);
    else if (IsLone(heard.answer)) SettledByLone(gave, heard.answer[0], now);
    // That send gave this answer: the lone character that settled it was
    // another's, an owed send's that can have given it.
    Heard again;
    again.answer.assign(1, gave.counted);
    again.tagged = false;
    // Heard when it settled that send: only a send already out then can
    // have given it.
    again.heardAt = gave.countedAt;
    Take(again, now);
    return true;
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
        if (s.countedBy != 0) CountAgainstFirst(s.countedBy, s.counted);
        return true;
    }
    return false;
}

bool OwedSends::Take(const Heard& heard, int64_t now) {
    const size_t chosen = Chosen(heard, now);
    if (chosen == sends_.size()) return false;
    const Send taken = sends_[chosen];
    sends_.erase(sends_.begin() + static_cast<std::ptrdiff_t>(chosen));
    // The device answers in order: its sends before this one are in or lost.
    if (heard.tagged) AnsweredInOrder(heard.device, heard.loneMayCome, chosen, taken.sentAt);
    // No address: it may have been another's, and this send's own may come.
    if (!heard.tagged && IsLone(heard.answer)) SettledByLone(taken, heard.answer[0], now);
    // One answer a send: the refusal counted against it was another's.
    if (taken.countedBy != 0) CountAgainstFirst(taken.countedBy, taken.counted);
    return true;
}

void OwedSends::Count(int counter, const std::string& answer, int64_t now) {
    Expire(now);
    if (!answer.empty()) CountAgainstFirst(counter, answer[0]);
}

void OwedSends::CountAgainstFirst(int counter, char answer) {
    Send* best = nullptr;
    for (Send& s : sends_) {
        if (s.countedBy != 0 || !CanAnswer(s, std::string(1, answer), false)) continue;
        // The one whose window ends first: the later refusals can then be
        // the others' for as long as may be.
        if (!best || s.until < best->until) best = &s;
    }
    if (!best) {
        uncovered_.push_back(counter);
        return;
    }
    best->countedBy = counter;
    best->counted = answer;
}

int OwedSends::Uncovered(int counter) const {
    return static_cast<int>(std::count(uncovered_.begin(), uncovered_.end(), counter));
}

void OwedSends::DropTallies(int counter) {
    uncovered_.erase(std::remove(uncovered_.begin(), uncovered_.end(), counter), uncovered_.end());
    spent_.erase(std::remove(spent_.begin(), spent_.end(), counter), spent_.end());
}

int OwedSends::SettleCounted(int counter) {
    // Those whose window ended meanwhile gave theirs too.
    const int spent = static_cast<int>(std::count(spent_.begin(), spent_.end(), counter));
    DropTallies(counter);
    const auto end = std::stable_partition(sends_.begin(), sends_.end(), [&](const Send& s) { return s.countedBy != counter; });
    const int settled = static_cast<int>(sends_.end() - end);
    for (auto it = end; it != sends_.end(); ++it) SettledByLone(*it, it->counted);
    sends_.erase(end, sends_.end());
    return settled + spent;
}

void OwedSends::SettleHeard(int counter, const std::vector<int64_t>& ownSentAt, size_t heard, size_t ownFirst) {
    // The refusals counted against sends whose window has ended since were
    // theirs, and settle nothing more.
    const size_t spent = static_cast<size_t>(std::count(spent_.begin(), spent_.end(), counter));
    heard -= std::min(heard, spent);
    const auto own = [&](const Send& s, size_t from) {
        return s.device == counter && std::find(ownSentAt.begin() + static_cast<std::ptrdiff_t>(std::min(from, ownSentAt.size())),
                                                ownSentAt.end(), s.sentAt) != ownSentAt.end();
    };
    for (size_t i = 0; i < std::min(ownFirst, ownSentAt.size()) && heard > 0; ++i, --heard) {
        const auto it = std::find_if(sends_.begin(), sends_.end(),
                                     [&](const Send& s) { return s.device == counter && s.sentAt == ownSentAt[i]; });
        if (it != sends_.end()) {
            SettledByLone(*it, it->countedBy == counter ? it->counted : AnswerCode::Refused);
            sends_.erase(it);
        }
    }
    for (; heard > 0; --heard) {
        auto first = sends_.end();
        for (auto it = sends_.begin(); it != sends_.end(); ++it)
            if ((it->countedBy == counter || own(*it, ownFirst)) && (first == sends_.end() || it->until < first->until))
                first = it;
        if (first == sends_.end()) break;
        SettledByLone(*first, first->countedBy == counter ? first->counted : AnswerCode::Refused);
        sends_.erase(first);
    }
    for (Send& s : sends_)
        if (s.countedBy == counter) s.countedBy = 0;
    DropTallies(counter);
}

void OwedSends::SettleAnswered(int counter, const std::vector<int64_t>& ownSentAt, size_t heard, int64_t now) {
    Expire(now);
    const auto identifications = static_cast<size_t>(std::count_if(sends_.begin(), sends_.end(), [&](const Send& s) {
        return s.identification && s.device != counter && !ownSentAt.empty() && s.sentAt < ownSentAt.back();
    }));
    const size_t excused = std::min({heard, static_cast<size_t>(Uncovered(counter)), identifications});
    SettleHeard(counter, ownSentAt, heard - excused, 0);
}

void OwedSends::AnsweredInOrder(int device, bool loneMayCome) {
    AnsweredInOrder(device, loneMayCome, sends_.size(), INT64_MAX);
}

void OwedSends::AnsweredInOrder(int device, bool loneMayCome, size_t upTo, int64_t sentBefore) {
    const auto inOrder = [&](std::deque<Send>& sends, const auto& before) {
        std::deque<Send> kept;
        for (size_t i = 0; i < sends.size(); ++i) {
            Send s = sends[i];
            if (before(i, s) && s.device == device) {
                if (!loneMayCome || !OwesLoneAnswer(s)) continue;
                s.loneOnly = true;
            }
            kept.push_back(s);
        }
        sends.swap(kept);
    };
    inOrder(sends_, [&](size_t i, const Send&) { return i < upTo; });
    // The sends settled by a lone character sent before it too.
    inOrder(settledLone_, [&](size_t, const Send& s) { return s.sentAt < sentBefore; });
}

void OwedSends::Forget(int device) {
    sends_.erase(std::remove_if(sends_.begin(), sends_.end(), [&](const Send& s) { return s.device == device; }),
                 sends_.end());
    settledLone_.erase(std::remove_if(settledLone_.begin(), settledLone_.end(), [&](const Send& s) { return s.device == device; }),
                       settledLone_.end());
    for (Send& s : sends_)
        if (s.countedBy == device) s.countedBy = 0;
    DropTallies(device);
}

bool OwedSends::OwesIdentification(int device, int64_t now) {
    Expire(now);
    return std::any_of(sends_.begin(), sends_.end(), [&](const Send& s) { return s.device == device && s.identification; });
}

bool OwedSends::OwesLone(int64_t now) {
    Expire(now);
    return std::any_of(sends_.begin(), sends_.end(), OwesLoneAnswer);
}

OwedSends::LoneOwed OwedSends::LoneOwedSince(int64_t since, int64_t now) {
    Expire(now);
    LoneOwed found = LoneOwed::None;
    for (const Send& s : sends_) {
        if (!OwesLoneAnswer(s)) continue;
        if (s.sentAt >= since) return LoneOwed::Since;
        found = LoneOwed::Before;
    }
    return found;
}

int OwedSends::OwedFrom(int device, int64_t sentAt, int64_t now) {
    Expire(now);
    return static_cast<int>(
        std::count_if(sends_.begin(), sends_.end(), [&](const Send& s) { return s.device == device && s.sentAt >= sentAt; }));
}
