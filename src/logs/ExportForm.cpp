#include "logs/ExportForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "platform/ScreenPlacement.h"
#include "platform/StateRegistry.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/Help.h"
#include "services/LanguageText.h"

int16_t ExportCaller = 0;
KV_REGISTER_START_VALUE(ExportCaller, 0);
int16_t ExportChoice = 0;
KV_REGISTER_START_VALUE(ExportChoice, 0);

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Export = 3120;                         // "Export"
constexpr int ExportLogWorkbookOneSheet = 3121;      // "Export the log to a workbook (one sheet)"
constexpr int ExportTextFile = 3122;                 // "Export to a text file"
constexpr int OK = 3123;                             // "OK"
constexpr int ExportRecordsWorkbookOneSheet = 3126;  // "Export the records to a workbook (one sheet)"
}  // namespace Txt

}  // namespace

ExportForm::ExportForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ExportForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(3600), Platform::TwipsToPixels(2310));
    ExportFrame = new QGroupBox(this);
    ExportFrame->setObjectName("ExportFrame");
    Platform::PlaceTwips(ExportFrame, 120, 120, 3375, 1575);
    const char* designCaptions[2] = {"Export to single-sheet file", "Export to text file"};
    for (int i = 0; i < 2; ++i) {
        ExportOption[i] = new QRadioButton(designCaptions[i], ExportFrame);
        ExportOption[i]->setObjectName(QString("ExportOption_%1").arg(i));
        Platform::PlaceTwips(ExportOption[i], 240, 360 + i * 480, 2895, 255);
    }
    ExportOption[0]->setChecked(true);
    ExportCmd = new QPushButton("&OK", this);
    ExportCmd->setObjectName("ExportCmd");
    Platform::PlaceTwips(ExportCmd, 960, 1800, 1695, 375);
    ExportCmd->setDefault(true);
    // Lies beyond the dialog's right edge, as designed: Escape is its key.
    CancelCmd = new QPushButton("Cancel", this);
    CancelCmd->setObjectName("CancelCmd");
    Platform::PlaceTwips(CancelCmd, 5280, 1800, 1695, 375);
    connect(ExportCmd, &QPushButton::clicked, this, [this] { ExportCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });

    // Load: the captions, then centred on the screen.
    LoadFormStrings();
    const QRect area = Platform::ScreenArea(QPoint());
    Platform::PlaceOnScreen(*this, QPoint(area.left() + (area.width() - width()) / 2,
                                          area.top() + (area.height() - height()) / 2));
}

// A choice whose caption is longer than the design's width widens the choices,
// their frame and the dialog (Cancel stays beyond the right edge).
void ExportForm::FitChoices() {
    int need = 0;
    for (QRadioButton* o : ExportOption) need = std::max(need, o->sizeHint().width());
    if (need <= ExportOption[0]->width()) return;
    const int grow = need - ExportOption[0]->width();
    for (QRadioButton* o : ExportOption) o->resize(need, o->height());
    ExportFrame->resize(ExportFrame->width() + grow, ExportFrame->height());
    setFixedSize(width() + grow, height());
    ExportCmd->move(ExportCmd->x() + grow / 2, ExportCmd->y());
    CancelCmd->move(std::max(CancelCmd->x(), width() + Platform::TwipsToPixels(120)), CancelCmd->y());
}

void ExportForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::Export));
    if (ExportCaller == 3)
        ExportOption[0]->setText(LanguageText(Txt::ExportLogWorkbookOneSheet));
    else if (ExportCaller == 4)
        ExportOption[0]->setText(LanguageText(Txt::ExportRecordsWorkbookOneSheet));
    ExportOption[1]->setText(LanguageText(Txt::ExportTextFile));
    ExportCmd->setText(LanguageText(Txt::OK));
    FitChoices();
}

void ExportForm::ExportCmd_Click() {
    if (ExportOption[0]->isChecked())
        ExportChoice = 1;
    else if (ExportOption[1]->isChecked())
        ExportChoice = 2;
    answered_ = true;
    accept();
}

void ExportForm::CancelCmd_Click() {
    ExportChoice = 0;
    answered_ = true;
    reject();
}

void ExportForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        CancelCmd_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportForm::closeEvent(QCloseEvent* event) {
    // The close box is a Cancel: a choice left from an earlier export would
    // otherwise be acted on.
    if (!answered_) ExportChoice = 0;
    QDialog::closeEvent(event);
}
