#include "families/ec/OptionECForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include "families/ec/ECCode.h"
#include "families/ec/ECFamily.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionECForm",
        {{168, nullptr, &R::ParamReq1}, {169, nullptr, &R::ParamReq2}, {167, nullptr, &R::ParamReq3}},
        ECFamily::LogColumns(),
        9,
        false,  // the sample delay in seconds
        true,   // the keypad frame
        false,  // no settings-refresh frame
    };
    return d;
}

}  // namespace

OptionECForm::OptionECForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    Load();
    CheckSheetParameter[9]->hide();
    SSTabOptions->setCurrentIndex(1);  // the log sheet's tab first
    connect(SSTabOptions, &QTabWidget::currentChanged, this, [this] { AdjustTabIndex(); });
    AdjustTabIndex();
}

void OptionECForm::InitModelSettings() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    const int row = ECCode::ChooseSetUp(r.DeviceType, r.DeviceModel);
    if (row < 0) return;
    // The reading the model lacks: 1 conductivity (column 2), 2 TDS (column 3).
    const int off = ECCode::SetUpOf(row).readingOff;
    if (off == 0) return;
    for (QCheckBox* box : {DisplayCheck[static_cast<size_t>(off - 1)], CheckSheetParameter[static_cast<size_t>(off + 1)]}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
}

void OptionECForm::AdjustTabIndex() {
    std::vector<QWidget*> order{SSTabOptions};
    if (SSTabOptions->currentIndex() == 0) {
        order.push_back(HScrollDisplaySet);
        for (QCheckBox* c : DisplayCheck) order.push_back(c);
        order.push_back(CheckKeypad);
    } else {
        for (int i : {0, 1, 9, 2, 3, 4, 5, 6, 7, 8}) order.push_back(CheckSheetParameter[static_cast<size_t>(i)]);
        order.push_back(CheckGetLog);
        order.push_back(HScrollLogDelay);
        order.push_back(TextLogSamples);
    }
    for (QPushButton* b : CmdProgSet) order.push_back(b);
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}
