#pragma once
// The QMA analyzers' place in the program (type codes "QMA26".."QMA29"): their
// descriptor, registered once at start-up, with what the engine asks of the
// analyzer code (the answers it keeps itself, the log download's failures and
// its hold on polling, the firmware check at identification, the removal of
// pending reads). The family's windows join it as they are built.
namespace QMAFamily {

void Register();

}  // namespace QMAFamily
