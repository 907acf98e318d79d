/*
 * Fills a small modal dialog from the main window's caption and the language texts, with an OK
 * button that closes it as accepted.
 */
#include "app/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppHooks.h"
#include "app/MDIDevFrame.h"

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setModal(true);
    setWindowTitle(QString::fromStdString(AppHooks::Text(MDIDevFrame::TxtAboutCaption)));
    lblTitle = new QLabel(QString::fromStdString(MDIDevFrame::Caption), this);
    QFont f = lblTitle->font();
    f.setBold(true);
    // Scales the default size rather than fixing one: a 10 point font gives a 14 point title.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitle->setFont(f);
    lblVersion = new QLabel(QString::fromStdString(AppHooks::Text(MDIDevFrame::TxtAboutVersion) + " 8.2.1"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the row's spare width, so OK keeps its own size at the end.
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addLayout(buttons);
}
