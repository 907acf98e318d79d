/*
 * Chooses the protocol object a device's link works with and sorts template types by the kind of
 * answer they can get. The two shared protocols are built on first use and live until the program
 * ends, so a link can keep the reference without owning it.
 */
#include "engine/LineProtocol.h"

#include "engine/ModbusAsciiProtocol.h"
#include "engine/NativeProtocol.h"
#include "registry/FamilyDescriptor.h"

const LineProtocol& LineProtocol::For(int16_t commtype, const std::string& modelCode) {
    static const NativeProtocol native;
    static const ModbusAsciiProtocol modbus;
    // The communication type is weighed before the model: a family's own dialect is looked up only
    // when none of the three Modbus cases applies.
    switch (commtype) {
    case CommProtocol::Modbus:
    case CommProtocol::Unknown:
    case CommProtocol::ModbusTrial:
        return modbus;
    default: {
        const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(modelCode);
        return family && family->Line.Protocol ? *family->Line.Protocol : native;
    }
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

// A type listed here also makes the default TakesText refuse text answers to it.
bool LineProtocol::AsksForVerdict(int type) {
    return type == TemplateType::Key || type == TemplateType::Password || type == TemplateType::SetSetting;
}
