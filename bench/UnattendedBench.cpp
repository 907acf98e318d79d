// A full site left to itself: 31 instruments on one bus at 9600 baud (12 basic
// pH, 4 conductivity and 4 ORP controllers, 4 KV 671, 4 KV 880, 3 analyzers)
// on the instrument simulator, the site provisioned with nothing known about a
// device, every device logging automatically from Connect All, then run on the
// program's clock for two days (two changes of day among them). The heap bytes
// in use (what malloc holds, the program's and Qt's) are printed each simulated
// hour and after Disconnect All. Goal: over the last 24 hours the figure grows
// by less than 1 % of the first hour's.
//
//   bench_UnattendedBench [hours]     (48 by default)
//
// To see a growth fast, three settings of the environment: UNATTENDED_DEVICES=n
// runs n of the 31 instruments (taken in turn from each family), UNATTENDED_LOGGING=0
// leaves automatic logging off, UNATTENDED_EXIT ends the process at once,
// holding everything still in use (for a heap profiler's list of what was
// never freed): 1 after the last hour, 2 after Disconnect All, 3 before
// Connect All. Under 25 hours the goal is not judged. UNATTENDED_MALLOC_INFO=dir
// writes malloc's own account of its heap (malloc_info) each hour to
// dir/hourN.xml: the bytes it has from the system, and its free chunks by size.
//
// Each hour also prints the bytes of freed chunks malloc keeps in the
// thread's cache ("cached"), which its figure of bytes in use includes. With
// that cache on (glibc's default) the figure creeps by a few bytes a logged
// row while the program's live bytes (by a heap profiler) stay flat, as do
// the heap's size from the system and the resident size;
// GLIBC_TUNABLES=glibc.malloc.tcache_count=0 turns the cache off and the creep
// with it.
//
// The simulator's own records of what it was asked and served (each
// instrument's and the bus's) are emptied every simulated minute: they are
// the bench's, not the program's.
#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "engine/EngineState.h"
#include "families/Families.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"

namespace {

using TestSupport::FreshSite;
using TestSupport::SiteInstrument;

int Setting(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 ? std::atoi(v) : fallback;
}

// Bytes malloc holds in use, every arena and the blocks mapped on their own.
double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The bytes of freed chunks malloc holds in this thread's cache (glibc's
// tcache: up to 7 chunks of each size up to 1,032 bytes), which mallinfo2
// counts as in use. Found by asking for 7 chunks of every cached size: those
// served from the cache add nothing to the bytes in use, the others add their
// size. Freeing them fills the cache to its cap, so the hours after compare
// like with like.
double CachedBytes() {
    constexpr std::size_t perSize = 7;
    std::vector<void*> held;
    held.reserve(64 * perSize);
    const double before = HeapBytes();
    double asked = 0.0;
    for (std::size_t chunk = 32; chunk <= 1040; chunk += 16)
        for (std::size_t i = 0; i < perSize; ++i) {
            held.push_back(std::malloc(chunk - 8));
            asked += static_cast<double>(chunk);
        }
    const double grew = HeapBytes() - before;
    for (void* p : held) std::free(p);
    return asked - grew;
}

double ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

int OpenWindows() {
    int open = 0;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0) ++open;
    return open;
}

