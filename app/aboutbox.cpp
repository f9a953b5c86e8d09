/*
 * Wires the OK button to a guarded call of hideBox, which closes the window.
 */
#include "app/aboutbox.h"

#include "platform/application.h"

AboutBox::AboutBox(QWidget *owner)
    : FixedDialog(owner, StaysOnTop)
{
    setupUi(this);
    setOkButton(okButton);
    connect(okButton, &QPushButton::clicked, this, guarded([this] { hideBox(); }));
}

void AboutBox::hideBox()
{
    close();
}
