#include "document/tsub.h"

#include "markup/markup.h"
#include "platform/application.h"

// The Insert and Text menus, and what is dropped on the page.

void TSub::connectMarkupCommands()
{
    // Every command of the table runs from the menu item of its name.
    for (const Markup::Command &command : Markup::commands()) {
        QAction *item = findChild<QAction *>(QString(command.component));
        Q_ASSERT_X(item, "TSub", "a markup command without its menu item");
        connect(item, &QAction::triggered, this, guarded([this, &command] { runMarkupCommand(command); }));
    }
    bindHandler(Textfileascii1, this, &TSub::Textfileascii1Click);
    connect(Memo1, &PageMemo::filesDropped, this, [this](const QStringList &paths, int position) {
        runGuarded([&] { filesDropped(paths, position); });
    });
}

void TSub::runMarkupCommand(const Markup::Command &command)
{
    if (command.family == Markup::Family::FileTag) {
        // Image and Background Image share the window's dialog. Only a file confirmed now goes
        // in: a cancel changes nothing, even when the dialog remembers an earlier pick.
        OpenSubDialoog.FilterIndex = 1;
        if (!OpenSubDialoog.Execute())
            return;
        Memo1->setSelText(command.build(Markup::referenceName(OpenSubDialoog.FileName, PathName)));
        return;
    }
    // The selection, read once, goes into the fragment that replaces it. A fragment that would
    // overfill the page is refused by the memo, which beeps and changes nothing.
    Memo1->setSelText(command.build(command.readsSelection() ? Memo1->SelText() : QString()));
}

void TSub::Textfileascii1Click()
{
    // Insert, Textfile (ascii) is in the menu and does nothing, on purpose.
}

void TSub::filesDropped(const QStringList &paths, int position)
{
    // Pictures go in as their image tags, one after the other at the drop point, as Insert, Image
    // would put them; any other file opens as a page.
    QStringList pages;
    QTextCursor at(Memo1->document());
    at.setPosition(position);
    for (const QString &path : paths) {
        if (!Markup::isPicture(path)) {
            pages << path;
            continue;
        }
        Memo1->setTextCursor(at);
        if (Memo1->setSelText(
                Markup::command(QLatin1String("Image1")).build(Markup::referenceName(path, PathName))))
            at = Memo1->textCursor();
    }
    if (!pages.isEmpty()) {
        if (MdiForm *frame = MdiForm::instance())
            QMetaObject::invokeMethod(
                frame, [frame, pages] { frame->openFiles(pages); }, Qt::QueuedConnection);
    }
}
