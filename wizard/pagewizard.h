#pragma once

#include "platform/dialogs.h"
#include "platform/mdi.h"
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
    // Its pages go into frame, which owns the wizard.
    explicit PageWizard(MdiFrame *frame);

    void makePage();
    void cancel();
    // The image picker.
    void pickImage();
    // The text picker: a file above the size limit is refused and leaves nothing to import.
    void pickImportFile();

    OpenDialog imageDialog { this };
    OpenDialog importDialog { this };

    // The dialog's inputs and picks, as the page generator takes them; the accepted text file is
    // read here, once.
    PageInputs inputs() const;

    const QString &imageName() const { return m_imagePath; }
    const QString &importName() const { return m_importName; }
    const QString &importText() const { return m_importPath; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    MdiFrame *m_frame;
    // Shows the picked files' names beside their buttons.
    void showPicks();

    QString m_imagePath;
    QString m_importName;
    // The path the text file is bound to; its text is read only when OK is pressed.
    QString m_importPath;
};
