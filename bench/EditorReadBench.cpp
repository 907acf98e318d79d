// A settings editor's read on a late line, opened through Device > Instrument
// Settings on a fresh site after Connect All, on the program's clock (the
// tests' SimWire: the 20 ms and 1 s timers run by hand): how long the read
// takes against the line time its own requests took (from the simulator's
// record of each request and answer), and what it costs the other devices,
// which log every 30 s where the case does not say otherwise. Their rows,
// their longest stretch without a row and the rows the sample ledger finds
// missing are set against a second fresh site of the same devices, started
// the same way and left without an editor, over the same two spans from the
// same state: the read, and as long again after the editor closed (Cancel as
// soon as the read is over). The pH controller's ten-minute re-read falls in
// both sites at the same moments (its second counts run alike); its settings
// requests and their line time are counted in each span of each site. The
// longest stretch in which the line carried the editor's device alone tells
// where the line went.
//
// 1. The KV 671 answering 1.5 s late (status period 10 s) beside a pH
//    controller answering 1.5 s late whose ten-minute re-read runs and a
//    KV 880 answering 1.8 s late.
// 2. The KV 880 answering 1.8 s late beside a conductivity controller
//    answering 1.5 s late.
// 3. The site of 1, the pH controller logging every 20 s, beside two
//    conductivity controllers answering on time and logging every 10 s: a
//    line whose rounds fall behind their samples without any editor.
//
//   bench_EditorReadBench [--breaches]   (--breaches: each breach, one a line)
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "EditorBesideLateDevices.h"
#include "services/LanguageTexts.h"
#include "sim/Instrument.h"

namespace {

using TestSupport::EditorBesideLateDevices;
using Rows = std::vector<EditorBesideLateDevices::Rows>;

constexpr int PeriodS = 30;
bool everyBreach = false;

// The ledger's breaches of the samples due from `fromTick` on: their count
// by slot, and each, one a line.
struct Breaches {
    std::map<int, int> bySlot;
    int all = 0;
    std::string lines;
};

Breaches BreachesFrom(const std::string& text, int64_t fromTick) {
    const double from = static_cast<double>(fromTick - 1000) / 1000.0;  // as the ledger writes a tick
    Breaches b;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at + 1);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t due = line.find("due at ");
        const size_t slot = line.find("slot ");
        if (due != std::string::npos && slot != std::string::npos && std::stod(line.substr(due + 7)) >= from) {
            ++b.bySlot[std::stoi(line.substr(slot + 5))];
            ++b.all;
            b.lines += line;
        }
        at = end;
    }
    return b;
}

std::string Counted(const Breaches& b) {
    std::string s = std::to_string(b.all);
    if (b.all == 0) return s;
    s += " (";
    for (const auto& [slot, n] : b.bySlot)
        s += (s.back() == '(' ? "" : ", ") + std::string("slot ") + std::to_string(slot) + " " + std::to_string(n);
    return s + ")";
}

// The N of the last "Reading settings from the instrument... n of N" the
// editor's status line showed (0: none).
int ShownTotal(const std::vector<std::string>& texts) {
    const std::regex count(std::regex_replace(LanguageTexts(1700), std::regex(R"([.])"), R"(\.)") + R"( \d+ of (\d+))");
    int total = 0;
    for (const std::string& text : texts) {
        std::smatch m;
        if (std::regex_search(text, m, count)) total = std::stoi(m[1]);
    }
    return total;
}

// The longest stretch of [from, until] in which every request on the line
// went to `slot` (from the first of them to the next request to another
// device), and how many went.
struct Alone {
    double ms = 0;
    int requests = 0;
};

Alone LongestAlone(EditorBesideLateDevices& e, int slot, int64_t from, int64_t until) {
    std::vector<std::pair<double, int>> asked;
    for (int s = 1; s <= e.site.site.Slots(); ++s) {
        const kvsim::Instrument& inst = e.site.site.Instrument(s);
        for (double t : inst.requestTimes)
            if (t >= static_cast<double>(from) && t <= static_cast<double>(until)) asked.emplace_back(t, s);
    }
    std::sort(asked.begin(), asked.end());
    Alone longest, run;
    double runFrom = 0;
    for (const auto& [t, s] : asked) {
        if (s != slot) {
            if (run.requests > 0) run.ms = t - runFrom;
            if (run.ms > longest.ms) longest = run;
            run = {};
            continue;
        }
        if (run.requests++ == 0) runFrom = t;
    }
    if (run.requests > 0) run.ms = static_cast<double>(until) - runFrom;
    return run.ms > longest.ms ? run : longest;
}

double Percent(size_t a, size_t b) {
    return b == 0 ? 0.0 : 100.0 * (static_cast<double>(a) - static_cast<double>(b)) / static_cast<double>(b);
}

