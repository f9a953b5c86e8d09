#include "app/aboutbox.h"

#include "platform/application.h"

AboutBox::AboutBox(QWidget *owner)
    : FixedDialog(owner, StaysOnTop)
{
    setupUi(this);
    setOkButton(OKButton);
    connect(OKButton, &QPushButton::clicked, this, guarded([this] { OKButtonClick(); }));
}

void AboutBox::OKButtonClick()
{
    close();
}
