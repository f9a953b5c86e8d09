#include "document/tsub.h"

#include "document/sizetest.h"
#include "platform/application.h"
#include "platform/filenames.h"

namespace {

// Qt takes "[*]" in a title for the modified mark and shows "[*][*]" as "[*]": a name that holds
// it is doubled into the title and halved out of it, so the caption is always the name itself.
const QLatin1String Mark("[*]");
const QLatin1String DoubledMark("[*][*]");

QString titleFor(QString name)
{
    return name.replace(Mark, DoubledMark);
}

QString nameIn(QString title)
{
    return title.replace(DoubledMark, Mark);
}

} // namespace

TSub::TSub(QObject *owner)
    : MdiChild(owner)
{
    setupUi(this);

    SaveSubDialoog.Filter = QStringLiteral("HTML-files|*.HTM");
    SaveSubDialoog.OverwritePrompt = true;
    OpenSubDialoog.Filter = QStringLiteral("Text-files|*.txt|Image-files|*.gif; *.jpg|All files|*.*");
    OpenSubDialoog.OverwritePrompt = true;

    connectCommands();
    showInFrame();

    QList<QKeySequence> shortcuts;
    for (const QAction *action : actions()) {
        if (!action->shortcut().isEmpty())
            shortcuts << action->shortcut();
    }
    Memo1->setMenuShortcuts(shortcuts);
    Memo1->setFocus();
}

void TSub::connectCommands()
{
    bind(Save1, &TSub::Save1Click);
    bind(Saveas1, &TSub::Saveas1Click);
    bind(Close1, &TSub::Close1Click);
    connectMarkupCommands();
    connectEditingCommands();
}

void TSub::bind(QAction *action, void (TSub::*handler)())
{
    connect(action, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
}

void TSub::OpenFile(const QString &name)
{
    if (!SizeTest(this, name))
        return;
    Memo1->Lines.LoadFromFile(name);
    // Named only once the text is in, so a failed load never leaves the window bound to the file.
    PathName = name;
    setWindowTitle(titleFor(ExtractFileName(PathName)));
    Memo1->setSelStart(0);
    Memo1->ensureCursorVisible();
    Memo1->setModified(false);
}

void TSub::Save1Click()
{
    save();
}

void TSub::Saveas1Click()
{
    saveAs();
}

void TSub::Close1Click()
{
    requestClose();
}

bool TSub::save()
{
    if (PathName.isEmpty())
        return saveAs();
    Memo1->Lines.SaveToFile(PathName);
    Memo1->setModified(false);
    return true;
}

bool TSub::saveAs()
{
    SaveSubDialoog.FileName = PathName;
    if (!SaveSubDialoog.Execute())
        return false;
    PathName = SaveSubDialoog.FileName;
    setWindowTitle(titleFor(ExtractFileName(PathName)));
    return save();
}

void TSub::FormCloseQuery(bool &canClose)
{
    if (!Memo1->Modified())
        return;
    const QString caption = nameIn(windowTitle());
    const QString name = caption.isEmpty() ? QStringLiteral("untitled") : caption;
    const MsgDlgBtn answer = MessageDlg(QStringLiteral("Save \"%1\"?").arg(name), MsgDlgType::Confirmation,
                                        { MsgDlgBtn::OK, MsgDlgBtn::Cancel }, this);
    // A save the user cancels keeps the window and its text; a failed one throws and does too.
    if (answer == MsgDlgBtn::OK)
        canClose = save();
}

void TSub::FormClose()
{
    // The frame destroys the window once it has closed.
}