// The records the open windows' logs count.
long LoggedRows() {
    long rows = 0;
    for (int d = 1; d <= MaxDevices; ++d)
        if (LogWindow* w = LogWindowOf(static_cast<int16_t>(d))) rows += std::max(0, w->LogGrid().Rows() + w->LogGrid().RowsLetGo() - 2);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int hours = std::max(1, argc > 1 ? std::atoi(argv[1]) : 48);
    const int devices = std::clamp(Setting("UNATTENDED_DEVICES", 31), 1, 31);
    const bool logging = Setting("UNATTENDED_LOGGING", 1) != 0;
    Families::RegisterAll();
    const std::vector<SiteInstrument> instruments = TestSupport::FullSite(devices);
    FreshSite site(instruments);
    Global::SetLogTemplateName();  // as the start-up does
    // Every device logs automatically, with the most samples the options
    // dialog takes: at the default 2,000 a device logging once a minute fills
    // its log after 33 hours and stops logging ("Log full"), and the hours
    // after would measure a site that no longer logs.
    if (logging)
        for (int d = 1; d <= site.Slots(); ++d) {
            Devices[d].LogRequest = -1;
            Devices[d].MaxSamples = 32000;
        }

    long served = 0, unanswered = 0, collisions = 0;
    // Every simulated minute: the event loop's share of a running program
    // (paints, deferred deletes), and the simulator's records emptied.
    site.wire.onTick = [&] {
        if (site.wire.ticks % 3000 != 0) return;
        QApplication::processEvents();
        for (int slot = 1; slot <= site.Slots(); ++slot) {
            kvsim::Instrument& i = site.Instrument(slot);
            served += static_cast<long>(i.served.size());
            for (auto* v : {&i.requests}) std::vector<std::string>().swap(*v);
            std::vector<double>().swap(i.requestTimes);
            std::vector<kvsim::Served>().swap(i.served);
        }
        // The bus's record of every request (only its last is looked at, to
        // tell a re-send), and of those it could not answer or heard collide.
        kvsim::Bus& bus = site.wire.sim.bus();
        unanswered += static_cast<long>(bus.unanswered.size());
        collisions += static_cast<long>(bus.collisions.size());
        std::vector<std::string> last;
        if (!bus.log.empty()) last.push_back(bus.log.back());
        bus.log.swap(last);
        std::vector<std::string>().swap(bus.unanswered);
        std::vector<std::string>().swap(bus.collisions);
    };

    QApplication::processEvents();
    const double beforeConnect = HeapBytes();
    std::printf("before Connect All: heap %.0f bytes\n", beforeConnect);
    const int exitAt = Setting("UNATTENDED_EXIT", 0);
    if (exitAt == 3) { std::fflush(stdout); std::_Exit(0); }
    const auto start = std::chrono::steady_clock::now();
    if (!site.ConnectAll()) {
        std::fprintf(stderr, "Connect All was not offered\n");
        return 2;
    }
    if (!site.wire.RunUntil([&] { return OpenWindows() == devices; }, 900)) {
        std::fprintf(stderr, "only %d of %d windows opened\n", OpenWindows(), devices);
        return 2;
    }
    std::printf("%d windows open after %.0f s of the program's clock, logging %s\n", devices, site.wire.ticks / 50.0,
                logging ? "on" : "off");
    int shortest = 1 << 30, longest = 0;
    for (int d = 1; d <= site.Slots(); ++d) {
        shortest = std::min<int>(shortest, Devices[d].MinPollPeriod);
        longest = std::max<int>(longest, Devices[d].MinPollPeriod);
    }
    std::printf("polling floor %d to %d s\n", shortest, longest);
    if (exitAt == 4) { std::fflush(stdout); std::_Exit(0); }
    std::fflush(stdout);
    std::printf("%5s %14s %10s %10s %12s %12s %12s %9s\n", "hour", "heap bytes", "growth", "cached", "rss kB",
                "rows logged", "answers", "real s");
    std::vector<double> heap;
    for (int h = 1; h <= hours; ++h) {
        site.wire.RunSeconds(3600);
        QApplication::processEvents();
        heap.push_back(HeapBytes());
        const double realS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double growth = heap.size() > 1 ? heap.back() - heap[heap.size() - 2] : 0.0;
        const double cached = CachedBytes();
        if (const char* dir = std::getenv("UNATTENDED_MALLOC_INFO")) {
            const std::string path = std::string(dir) + "/hour" + std::to_string(h) + ".xml";
            if (FILE* f = std::fopen(path.c_str(), "w")) {
                malloc_info(0, f);
                std::fclose(f);
            }
        }
        std::printf("%5d %14.0f %10.0f %10.0f %12.0f %12ld %12ld %9.0f\n", h, heap.back(), growth, cached, ResidentKb(),
                    LoggedRows(), served, realS);
        std::fflush(stdout);
    }
    if (exitAt == 1) { std::fflush(stdout); std::_Exit(0); }
    double share = 0.0;
    if (hours >= 25) {
        const double dayGrowth = heap.back() - heap[heap.size() - 25];
        share = 100.0 * dayGrowth / heap.front();
        std::printf("first hour %.0f bytes; the last 24 hours grew %.0f bytes: %.2f %% of it (goal under 1 %%)\n",
                    heap.front(), dayGrowth, share);
    }
    site.DisconnectAll();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("requests the bus could not answer: %ld, collisions: %ld\n", unanswered, collisions);
    std::printf("after Disconnect All: heap %.0f bytes (%.0f less than at the last hour, %.0f more than before "
                "Connect All), %d windows open\n",
                HeapBytes(), heap.back() - HeapBytes(), HeapBytes() - beforeConnect, OpenWindows());
    if (exitAt == 2) { std::fflush(stdout); std::_Exit(0); }
    return share < 1.0 ? 0 : 1;
}
