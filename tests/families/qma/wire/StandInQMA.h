#pragma once
// Until the analyzer's own device window exists: a plain window that sets the
// analyzer up and forwards every answer to the analyzer code's check, and
// shows the halogen, pH and temperature readings in three labels.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "QuietDeviceWindow.h"
#include "engine/EngineState.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMAAnswers.h"
#include "registry/FamilyDescriptor.h"

namespace QMATest {

class StandInQMA : public QWidget, public TestSupport::QuietDeviceWindow {
public:
    StandInQMA() {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i) {
            readings[i] = new QLabel("----", this);
            readings[i]->setObjectName(QString("LabelsArray_%1").arg(i));
            layout->addWidget(readings[i]);
        }
        unit = new QLabel(this);
        unit->setObjectName("LabelsArray_10");
        layout->addWidget(unit);
    }
    void ShowTemperatureUnit(const std::string& text) override { unit->setText(QString::fromStdString(text)); }
    bool valid(int paramIndex, std::string& pValue, int device, bool update) override {
        return QMA2XX::Valid(paramIndex, pValue, device, update);
    }
    void InitDevEngine(int device) override {
        TypeOfDevice = Devices[device].DeviceType;
        QMA2XX::InitDevEngine(device);
    }
    void UpdateLCD() override {
        for (int i = 0; i < 3; ++i) {
            const CommandEntry& e = CommandTable[NrOfDevice][i + 1];
            readings[i]->setText(e.Valid != 0 ? QString::fromStdString(e.Value.ToText()) : "----");
        }
    }
    QWidget* Widget() override { return this; }

    QLabel* readings[3] = {};
    QLabel* unit = nullptr;
};

// The analyzers' family with these stand-ins for its device windows (the
// families are registered anew after every test).
inline void UseStandInWindows() {
    Registry::FamilyDescriptor qma = *Registry::FamilyNamed("QMA");
    qma.MakeDeviceWindow = [] { return new StandInQMA; };
    Registry::RegisterFamily(std::move(qma));
}

}  // namespace QMATest
