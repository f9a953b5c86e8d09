#include "document/pagetoobigbox.h"

#include "platform/application.h"

PageTooBigBox::PageTooBigBox(QWidget *owner)
    : FixedDialog(owner)
{
    setupUi(this);
    setOkButton(okButton);
    connect(okButton, &QPushButton::clicked, this, guarded([this] { hideBox(); }));
}

void PageTooBigBox::hideBox()
{
    close();
}
