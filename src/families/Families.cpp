#include "families/Families.h"

#include "families/common/logs/InstrumentLog.h"
#include "families/ec/ECFamily.h"
#include "families/k671/PH671Family.h"
#include "families/k676/PH676Family.h"
#include "families/k880/KV880Family.h"
#include "families/orp/MVFamily.h"
#include "families/ph/PHFamily.h"
#include "families/qma/QMAFamily.h"

namespace Families {

void RegisterAll() {
    PHFamily::Register();
    PH671Family::Register();
    PH676Family::Register();
    MVFamily::Register();
    ECFamily::Register();
    KV880Family::Register();
    QMAFamily::Register();
    // The common pieces the families use that the engine calls into.
    InstrumentLog::Install();
}

}  // namespace Families