// Each other device's rows over one span, beside against without.
void PrintSpan(const char* span, const Rows& with, const Rows& without) {
    std::printf("  %s (with the editor / without one):\n", span);
    for (size_t i = 0; i < with.size() && i < without.size(); ++i) {
        const auto& a = with[i];
        const auto& b = without[i];
        std::printf("    slot %d: rows %zu / %zu (%+.1f %%), longest stretch without a row %.1f / %.1f s, settings "
                    "requests %zu / %zu (%.1f / %.1f s of line)\n",
                    a.slot, a.rows, b.rows, Percent(a.rows, b.rows), static_cast<double>(a.longestGapMs) / 1000.0,
                    static_cast<double>(b.longestGapMs) / 1000.0, a.settingsRequests, b.settingsRequests,
                    static_cast<double>(a.settingsLineMs) / 1000.0, static_cast<double>(b.settingsLineMs) / 1000.0);
    }
}

void PrintBreaches(const char* span, const Breaches& with, const Breaches& without) {
    std::printf("  ledger breaches %s: %s / %s\n", span, Counted(with).c_str(), Counted(without).c_str());
    if (everyBreach) std::printf("  with the editor:%s\n  without one:%s\n", with.lines.c_str(), without.lines.c_str());
}

bool Run(EditorBesideLateDevices::Site site, const char* name) {
    std::printf("%s\n", name);
    const auto wall = std::chrono::steady_clock::now();
    constexpr int Editor = EditorBesideLateDevices::Editor;
    double read = 0;
    Rows during, after;
    Breaches breachesDuring, breachesAfter;
    {
        EditorBesideLateDevices e(site, PeriodS);
        if (!e.Start() || !e.ReadWithEditor(3600, 0) || e.readDoneAt == 0) {
            std::printf("  the site did not start, or the read was not over in an hour\n");
            return false;
        }
        read = static_cast<double>(e.readDoneAt - e.openedAt) / 1000.0;
        const double own = static_cast<double>(e.readLineMs) / 1000.0;
        const double device = static_cast<double>(e.deviceLineMs) / 1000.0;
        std::printf("  read %.1f s: %zu settings requests (%zu different;", read, e.readRequests, e.readDistinct);
        for (const auto& [command, n] : e.readCommands) std::printf(" %s %zu", command.c_str(), n);
        std::printf("), the editor counted \"of %d\"; their line time %.1f s (read / own %.2f), the device's other "
                    "requests %.1f s (read / both %.2f)\n",
                    ShownTotal(e.statusTexts), own, read / own, device, read / (own + device));
        const Alone reading = LongestAlone(e, Editor, e.openedAt, e.readDoneAt);
        during = e.others;
        breachesDuring = BreachesFrom(e.site.Breaches(), e.openedAt);
        e.RunWithoutEditor(read);
        const Alone closed = LongestAlone(e, Editor, e.openedAt, e.readDoneAt);
        std::printf("  the line carried the editor's device alone for at most %.1f s (%d requests) during the read, "
                    "%.1f s (%d requests) after the editor closed\n",
                    reading.ms / 1000.0, reading.requests, closed.ms / 1000.0, closed.requests);
        after = e.others;
        breachesAfter = BreachesFrom(e.site.Breaches(), e.openedAt);
    }
    EditorBesideLateDevices b(site, PeriodS);
    if (!b.Start()) return false;
    b.RunWithoutEditor(read);
    const Rows withoutFirst = b.others;
    const Breaches breachesWithoutFirst = BreachesFrom(b.site.Breaches(), b.openedAt);
    b.RunWithoutEditor(read);
    PrintSpan("over the read", during, withoutFirst);
    PrintBreaches("over the read", breachesDuring, breachesWithoutFirst);
    PrintSpan("as long again, the editor closed", after, b.others);
    PrintBreaches("as long again", breachesAfter, BreachesFrom(b.site.Breaches(), b.openedAt));
    std::printf("  (%.1f s of wall time)\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int i = 1; i < argc; ++i) everyBreach = everyBreach || std::strcmp(argv[i], "--breaches") == 0;
    QApplication app(argc, argv);
    bool ok = Run(EditorBesideLateDevices::Site::KV671BesideTwo,
                  "KV 671 editor, 1.5 s late, beside a pH controller 1.5 s late (its re-read running) and a KV 880 1.8 s late");
    ok = Run(EditorBesideLateDevices::Site::KV880BesideOne,
             "KV 880 editor, 1.8 s late, beside a conductivity controller 1.5 s late") && ok;
    ok = Run(EditorBesideLateDevices::Site::KV671BesideFour,
             "KV 671 editor, 1.5 s late, beside a pH controller 1.5 s late logging every 20 s (its re-read running), "
             "a KV 880 1.8 s late and two conductivity controllers on time logging every 10 s") && ok;
    return ok ? 0 : 1;
}
