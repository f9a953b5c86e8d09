#include "app/taboutbox.h"

#include "platform/application.h"

#include <QScreen>
#include <QStyle>

TAboutBox::TAboutBox(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    // A fixed dialog border: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
