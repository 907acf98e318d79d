/*
 * Keeps the registered families in one table and finds them by name, model code or device. A
 * device lookup goes from the device's stored type through the model codes to the family, and
 * falls back to an empty descriptor. The FamilyEngine defaults decline every request, so a family
 * overrides only what it handles itself. Lookups return pointers into the table, which hold until
 * that family is replaced or unregistered.
 */
#include "registry/FamilyDescriptor.h"

#include <algorithm>

#include "registry/DeviceRecord.h"

namespace Registry {

bool FamilyEngine::TakeAnswer(int16_t, int, const std::string&) { return false; }
void FamilyEngine::AnswerInvalid(int16_t, int) {}
void FamilyEngine::NotAnswered(int16_t, int) {}
void FamilyEngine::StoreAdditionalInfo(int16_t, int, const std::string&) {}
std::string FamilyEngine::FirmwareClass(const std::string& firmware) { return firmware; }
bool FamilyEngine::SupportedFirmware(int16_t) { return true; }
bool FamilyEngine::RequestAllData(int16_t) { return false; }
std::optional<std::string> FamilyEngine::SetPayload(int16_t, int, int, std::string&) { return std::nullopt; }
bool FamilyEngine::DownloadRunning(int16_t) { return false; }
bool FamilyEngine::LogBeingRead(int16_t) { return false; }
void FamilyEngine::CancelPendingReads(int16_t) {}
FamilyEngine::Transaction FamilyEngine::TransactionState(int16_t) { return Transaction::NotOpen; }
void FamilyEngine::CloseTransactionWhenSent(int16_t) {}

namespace {

// Each descriptor is held by its own pointer, so its address stays the same when the vector grows.
std::vector<std::unique_ptr<FamilyDescriptor>>& Table() {
    // kept across resets: the registered families, wiring that Families::RegisterAll
    // installs and puts back
    static std::vector<std::unique_ptr<FamilyDescriptor>> table;
    return table;
}

}  // namespace

const FamilyModel* FamilyDescriptor::Model(const std::string& code) const {
    for (const FamilyModel& m : Models)
        if (m.Code == code) return &m;
    return nullptr;
}

bool FamilyDescriptor::HasOpener(Opener command) const {
    auto it = Openers.find(command);
    // An opener entry holding an empty function counts as no opener.
    return it != Openers.end() && it->second;
}

void RegisterFamily(FamilyDescriptor family) {
    // A family that comes with a null engine gets the default one, so Engine is set for every
    // registered family.
    if (!family.Engine) family.Engine = std::make_shared<FamilyEngine>();
    auto& table = Table();
    auto made = std::make_unique<FamilyDescriptor>(std::move(family));
    for (auto& f : table)
        if (f->Name == made->Name) {
            // The replacement takes the old slot, which keeps the registration order; the old
            // descriptor is destroyed here.
            f = std::move(made);
            return;
        }
    table.push_back(std::move(made));
}

void UnregisterFamily(const std::string& name) {
    auto& table = Table();
    table.erase(std::remove_if(table.begin(), table.end(), [&](const auto& f) { return f->Name == name; }),
                table.end());
}

std::vector<const FamilyDescriptor*> Families() {
    std::vector<const FamilyDescriptor*> out;
    for (const auto& f : Table()) out.push_back(f.get());
    return out;
}

const FamilyDescriptor* FamilyNamed(const std::string& name) {
    for (const auto& f : Table())
        if (f->Name == name) return f.get();
    return nullptr;
}

const FamilyDescriptor* FamilyOfModel(const std::string& code) {
    // Families are tried in registration order, so the first wins if two list the same code.
    for (const auto& f : Table())
        if (f->Model(code)) return f.get();
    return nullptr;
}

const FamilyModel* ModelOfCode(const std::string& code) {
    for (const auto& f : Table())
        if (const FamilyModel* m = f->Model(code)) return m;
    return nullptr;
}

const FamilyDescriptor& FamilyOfDevice(int device) {
    static const FamilyDescriptor none;
    // MaxDevices itself is accepted as an index, so Devices must hold MaxDevices + 1 records.
    if (device < 0 || device > MaxDevices) return none;
    const FamilyDescriptor* f = FamilyOfModel(Devices[static_cast<size_t>(device)].DeviceType);
    return f ? *f : none;
}

}  // namespace Registry
