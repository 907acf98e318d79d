#include "engine/LineProtocol.h"

#include "engine/Kv676Protocol.h"
#include "engine/ModbusAsciiProtocol.h"
#include "engine/NativeProtocol.h"
#include "registry/ProtocolDialect.h"

const LineProtocol& LineProtocol::For(int16_t commtype, const std::string& modelCode) {
    static const NativeProtocol native;
    static const Kv676Protocol kv676;
    static const ModbusAsciiProtocol modbus;
    switch (commtype) {
    case CommProtocol::Modbus:
    case CommProtocol::Unknown:
    case CommProtocol::ModbusTrial:
        return modbus;
    default:
        return Registry::DialectOfModel(modelCode) == ProtocolDialect::KV676 ? static_cast<const LineProtocol&>(kv676)
                                                                              : native;
    }
}
