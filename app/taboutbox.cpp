/*
 * Builds the form before using its OKButton, whose click runs OKButtonClick, which closes the box.
 */
#include "app/taboutbox.h"

#include "platform/application.h"

TAboutBox::TAboutBox(QWidget *owner)
    : FixedDialog(owner, StaysOnTop)
{
    setupUi(this);
    setOkButton(OKButton);
    connect(OKButton, &QPushButton::clicked, this, guarded([this] { OKButtonClick(); }));
}

void TAboutBox::OKButtonClick()
{
    close();
}
