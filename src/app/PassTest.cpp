/*
 * Runs the modal password question and records how it ended in outcome_. OK passes the typed text
 * to ProgramPassword::Accepts and then either closes the dialog or counts a wrong entry, while
 * Cancel goes through reject(). outcome_ leaves Waiting once, and the caller reads it through
 * Result() after exec() has returned.
 */
#include "app/PassTest.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppHooks.h"
#include "app/PasswordDialogs.h"
#include "app/ProgramPassword.h"
#include "engine/Trace.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

using namespace PasswordDialogs;

PassTest::PassTest(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PassTest"));
    setModal(true);
    setWindowTitle(Text(TxtCaption));
    lblPrompt = new QLabel(Text(TxtAskPassword), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->installEventFilter(this);
    chkRemember = new QCheckBox(Text(TxtRemember), this);
    cmdOK = new QPushButton(Text(TxtOk), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(Text(TxtCancel), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(txtPassword);
    layout->addWidget(chkRemember);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &PassTest::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &PassTest::cmdCancel_Click);
}

bool PassTest::eventFilter(QObject* watched, QEvent* event) {
    // The return value is dropped because the filter only watches: the focus event must still
    // reach the field.
    SelectOnFocus(watched, event);
    return QDialog::eventFilter(watched, event);
}

void PassTest::cmdOK_Click() {
    if (outcome_ != Outcome::Waiting) return;
    const std::string typed = txtPassword->text().toStdString();
    bool accepted = false;
    try {
        accepted = ProgramPassword::Accepts(DatabasePath(), ProductIniPath(), typed);
        // An unticked box leaves the stored flag as it is. accepted is already set here, so a
        // failed write of the flag does not refuse the entry.
        if (accepted && chkRemember->isChecked()) ProgramPassword::SetRemember(DatabasePath(), true);
    } catch (const Platform::DbError&) {
        Trace::GaveUp("reading the password table");
        // A database that cannot be read accepts nothing.
    }
    if (accepted) {
        outcome_ = Outcome::Accepted;
        accept();
        return;
    }
    ++wrong_;
    // Wrong entries one to five get the message and an empty field; the sixth closes the dialog
    // without it. A database failure during the check counts as a wrong entry too.
    if (wrong_ >= MaxAttempts) {
        outcome_ = Outcome::TooManyAttempts;
        QDialog::reject();
        return;
    }
    Platform::MsgBox(AppHooks::Text(TxtWrongPassword), Platform::MbCritical, AppHooks::Text(TxtCaption));
    txtPassword->clear();
    txtPassword->setFocus();
}

void PassTest::cmdCancel_Click() { reject(); }

void PassTest::reject() {
    // Escape and the window's close button also arrive here; an outcome already set is kept.
    if (outcome_ == Outcome::Waiting) outcome_ = Outcome::Cancelled;
    QDialog::reject();
}
