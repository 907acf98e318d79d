#include "logs/LogLinks.h"

namespace LogLinks {

namespace {
int16_t ownAskLogFileName = 0;
int16_t ownConnectingAll = 0;
}  // namespace

Links& Current()
{
    static Links links;
    return links;
}

int16_t& AskLogFileName()
{
    auto* p = Current().AskLogFileName;
    return p ? *p : ownAskLogFileName;
}

int16_t& ConnectingAll()
{
    auto* p = Current().ConnectingAll;
    return p ? *p : ownConnectingAll;
}

}  // namespace LogLinks
