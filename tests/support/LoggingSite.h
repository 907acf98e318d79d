#pragma once
// A site whose devices log: a fresh program folder, Connect All, logging every
// period chosen in each logged device's options, and a ledger that holds every
// row against what the instruments served and when each sample fell due. The
// test makes the readings change every second (so that a cell tells which
// answer it came from) and acts on the way.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FreshSite.h"
#include "SampleLedger.h"

class SettingsEditorFrame;

namespace TestSupport {

class LoggingSite {
public:
    LoggingSite(const std::vector<SiteInstrument>& instruments, std::vector<LoggedDevice> logged,
                SimLine line = SimLine::PseudoTerminal);
    LoggingSite(const LoggingSite&) = delete;
    LoggingSite& operator=(const LoggingSite&) = delete;

    // Connect All, logging chosen for every logged device; true once each
    // logged a row within `seconds`. Samples are owed from then on.
    bool Start(double seconds = 60);
    int64_t Now() { return site.wire.clock.TickMs(); }
    // The workbook of the day (1 January) of the slot's device, which Connect
    // All logs into again.
    std::string Book(int slot);
    // Runs until `seconds` from now, with `act` called once at each moment
    // given (s from now).
    void Run(double seconds, std::vector<std::pair<double, std::function<void()>>> acts = {});
    // Every breach of the ledger, one a line; empty when none.
    std::string Breaches() const;
    // The settings editor of the slot's device opened through Device >
    // Instrument Settings; `during` runs while it is shown (the line running
    // as the test lets it), then its Cancel closes it. False when it did not open.
    bool WithEditor(int slot, const std::function<void(SettingsEditorFrame&)>& during);
    // Device > Options of the slot's device: the display update slid down to
    // the least the scroll bar allows, OK. False when the dialog did not open.
    bool DisplayAtLeast(int slot);

    template <class T>
    T& Sim(int slot) {
        return dynamic_cast<T&>(site.Instrument(slot));
    }

    FreshSite site;
    std::vector<LoggedDevice> logged;
    SampleLedger ledger;
    // Run every tick: the readings' change (`vary`, with the clock's second),
    // then the test's own step.
    std::function<void(int64_t second)> vary;
    std::function<void()> then;
};

}  // namespace TestSupport
