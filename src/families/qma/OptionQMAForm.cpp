#include "families/qma/OptionQMAForm.h"

#include <QCheckBox>
#include <QTabWidget>

#include "families/qma/QMA2XX/QMABitTexts.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "families/qma/QMAFamily.h"
#include "logs/LogGrid.h"
#include "services/LanguageText.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    using namespace LogTexts;
    static const OptionsDescription d{
        "OptionQMAForm",
        {{HalogenConc, nullptr, &R::ParamReq1}},
        QMAFamily::LogColumns(),
        9,
        true,   // the sample delay in minutes
        false,  // no keypad frame
        false,  // no settings-refresh frame
    };
    return d;
}

}  // namespace

OptionQMAForm::OptionQMAForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    Load();
    SSTabOptions->setCurrentIndex(1);  // the log sheet's tab first
}

void OptionQMAForm::InitModelSettings() {
    using namespace LogTexts;
    const DeviceRecord& r = Devices.at(DeviceNo);
    // The halogen of the sub type names the concentration and its setpoint.
    const int s = QMA2XX::SubTypeNumber(r.DevSubType);
    const QString concentration = LanguageText(HalogenConc + s);
    DisplayCheck[0]->setText(concentration);
    CheckSheetParameter[2]->setText(concentration);
    CheckSheetParameter[5]->setText(LanguageText(HalogenSetPoint - s));
    for (QCheckBox* c : {DisplayCheck[0], CheckSheetParameter[2], CheckSheetParameter[5]}) c->adjustSize();
    // The request flag of the halogen is kept, but not offered.
    DisplayCheck[0]->hide();
    // The columns the group does not log: a disabled box keeps its flag.
    std::vector<int> off;
    switch (QMA2XX::GroupOf(r.DeviceType)) {
    case QMA2XX::ModelGroup::QMA26: off = {6, 7, 8, 9}; break;
    case QMA2XX::ModelGroup::QMA27:
    case QMA2XX::ModelGroup::QMA29: off = {3, 4, 8}; break;
    case QMA2XX::ModelGroup::QMA28: off = {3, 4}; break;
    case QMA2XX::ModelGroup::None: break;
    }
    for (int k : off) CheckSheetParameter[static_cast<size_t>(k)]->setEnabled(false);
}
