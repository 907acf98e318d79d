// A settings editor's read on a late line, opened through Device > Instrument
// Settings on a fresh site after Connect All, on the program's clock (the
// tests' SimWire: the 20 ms and 1 s timers run by hand): how long the read
// takes against the line time its own requests took (from the simulator's
// record of each request and answer), and what it costs the other devices,
// which log every 30 s: their longest stretch without a row and the rows the
// sample ledger finds missing, set against the same site left without an
// editor for as long.
//
// 1. The KV 671 answering 1.5 s late (status period 10 s) beside a pH
//    controller answering 1.5 s late whose ten-minute re-read runs and a
//    KV 880 answering 1.8 s late.
// 2. The KV 880 answering 1.8 s late beside a conductivity controller
//    answering 1.5 s late.
//
//   bench_EditorReadBench
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditorBesideLateDevices.h"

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

void PrintRows(const std::vector<EditorBesideLateDevices::Rows>& rows, const char* when) {
    for (const auto& r : rows)
        std::printf("  slot %d %s: longest stretch without a row %.1f s, %zu rows\n", r.slot, when,
                    static_cast<double>(r.longestGapMs) / 1000.0, r.rows);
}

bool Run(EditorBesideLateDevices::Site site, const char* name) {
    std::printf("%s\n", name);
    const auto wall = std::chrono::steady_clock::now();
    double read = 0;
    {
        EditorBesideLateDevices e(site, PeriodS);
        if (!e.Start() || !e.ReadWithEditor(1800, 0) || e.readDoneAt == 0) {
            std::printf("  the site did not start, or the read was not over in 30 minutes\n");
            return false;
        }
        read = static_cast<double>(e.readDoneAt - e.openedAt) / 1000.0;
        const double own = static_cast<double>(e.readLineMs) / 1000.0;
        const double device = static_cast<double>(e.deviceLineMs) / 1000.0;
        std::printf("  read %.1f s for %zu settings requests; their line time %.1f s (read / own %.2f), the device's "
                    "other requests %.1f s (read / both %.2f)\n",
                    read, e.readRequests, own, read / own, device, read / (own + device));
        PrintRows(e.others, "beside the editor");
        std::printf("  ledger beside the editor: %s\n", BreachesFrom(e.site.Breaches(), e.openedAt).c_str());
    }
    {
        EditorBesideLateDevices b(site, PeriodS);
        if (!b.Start()) return false;
        b.RunWithoutEditor(read);
        PrintRows(b.others, "without an editor for as long");
        std::printf("  ledger without an editor: %s\n", BreachesFrom(b.site.Breaches(), b.openedAt).c_str());
    }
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
    return ok ? 0 : 1;
}
