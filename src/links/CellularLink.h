#pragma once
// The instruments behind the cellular unit: on the local serial port (CommMode
// 3), behind a modem call (CommMode 2 with CelvoxLink set) or over the GPRS TCP
// connection (CommMode 5 with CelvoxLink set). The line is the one of the link it
// extends; it carries the engine's frames only while the unit passes them: once
// the log-in stands and while no dialogue with the unit (log-in, disconnect)
// uses the line.
#include "engine/SerialLink.h"
#include "engine/TcpLink.h"
#include "links/ModemLink.h"

template <typename Line>
class CellularLink : public Line {
public:
    explicit CellularLink(const char* name) : name_(name) {}
    const char* Name() const override { return name_; }
    bool Ready() override;

private:
    const char* name_;
};

extern template class CellularLink<SerialLink>;
extern template class CellularLink<ModemLink>;
extern template class CellularLink<TcpLink>;

namespace CellularLinks {
// Registers the three links; after ModemLinks::Register, so that they are asked first.
void Register();
}  // namespace CellularLinks
