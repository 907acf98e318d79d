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

bool LineProtocol::AsksForData(int type) {
    switch (type) {
        case TemplateType::Measurement:
        case TemplateType::Status:
        case TemplateType::Calibration:
        case TemplateType::Identification:
        case TemplateType::GetSetting:
        case TemplateType::DeviceInfo:
        case TemplateType::LogPage:
        case TemplateType::AnalyzerRequest: return true;
        default: return false;
    }
}

bool LineProtocol::AsksForVerdict(int type) {
    return type == TemplateType::Key || type == TemplateType::Password || type == TemplateType::SetSetting;
}
