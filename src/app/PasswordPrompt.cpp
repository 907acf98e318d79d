/*
 * Asks for the password through a new PassTest per call, so each question starts with its full six
 * attempts.
 */
#include "app/PasswordPrompt.h"

#include <QCheckBox>

#include "app/PassTest.h"
#include "services/UiUtilities.h"

bool PasswordPrompt::Confirm() {
    PassTest dialog(Black::MainWindow());
    dialog.chkRemember->hide();
    dialog.exec();
    return dialog.Result() == PassTest::Outcome::Accepted;
}

PasswordPrompt& PasswordPrompt::Instance() {
    static PasswordPrompt prompt;
    return prompt;
}
