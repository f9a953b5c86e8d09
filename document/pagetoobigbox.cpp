/*
 * Fills the box with the message its size limits supply and lets the OK button close it.
 */
#include "document/pagetoobigbox.h"

#include "platform/application.h"

PageTooBigBox::PageTooBigBox(QWidget *owner, PageFile::Limits limits)
    : FixedDialog(owner)
{
    setupUi(this);
    messageLabel->setText(limits.tooBigMessage());
    setOkButton(okButton);
    connect(okButton, &QPushButton::clicked, this, guarded([this] { hideBox(); }));
}

void PageTooBigBox::hideBox()
{
    close();
}
