// A settings editor's read on a late line, opened through Device > Instrument
// Settings on a fresh site after Connect All, on the program's clock (the
// tests' SimWire: the 20 ms and 1 s timers run by hand): how long the read
// takes against the line time its own requests took (from the simulator's
// record of each request and answer), and what it costs the other devices,
// which log every 30 s where the case does not say otherwise: their rows,
// their longest stretch without a row and the rows the sample ledger finds
// missing, set against a fresh site of the same devices started the same way
// and left without an editor for as long (the same span from the same state:
// the pH's ten-minute re-read falls in both at the same moments, its
// settings requests counted in each), and, as an operator would compare it,
// against the editor's own site for as long again after the editor closed.
//
// 1. The KV 671 answering 1.5 s late (status period 10 s) beside a pH
//    controller answering 1.5 s late whose ten-minute re-read runs and a
//    KV 880 answering 1.8 s late.
// 2. The KV 880 answering 1.8 s late beside a conductivity controller
//    answering 1.5 s late.
// 3. The site of 1, the pH controller logging every 20 s, beside two
//    conductivity controllers answering on time and logging every 10 s: a
//    line that falls behind without any editor.
//
//   bench_EditorReadBench
#include <QApplication>

#include <chrono>
#include <regex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditorBesideLateDevices.h"
#include "services/LanguageTexts.h"

namespace {

using TestSupport::EditorBesideLateDevices;

constexpr int PeriodS = 30;

// The ledger's breaches for the samples due from `fromTick` on, one a line.
std::string BreachesFrom(const std::string& all, int64_t fromTick) {
    const double from = static_cast<double>(fromTick - 1000) / 1000.0;  // as the ledger writes a tick
    std::string kept;
    size_t lines = 0, at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at + 1);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at);
        const size_t due = line.find("due at ");
        if (due != std::string::npos && std::stod(line.substr(due + 7)) >= from) {
            kept += line;
            ++lines;
        }
        at = end;
    }
    return std::to_string(lines) + " breaches" + kept;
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

// Each other device's rows over the three spans, side by side.
void PrintRows(const std::vector<EditorBesideLateDevices::Rows>& beside,
               const std::vector<EditorBesideLateDevices::Rows>& without,
               const std::vector<EditorBesideLateDevices::Rows>& after) {
    std::printf("  (beside the editor / a fresh site without one for as long / this site after the editor closed, "
                "for as long)\n");
    for (size_t i = 0; i < beside.size() && i < without.size() && i < after.size(); ++i) {
        const auto& b = beside[i];
        const auto& w = without[i];
        const auto& a = after[i];
        std::printf("  slot %d: rows %zu / %zu / %zu (beside against without %+.1f %%, against after %+.1f %%), longest "
                    "stretch without a row %.1f / %.1f / %.1f s, settings requests %zu / %zu / %zu (line %.1f / %.1f / "
                    "%.1f s)\n",
                    b.slot, b.rows, w.rows, a.rows,
                    w.rows ? 100.0 * (static_cast<double>(b.rows) - static_cast<double>(w.rows)) / static_cast<double>(w.rows) : 0.0,
                    a.rows ? 100.0 * (static_cast<double>(b.rows) - static_cast<double>(a.rows)) / static_cast<double>(a.rows) : 0.0,
                    static_cast<double>(b.longestGapMs) / 1000.0, static_cast<double>(w.longestGapMs) / 1000.0,
                    static_cast<double>(a.longestGapMs) / 1000.0, b.settingsRequests, w.settingsRequests,
                    a.settingsRequests, static_cast<double>(b.settingsLineMs) / 1000.0,
                    static_cast<double>(w.settingsLineMs) / 1000.0, static_cast<double>(a.settingsLineMs) / 1000.0);
    }
}

bool Run(EditorBesideLateDevices::Site site, const char* name) {
    std::printf("%s\n", name);
    const auto wall = std::chrono::steady_clock::now();
    double read = 0;
    std::vector<EditorBesideLateDevices::Rows> beside, without, after;
    std::string breachesBeside, breachesAfter;
    {
        EditorBesideLateDevices e(site, PeriodS);
        if (!e.Start() || !e.ReadWithEditor(3600, 0) || e.readDoneAt == 0) {
            std::printf("  the site did not start, or the read was not over in an hour\n");
            return false;
        }
        read = static_cast<double>(e.readDoneAt - e.openedAt) / 1000.0;
        const double own = static_cast<double>(e.readLineMs) / 1000.0;
        const double device = static_cast<double>(e.deviceLineMs) / 1000.0;
        std::printf("  read %.1f s for %zu settings requests (%zu different; the editor counted \"of %d\";", read,
                    e.readRequests, e.readDistinct, ShownTotal(e.statusTexts));
        for (const auto& [command, n] : e.readCommands) std::printf(" %s %zu", command.c_str(), n);
        std::printf("); their line time %.1f s (read / own %.2f), the device's other requests %.1f s (read / both "
                    "%.2f)\n",
                    own, read / own, device, read / (own + device));
        beside = e.others;
        breachesBeside = BreachesFrom(e.site.Breaches(), e.openedAt);
        e.RunWithoutEditor(read);
        after = e.others;
        breachesAfter = BreachesFrom(e.site.Breaches(), e.openedAt);
    }
    EditorBesideLateDevices b(site, PeriodS);
    if (!b.Start()) return false;
    b.RunWithoutEditor(read);
    without = b.others;
    PrintRows(beside, without, after);
    std::printf("  ledger beside the editor: %s\n", breachesBeside.c_str());
    std::printf("  ledger without an editor: %s\n", BreachesFrom(b.site.Breaches(), b.openedAt).c_str());
    std::printf("  ledger after the editor closed: %s\n", breachesAfter.c_str());
    std::printf("  (%.1f s of wall time)\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
