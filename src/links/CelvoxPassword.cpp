/*
 * Builds the modal dialog that edits the cellular unit's password, working on two link globals.
 * The constructor creates the widgets, then fills in the texts and loads the globals into the
 * controls. Edits stay in the controls until OK writes them back, so Cancel has nothing to undo.
 */
#include "links/CelvoxPassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include "links/ModemLinkState.h"
#include "platform/WidgetTwips.h"
#include "platform/Twips.h"
#include "registry/NetConfig.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/UiUtilities.h"

namespace {

// Every character of the password shown as "*".
class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The line edit takes its mask character from this hint, as a character code; other hints
        // go to the base style.
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

CelvoxPassword::CelvoxPassword(QWidget* parent) : QDialog(parent) {
    setObjectName("CelvoxPassword");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(4710), Platform::TwipsToPixels(1440));

    ChkEnablePwd = new QCheckBox(this);
    ChkEnablePwd->setObjectName("ChkEnablePwd");
    Platform::PlaceTwips(ChkEnablePwd, 120, 120, 4455, 285);
    CelvoxPasswordText = new QLineEdit(this);
    CelvoxPasswordText->setObjectName("CelvoxPasswordText");
    auto* stars = new StarStyle;
    // setStyle takes no ownership, so the parent is what deletes the style along with the line
    // edit.
    stars->setParent(CelvoxPasswordText);
    CelvoxPasswordText->setStyle(stars);
    CelvoxPasswordText->setEchoMode(QLineEdit::Password);
    CelvoxPasswordText->setMaxLength(MaxPasswordLength);
    Platform::PlaceTwips(CelvoxPasswordText, 120, 480, 4455, 315);
    OkCelvoxPwd = new QPushButton(this);
    OkCelvoxPwd->setObjectName("OkCelvoxPwd");
    // Without this, Enter would press OK while OK has the focus, instead of the default button.
    OkCelvoxPwd->setAutoDefault(false);
    Platform::PlaceTwips(OkCelvoxPwd, 1080, 930, 1215, 375);
    CancelCelvoxPwd = new QPushButton(this);
    CancelCelvoxPwd->setObjectName("CancelCelvoxPwd");
    CancelCelvoxPwd->setDefault(true);
    Platform::PlaceTwips(CancelCelvoxPwd, 2415, 930, 1215, 375);
    connect(ChkEnablePwd, &QCheckBox::clicked, this, [this] { ChkEnablePwd_Click(); });
    connect(OkCelvoxPwd, &QPushButton::clicked, this, [this] { OkCelvoxPwd_Click(); });
    connect(CancelCelvoxPwd, &QPushButton::clicked, this, [this] { CancelCelvoxPwd_Click(); });

    // Load.
    Black::CenterForm(this);
    setWindowIcon(QApplication::windowIcon());
    LoadFormStrings();
    LoadInformation();
}

CelvoxPassword::~CelvoxPassword() = default;

// The check box caption is missing here because it depends on the state; ChkEnablePwd_Click sets
// it.
void CelvoxPassword::LoadFormStrings() {
    setWindowTitle(LanguageText(TxtCaption));
    OkCelvoxPwd->setText(LanguageText(TxtOk));
    CancelCelvoxPwd->setText(LanguageText(TxtCancel));
}

void CelvoxPassword::LoadInformation() {
    ChkEnablePwd->setChecked(CelvoxLinkPasswordOn != 0);
    CelvoxPasswordText->setText(QString::fromStdString(CelvoxLinkPassword));
    // setChecked does not emit clicked, so the handler is called directly to bring the caption and
    // the field's enabled state in line.
    ChkEnablePwd_Click();
}

void CelvoxPassword::ChkEnablePwd_Click() {
    const bool on = ChkEnablePwd->isChecked();
    CelvoxPasswordText->setEnabled(on);
    ChkEnablePwd->setText(LanguageText(on ? TxtPasswordOn : TxtPasswordOff));
}

void CelvoxPassword::OkCelvoxPwd_Click() {
    // The text is kept also while the password is off.
    CelvoxLinkPassword = CelvoxPasswordText->text().toStdString();
    // On is stored as -1, but loading takes any nonzero value as on.
    CelvoxLinkPasswordOn = ChkEnablePwd->isChecked() ? -1 : 0;
    // Cleared even when neither value was changed.
    CelvoxSessionActive = false;
    done(QDialog::Accepted);
}

// Calls done directly because reject() is overridden to do nothing and would leave the dialog
// open.
void CelvoxPassword::CancelCelvoxPwd_Click() { done(QDialog::Rejected); }

void CelvoxPassword::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}
