/*
 * Reads the dialect from the model's family record; a null lookup result means Own.
 */
#include "registry/ProtocolDialect.h"

#include "registry/FamilyDescriptor.h"

namespace Registry {

ProtocolDialect DialectOfModel(const std::string& code) {
    const FamilyModel* m = ModelOfCode(code);
    return m ? m->Dialect : ProtocolDialect::Own;
}

}  // namespace Registry
