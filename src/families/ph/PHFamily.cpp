#include "families/ph/PHFamily.h"

#include "app/MenuOpeners.h"
#include "families/ph/DevPH.h"
#include "families/ph/OptionPHForm.h"
#include "families/ph/SetPHForm.h"
#include "registry/ModelCatalogue.h"

namespace PHFamily {

void Register() {
    Registry::RegisterFamilyWindow(ModelFamily::BasicPH, [] { return new DevPH; });
    for (const char* code : {"ZI640", "ZO642", "UKV51"}) {
        Menu::RegisterOpener(Menu::Opener::Options, code, [](int16_t device, const std::string& suffix) {
            OpenOptionsWithSuffix(device, suffix);
        });
        Menu::RegisterOpener(Menu::Opener::Settings, code, [](int16_t device, const std::string& suffix) {
            SetPHForm dlg(device);
            dlg.setWindowTitle(dlg.windowTitle() + QString::fromStdString(suffix));
            dlg.exec();
        });
    }
}

bool IsFamilyCode(const std::string& code) { return code == "ZI640" || code == "ZO642" || code == "UKV51"; }

}  // namespace PHFamily
