#pragma once

#include "platform/dialogs.h"
#include "ui_PageWizard.h"
#include "wizard/pagegenerator.h"

#include <QDialog>

// PageWizard is "Page setup", the page wizard: modeless, maximised, one per press of the frame's
// wizard button. OK generates a page into a new document window and leaves the wizard as it was; Cancel, Esc
// and the close box only hide it.
class PageWizard : public QDialog, public Ui_PageWizard
{
    Q_OBJECT

public:
    explicit PageWizard(QWidget *owner);

    void OKBtnClick();
    void CancelBtnClick();
    // The image picker.
    void BitBtn1Click();
    // The text picker: a file above the size limit is refused and leaves nothing to import.
    void BitBtn2Click();

    OpenDialog OpenTabDlg { this };
    OpenDialog OpenFileDlg { this };

    // The dialog's inputs and picks, as the page generator takes them; the accepted text file is
    // read here, once.
    PageInputs inputs() const;

    const QString &imageName() const { return ImageName; }
    const QString &importName() const { return ImportName; }
    const QString &importText() const { return ImportText; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows the picked files' names beside their buttons.
    void showPicks();

    QString ImageName;
    QString ImportName;
    // The path the text file is bound to; its text is read only when OK is pressed.
    QString ImportText;
};
