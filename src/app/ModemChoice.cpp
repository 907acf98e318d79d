#include "app/ModemChoice.h"

#include <QComboBox>

#include "app/GenSetForm.h"
#include "links/ModemAutoForm.h"
#include "links/ModemDetection.h"

bool ModemChoice::DetectAndChoose(AdvanSet& dialog) {
    Global::DetectModems();
    if (DetectedModemCount == 0) return false;
    // The advanced settings open over the general settings dialog, which opens
    // over the main window.
    auto* general = qobject_cast<GenSetForm*>(dialog.parentWidget());
    const QWidget* main = general && general->parentWidget() ? general->parentWidget()->window() : nullptr;
    ModemAutoForm choice(&dialog, dialog.ModemInitText, general ? general->ComCmbBox : nullptr, SavedComPort, main);
    choice.exec();
    return true;
}
