#include <QKeyEvent>
#include <QPushButton>

#include "DialogFixture.h"
#include "registry/LocationInfoForm.h"
#include "registry/LocationsSettingForm.h"
#include "services/Globals.h"
#include "services/Help.h"

namespace {

class HelpKeyTest : public DialogTest {};

// F1 in each dialog opens the help file at the dialog's own topic.
TEST_F(HelpKeyTest, F1OpensTheDialogsTopic) {
    Global::SetHelpFilePath();
    ASSERT_FALSE(HelpFilePath.empty());
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        int topic;
    } dialogs[] = {
        {"GenSetForm", [] { return std::make_unique<GenSetForm>(); }, 44},
        {"NetworkSettingForm", [] { return std::make_unique<NetworkSettingForm>(); }, 11},
        {"LocationsSettingForm", [] { return std::make_unique<LocationsSettingForm>(); }, 2},
        {"LocationInfoForm", [] { return std::make_unique<LocationInfoForm>(); }, 1},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        shell.opened.clear();
        auto dialog = d.make();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &f1);
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(shell.opened[0], Global::HelpTopicUrl(HelpFilePath, static_cast<int16_t>(d.topic)));
    }
    // The Help button of the general settings dialog does the same and keeps it open.
    shell.opened.clear();
    GenSetForm form;
    form.show();
    form.CmdGenSetting[2]->click();
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
