#include "app/taboutbox.h"

#include "platform/application.h"

#include <QScreen>
#include <QStyle>

TAboutBox::TAboutBox(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(OKButton, &QPushButton::clicked, this, guarded([this] { OKButtonClick(); }));
}

void TAboutBox::OKButtonClick()
{
    close();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    OKButton->setFocus();
}
