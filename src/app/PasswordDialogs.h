#pragma once
// What the two password dialogs share: the text numbers of their captions and
// messages, the selection of a field's text on focus, and the paths they use.
#include <string>

class QLineEdit;
class QObject;
class QEvent;
class QString;

namespace PasswordDialogs {

enum Texts : int {
    TxtCaption = 7440,        // dialog caption
    TxtAskPassword = 7441,    // prompt of the password field
    TxtRemember = 7442,       // check box: do not ask again at start-up
    TxtWrongPassword = 7443,  // wrong password, try again
    TxtOk = 7444,
    TxtCancel = 7445,
    TxtOldPassword = 7446,
    TxtNewPassword = 7447,
    TxtConfirmPassword = 7448,
    TxtMismatch = 7449,       // new password and confirmation differ
    TxtEmpty = 7450,          // empty password refused
    TxtFirstRun = 7451,       // first run: choose the program password
    TxtSaveFailed = 7452,     // the password could not be stored
};

std::string DatabasePath();
std::string ProductIniPath();

// Selects the whole text of the field that gets the focus.
bool SelectOnFocus(QObject* watched, QEvent* event);

// Language text n as a QString.
QString Text(int number);

}  // namespace PasswordDialogs
