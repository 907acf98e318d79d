#include "registry/ProtocolDialect.h"

#include "registry/ModelCatalogue.h"

namespace Registry {

ProtocolDialect DialectOfModel(const std::string& code) {
    switch (FamilyOfCode(code)) {
    case ModelFamily::PH676: return ProtocolDialect::KV676;
    case ModelFamily::QMA: return ProtocolDialect::ModbusAscii;
    default: return ProtocolDialect::Own;
    }
}

}  // namespace Registry
