#pragma once
// Every answer a site's device links store, held against what the simulated
// instruments served. Looked at every tick, before the program's dispatch
// takes the stored answers: a data answer stored under a command must be one
// that the device's instrument gave to a request of that command, a request
// that came while the command was on the line (from its first send on). A
// " -- " (nothing stored) and a lone verdict are not traced, nor an
// identification text (all of a device's are alike).
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FreshSite.h"
#include "engine/EngineTypes.h"

namespace TestSupport {

class StoredAnswers {
public:
    explicit StoredAnswers(FreshSite& site) : site_(site) {}

    // Looks at what every device's link stored since the last look.
    void Look();
    // Every stored answer that was not its command's own, described.
    const std::vector<std::string>& Wrong() const { return wrong_; }
    // The data answers traced to their own command's request, of one slot.
    int Traced(int slot) const;
    // The answers stored as not answered (" -- "), of one slot.
    int Unanswered(int slot) const;

private:
    void Check(int slot, const QueuedCommand& stored);

    FreshSite& site_;
    std::set<std::tuple<int, int64_t, int, int, std::string>> seen_;
    std::vector<std::string> wrong_;
    std::vector<int> traced_, unanswered_;
};

}  // namespace TestSupport
