#include "families/qma/QMA2XX/QMAState.h"

namespace QMA2XX {

State::State()
    : QMALogLots(MaxLogLots + 1), QMALogDays(MaxLogDays + 1), QMALogReadings(MaxLogReadings + 1) {}

State& Current() {
    static State state;
    return state;
}

void ResetState() { Current() = State(); }

}  // namespace QMA2XX
