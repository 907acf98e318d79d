/*
 * Puts logging devices, a site and a ledger of samples together so that a test can run them on the
 * site's clock. Start connects, sets up logging and waits for a first row from each device, and
 * from then on the ledger owes samples. Run advances time and performs the test's actions, while
 * each ledger tick changes the readings and then gives the test its step.
 */
#include "LoggingSite.h"

#include <QScrollBar>

#include "families/common/editor/SettingsEditorFrame.h"
#include "families/common/window/OptionsDialogBase.h"

namespace TestSupport {

LoggingSite::LoggingSite(const std::vector<SiteInstrument>& instruments, std::vector<LoggedDevice> devices, SimLine line)
    : site(instruments, line), logged(devices), ledger(site, std::move(devices)) {
    ledger.onTick = [this] {
        if (vary) vary(Now() / 1000);
        if (then) then();
    };
}

bool LoggingSite::Start(double seconds) {
    if (!site.ConnectAll()) return false;
    for (const LoggedDevice& d : logged)
        if (!site.LogEvery(d.slot, d.periodS, Book(d.slot))) return false;
    // Samples are owed from the first one written with logging on.
    const bool written = site.wire.RunUntil(
        [this] {
            // One device without a row keeps the wait going.
            for (const LoggedDevice& d : logged)
                if (ledger.Rows(d.slot) == 0) return false;
            return true;
        },
        seconds);
    // Called after the wait even if it timed out; the result tells which it was.
    for (const LoggedDevice& d : logged) ledger.OweFrom(d.slot, Now());
    return written;
}

std::string LoggingSite::Book(int slot) {
    // The zero is fixed, so slot 3 gives D03_0101.xlsx.
    return site.wire.folder.File("D0" + std::to_string(slot) + "_0101.xlsx");
}

void LoggingSite::Run(double seconds, std::vector<std::pair<double, std::function<void()>>> acts) {
    const int64_t start = Now();
    for (auto& [at, act] : acts) {
        // Measured from the common start, so time spent inside an act is taken off the next wait.
        // With acts at 5 and 12 s and a first act lasting 2 s, the second wait is 5 s. The acts
        // must come in rising order of time.
        site.wire.RunSeconds(static_cast<double>(start + static_cast<int64_t>(at * 1000) - Now()) / 1000.0);
        act();
    }
    site.wire.RunSeconds(static_cast<double>(start + static_cast<int64_t>(seconds * 1000) - Now()) / 1000.0);
}

std::string LoggingSite::Breaches() const {
    std::string all;
    for (const std::string& b : ledger.Breaches()) all += "\n  " + b;
    return all;
}

bool LoggingSite::DisplayAtLeast(int slot) {
    return site.WithOptions(slot, [](OptionsDialogBase& options) {
        options.HScrollDisplaySet->setValue(options.HScrollDisplaySet->minimum());
    });
}

bool LoggingSite::WithEditor(int slot, const std::function<void(SettingsEditorFrame&)>& during) {
    return site.WithEditor(slot, during);
}

}  // namespace TestSupport
