#include "families/qma/QMA2XX/QMAState.h"

#include "platform/StateRegistry.h"

namespace QMA2XX {

State::State()
    : QMALogLots(MaxLogLots + 1), QMALogDays(MaxLogDays + 1), QMALogReadings(MaxLogReadings + 1) {}

namespace {

State current;

// Every row back to its start; the table keeps its size and its memory.
template <class Row>
std::vector<Row> Emptied(std::vector<Row>& table, size_t rows) {
    std::vector<Row> out = std::move(table);
    out.assign(rows, Row{});
    return out;
}

}  // namespace

State::State(std::vector<QMALogLot> lots, std::vector<QMALogDay> days, std::vector<QMALogReading> readings)
    : QMALogLots(std::move(lots)), QMALogDays(std::move(days)), QMALogReadings(std::move(readings)) {}

State& Current() { return current; }

// A new state, but in the log tables of the old one: the reset runs before and
// after every test, and allocating the tables afresh each time is most of its cost.
void ResetState() {
    State& s = current;
    current = State(Emptied(s.QMALogLots, MaxLogLots + 1), Emptied(s.QMALogDays, MaxLogDays + 1),
                    Emptied(s.QMALogReadings, MaxLogReadings + 1));
}

}  // namespace QMA2XX

KV_REGISTER_STATE_RESET(QMA2XX::ResetState);
