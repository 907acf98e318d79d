#pragma once
// A question the operator leaves open, as the program shows it: Qt's own
// modal box and event loop, answered after a time on the program's clock.
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "platform/MessageBox.h"

namespace TestSupport {

// The scripted boxes, except the append question of one device's log
// workbook: that one is the program's own Qt box, Qt's modal loop, answered
// Yes by a timer after `holdMs` on the program's clock (held as long on a
// Qt timer, under the time scale of the test's clock). `opened` runs as it opens,
// `closing` just before it is answered. Other append questions are answered
// Yes, the notices OK. Gone, it puts the scripted boxes back.
class HeldAppendQuestion : public Platform::MessageBoxService {
public:
    HeldAppendQuestion(ScriptedMessageBoxes& scripted, int device, int holdMs, std::function<void()> opened,
                       std::function<void()> closing);
    ~HeldAppendQuestion() override;
    int Show(const std::string& prompt, int style, const std::string& title) override;

    bool shown = false;
    int64_t heldMs = 0;

private:
    ScriptedMessageBoxes& scripted_;
    Platform::MessageBoxService* qt_ = nullptr;
    int device_;
    int holdMs_;
    std::function<void()> opened_, closing_;
    QObject context_;  // the answering timer goes with the service
};

}  // namespace TestSupport
