/*
 * Collects a new program password, with one dialog serving both the first choice and a later
 * change. cmdOK_Click checks the current password, then an empty entry, then a mismatch, and a
 * failed check returns with the dialog still open. Only when these pass does
 * ProgramPassword::Store write the new password, after which saved_ is set and the dialog accepts.
 */
#include "app/Password.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppHooks.h"
#include "app/PasswordDialogs.h"
#include "app/ProgramPassword.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

using namespace PasswordDialogs;

Password::Password(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("Password"));
    setModal(true);
    setWindowTitle(Text(TxtCaption));
    auto makeField = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        return e;
    };
    lblOld = new QLabel(Text(TxtOldPassword), this);
    txtOld = makeField("txtOld");
    txtNew = makeField("txtNew");
    txtConfirm = makeField("txtConfirm");
    cmdOK = new QPushButton(Text(TxtOk), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(Text(TxtCancel), this);

    auto* form = new QFormLayout;
    form->addRow(lblOld, txtOld);
    form->addRow(Text(TxtNewPassword), txtNew);
    form->addRow(Text(TxtConfirmPassword), txtConfirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    // The old-password row is built in both modes and only hidden here, so lblOld and txtOld are
    // valid pointers either way; cmdOK_Click skips the field by testing mode_.
    if (mode_ == Mode::FirstRun) {
        auto* intro = new QLabel(Text(TxtFirstRun), this);
        intro->setWordWrap(true);
        layout->addWidget(intro);
        lblOld->hide();
        txtOld->hide();
    }
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &Password::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Password::cmdCancel_Click);
}

bool Password::eventFilter(QObject* watched, QEvent* event) {
    SelectOnFocus(watched, event);
    return QDialog::eventFilter(watched, event);
}

void Password::cmdOK_Click() {
    const std::string title = AppHooks::Text(TxtCaption);
    auto refuse = [&](int text, QLineEdit* field) {
        Platform::MsgBox(AppHooks::Text(text), Platform::MbCritical, title);
        field->clear();
        field->setFocus();
    };
    try {
        if (mode_ == Mode::Change &&
            !ProgramPassword::Accepts(DatabasePath(), ProductIniPath(), txtOld->text().toStdString())) {
            refuse(TxtWrongPassword, txtOld);
            return;
        }
        if (txtNew->text().isEmpty()) {
            refuse(TxtEmpty, txtNew);
            return;
        }
        if (txtNew->text() != txtConfirm->text()) {
            // Both entries are emptied because either may hold the typing slip. refuse leaves the
            // focus on txtConfirm, so it is moved back to txtNew, where typing starts again.
            txtNew->clear();
            refuse(TxtMismatch, txtConfirm);
            txtNew->setFocus();
            return;
        }
        // Store replaces the whole row, so the flag has to be read first and passed back;
        // otherwise a password change would switch it off. A first run starts with false.
        bool remember = false;
        if (mode_ == Mode::Change) {
            if (auto stored = ProgramPassword::Load(DatabasePath())) remember = stored->Remember;
        }
        ProgramPassword::Store(DatabasePath(), txtNew->text().toStdString(), remember);
    } catch (const Platform::DbError&) {
        // told; the dialog stays open and nothing is stored.
        Platform::MsgBox(AppHooks::Text(TxtSaveFailed), Platform::MbCritical, title);
        return;
    }
    // Reached only when Store has returned without throwing, so Saved() stays false after a cancel
    // or a failed write.
    saved_ = true;
    accept();
}

void Password::cmdCancel_Click() { reject(); }
