#include "document/pagetoobigbox.h"

#include "platform/application.h"

PageTooBigBox::PageTooBigBox(QWidget *owner)
    : FixedDialog(owner)
{
    setupUi(this);
    setOkButton(OKBtn);
    connect(OKBtn, &QPushButton::clicked, this, guarded([this] { OKBtnClick(); }));
}

void PageTooBigBox::OKBtnClick()
{
    close();
}
