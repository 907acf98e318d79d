/*
 * Fills the generic instrument's public state with the fixture family's identification, readings
 * and settings, replacing the base defaults; the inherited answering code then serves them
 * unchanged.
 */
#include "sim/FixtureInstrument.h"

#include <memory>

namespace kvsim {

FixtureInstrument::FixtureInstrument(int address, const std::string& type, const std::string& variant,
                                     const std::string& firmware)
    : Instrument(address) {
    identification = type + variant + firmware;
    readings = {{"PHR", "6.85A"}, {"MVR", "40A"}, {"TMR", "21.5A"}};
    settings = {{"01", "+0070  "}, {"02", "+0120  "}, {"03", "+0015  "}};
}

namespace {
FamilyRegistration fixture("fixture", [](int a) { return std::make_unique<FixtureInstrument>(a); });
}

}  // namespace kvsim
