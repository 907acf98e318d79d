/*
 * Look goes through the received queue of each slot's link and hands an entry it has not met
 * before to Check, which adds it to a per-slot count or describes it as a mismatch. The queues are
 * only read, so the set of seen keys keeps a repeated look from counting one answer twice.
 */
#include "StoredAnswers.h"

#include "engine/SerialClass.h"
#include "engine/EngineState.h"
#include "sim/Simulator.h"

namespace TestSupport {

void StoredAnswers::Look() {
    for (int slot = 1; slot <= site_.Slots(); ++slot)
        for (const QueuedCommand& stored : DeviceLinks[slot].ReceivedQueue())
            if (seen_.emplace(slot, stored.FirstSentAt, stored.ReqEntry, stored.Attempts, stored.Text).second)
                Check(slot, stored);
}

// The counts grow only when Check meets a slot, so one that has stored nothing yet reads as 0.
int StoredAnswers::Traced(int slot) const {
    return slot < static_cast<int>(traced_.size()) ? traced_[static_cast<size_t>(slot)] : 0;
}

int StoredAnswers::Unanswered(int slot) const {
    return slot < static_cast<int>(unanswered_.size()) ? unanswered_[static_cast<size_t>(slot)] : 0;
}

void StoredAnswers::Check(int slot, const QueuedCommand& stored) {
    // Slots index directly, so slot 3 needs a size of 4. Both vectors grow together, which lets
    // one test cover both.
    if (traced_.size() <= static_cast<size_t>(slot)) {
        traced_.resize(static_cast<size_t>(slot) + 1);
        unanswered_.resize(static_cast<size_t>(slot) + 1);
    }
    if (stored.Text == std::string(1, AnswerCode::NoAnswer)) {
        ++unanswered_[static_cast<size_t>(slot)];
        return;
    }
    if (stored.Text.size() <= 1 || stored.Type == TemplateType::Identification) return;
    const std::string request = CommandTemplates[slot][stored.ReqEntry].Mnemonic.substr(0, 3);
    const double now = kvsim::Simulator::NowMs();
    const kvsim::Instrument& inst = site_.Instrument(slot);
    // Text alone does not suffice: for a command first sent at 1000 ms, the same answer to a
    // request asked at 980 ms is not a match.
    for (const kvsim::Served& s : inst.served)
        if (s.command == request && s.answer == stored.Text && s.asked >= static_cast<double>(stored.FirstSentAt) &&
            s.asked <= now) {
            ++traced_[static_cast<size_t>(slot)];
            return;
        }
    // Whose it was.
    std::string whose = "served to no request";
    // Without an early exit the last match in the list is the one described.
    for (const kvsim::Served& s : inst.served)
        if (s.answer == stored.Text && s.asked <= now)
            whose = "served to " + s.command + " asked at " + std::to_string(static_cast<int64_t>(s.asked)) + " ms";
    wrong_.push_back("slot " + std::to_string(slot) + " stored " + stored.Text + " under " + request + " first sent at " +
                     std::to_string(stored.FirstSentAt) + " ms (seen at " + std::to_string(static_cast<int64_t>(now)) +
                     " ms): " + whose);
}

}  // namespace TestSupport
