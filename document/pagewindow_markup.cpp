#include "document/pagewindow.h"

#include "markup/markup.h"
#include "platform/application.h"

// The Insert and Text menus, and what is dropped on the page.

void PageWindow::runMarkupCommand(const Markup::Command &command)
{
    if (command.family == Markup::Family::FileTag) {
        // Image and Background Image share the window's dialog. Only a file confirmed now goes
        // in: a cancel changes nothing, even when the dialog remembers an earlier pick.
        pictureDialog.FilterIndex = 1;
        if (!pictureDialog.Execute())
            return;
        editor()->setSelText(command.build(Markup::referenceName(pictureDialog.FileName, m_path)));
        return;
    }
    // The selection, read once, goes into the fragment that replaces it. A fragment that would
    // overfill the page is refused by the memo, which beeps and changes nothing.
    editor()->setSelText(command.build(command.readsSelection() ? editor()->SelText() : QString()));
}

void PageWindow::insertTextFile()
{
    // Insert, Textfile (ascii) is in the menu and does nothing, on purpose.
}

void PageWindow::filesDropped(const QStringList &paths, int position)
{
    // Pictures go in as their image tags, one after the other at the drop point, as Insert, Image
    // would put them; any other file opens as a page.
    QStringList pages;
    QTextCursor at(editor()->document());
    at.setPosition(position);
    for (const QString &path : paths) {
        if (!Markup::isPicture(path)) {
            pages << path;
            continue;
        }
        editor()->setTextCursor(at);
        if (editor()->setSelText(
                Markup::command(QLatin1String("imageAction")).build(Markup::referenceName(path, m_path))))
            at = editor()->textCursor();
    }
    if (!pages.isEmpty()) {
        MdiFrame *owner = frame();
        QMetaObject::invokeMethod(
            owner, [owner, pages] { owner->openFiles(pages); }, Qt::QueuedConnection);
    }
}
