#include "families/ec/DevEC.h"

#include <QFont>
#include <QLabel>

#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/ec/ECFamily.h"
#include "logs/LogGrid.h"
#include "logs/LogSheets.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"

namespace {

// The display: conductivity, TDS and temperature, each a right-aligned value
// and its unit.
PanelDescription Panel() {
    return {90,
            120,
            4095,
            1815,
            {{480, 360, 840, 405, "----", 18, true},
             {1440, 360, -1, -1, "mS", 18, false},
             {2415, 360, 840, 405, "----", 18, true},
             {3375, 360, -1, -1, "ppm", 18, false},
             {2355, 1080, 585, 345, "---", 15.75, true},
             {3000, 1035, -1, -1, "C", 18, false}},
            {{"ControlRelayShape", 3680, 960, 190}, {"AlarmRelayShape", 3680, 1275, 190}}};
}

}  // namespace

DevEC::DevEC(QWidget* parent) : BasicDeviceWindow("Conductivity", Panel(), ECCode::Rules(), parent) {
    setObjectName("DevEC");
}

// ---------------------------------------------------------------- engine

bool DevEC::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return ECCode::Valid(paramIndex, pValue, device, update, *this);
}

void DevEC::InitDevEngine(int device) { ApplyLayout(ECCode::InitDevEngine(device, *this, *this)); }

void DevEC::ApplyLayout(const ECCode::Layout& layout) {
    if (layout.hideConductivity) {
        LabelsArray[0]->hide();
        LabelsArray[1]->hide();
    }
    const int value = layout.movedValueLabel;
    if (value < 0) return;
    for (int k : {value, value + 1}) {
        QFont f = LabelsArray[static_cast<size_t>(k)]->font();
        f.setPointSizeF(28);
        LabelsArray[static_cast<size_t>(k)]->setFont(f);
        LabelsArray[static_cast<size_t>(k)]->adjustSize();
    }
    // The large value ends a little before its unit: right-aligned in the room
    // from 1300 twips to the unit, and growing to the left when a longer text
    // needs more (at 28 points four digits are wider than that room).
    QLabel* v = LabelsArray[static_cast<size_t>(value)];
    QLabel* u = LabelsArray[static_cast<size_t>(value + 1)];
    const int unitLeft = Platform::TwipsToPixels(2460);
    const int left = Platform::TwipsToPixels(1300);
    const int gap = Platform::TwipsToPixels(60);
    v->setGeometry(left, v->y(), unitLeft - gap - left, v->height());
    u->move(unitLeft, u->y());
}

void DevEC::UpdateLCD() {
    const ECCode::DisplayTexts d = ECCode::ComposeDisplay(NrOfDevice, *this, TempUnit);
    ShowReadings({&d.conductivity, &d.tds, &d.temperature});
}

// ---------------------------------------------------------------- window

DevMenuState DevEC::ValidatePopupMenu() const {
    if (WorkOnline != 0) return BasicDeviceWindow::ValidatePopupMenu();
    DevMenuState m;
    const int d = DeviceOfTreeSelection(NrOfDevice);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(d));
    if (r.Enabled == 0) {
        m.enableEnabled = true;
        return m;
    }
    const bool logs = r.LogRequest != 0;
    m.disableEnabled = m.optionsEnabled = true;
    m.deviceLogEnabled = m.graphicLogEnabled = logs;
    m.deviceLogChecked = logs && r.DeviceWindowOpen != 0 && r.DeviceWindow && 
                        r.DeviceWindow->Width() == Registry::FamilyOfDevice(d).Windows.Sizes.FullWidth;
    return m;
}

void DevEC::LoadPanel() {
    const auto device = static_cast<int16_t>(NrOfDevice);
    LabelsArray[1]->setText(QString::fromStdString(Global::GetRangeUnit(device, 2)));
    LabelsArray[3]->setText(QString::fromStdString(Global::GetRangeUnit(device, 1)));
    LabelsArray[5]->setText(QString::fromStdString(TempUnitText));
    for (int i : {1, 3, 5}) LabelsArray[static_cast<size_t>(i)]->adjustSize();
    // The family's line waits for no wake-up character.
    DeviceLinks[NrOfDevice].SetRS232ForEC();
    // A model without a log header of its own (the TDS controller) has its grid
    // laid out by the log columns: captioned now, before any logging.
    const Registry::FamilyModel* model = Registry::ModelOfCode(TypeOfDevice);
    if (model && model->Log.Header.empty()) Global::ShowLogColumns(device, ECFamily::LogColumns(), true);
}

void DevEC::NewLogRecord() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    // The instrument's range just changed and its settings are not read again
    // yet: the sample would mix the two ranges' units.
    if (!ECCode::RangesAgree(NrOfDevice)) return;
    DeviceWindowBase::NewLogRecord();
}

std::vector<std::optional<std::string>> DevEC::ComposeLogRow() {
    const auto row = ECCode::ComposeLogRow(NrOfDevice, TempUnit);
    return {row.begin(), row.end()};
}
