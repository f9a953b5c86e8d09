#include "document/tsub.h"

#include "markup/markup.h"
#include "platform/application.h"

// The Insert and Text menus.

namespace {

// The selection, read once, goes into the fragment that replaces it. A fragment that would
// overfill the page is refused by the memo, which beeps and changes nothing.
void replaceSelection(PageMemo *memo, Markup::Id id)
{
    const Markup::Command &command = Markup::command(id);
    const bool readsSelection
        = command.family == Markup::Family::Wrapping || command.family == Markup::Family::Link;
    memo->setSelText(command.build(readsSelection ? memo->SelText() : QString()));
}

// Image and Background Image share the window's dialog. Only a file confirmed now is put in:
// a cancel changes nothing, even when the dialog remembers an earlier pick.
void insertFileTag(PageMemo *memo, OpenDialog &dialog, Markup::Id id, const QString &pagePath)
{
    dialog.FilterIndex = 1;
    if (!dialog.Execute())
        return;
    memo->setSelText(Markup::command(id).build(Markup::referenceName(dialog.FileName, pagePath)));
}

} // namespace

void TSub::connectMarkupCommands()
{
    connect(Memo1, &PageMemo::filesDropped, this,
            [this](const QStringList &paths, int position) { runGuarded([&] { filesDropped(paths, position); }); });
    bind(Return1, &TSub::Return1Click);
    bind(Paragraph1, &TSub::Paragraph1Click);
    bind(Drawline1, &TSub::Drawline1Click);
    bind(Mailtoemail1, &TSub::Mailtoemail1Click);
    bind(httpurl1, &TSub::httpurl1Click);
    bind(Footnote1, &TSub::Footnote1Click);
    bind(Image1, &TSub::Image1Click);
    bind(BackgroundImage1, &TSub::BackgroundImage1Click);
    bind(Black1, &TSub::Black1Click);
    bind(Bluemagenta1, &TSub::Bluemagenta1Click);
    bind(Red1, &TSub::Red1Click);
    bind(White1, &TSub::White1Click);
    bind(Yellow1, &TSub::Yellow1Click);
    bind(Bold1, &TSub::Bold1Click);
    bind(Center1, &TSub::Center1Click);
    bind(Italics1, &TSub::Italics1Click);
    bind(Type11, &TSub::Type11Click);
    bind(Type21, &TSub::Type21Click);
    bind(Type31, &TSub::Type31Click);
    bind(Type41, &TSub::Type41Click);
}

void TSub::Return1Click()
{
    replaceSelection(Memo1, Markup::Id::Return);
}

void TSub::Paragraph1Click()
{
    replaceSelection(Memo1, Markup::Id::Paragraph);
}

void TSub::Drawline1Click()
{
    replaceSelection(Memo1, Markup::Id::Drawline);
}

void TSub::Mailtoemail1Click()
{
    replaceSelection(Memo1, Markup::Id::Mailtoemail);
}

void TSub::httpurl1Click()
{
    replaceSelection(Memo1, Markup::Id::httpurl);
}

void TSub::Footnote1Click()
{
    replaceSelection(Memo1, Markup::Id::Footnote);
}

void TSub::Image1Click()
{
    insertFileTag(Memo1, OpenSubDialoog, Markup::Id::Image, PathName);
}

void TSub::BackgroundImage1Click()
{
    insertFileTag(Memo1, OpenSubDialoog, Markup::Id::BackgroundImage, PathName);
}

void TSub::Black1Click()
{
    replaceSelection(Memo1, Markup::Id::Black);
}

void TSub::Bluemagenta1Click()
{
    replaceSelection(Memo1, Markup::Id::Bluemagenta);
}

void TSub::Red1Click()
{
    replaceSelection(Memo1, Markup::Id::Red);
}

void TSub::White1Click()
{
    replaceSelection(Memo1, Markup::Id::White);
}

void TSub::Yellow1Click()
{
    replaceSelection(Memo1, Markup::Id::Yellow);
}

void TSub::Bold1Click()
{
    replaceSelection(Memo1, Markup::Id::Bold);
}

void TSub::Center1Click()
{
    replaceSelection(Memo1, Markup::Id::Center);
}

void TSub::Italics1Click()
{
    replaceSelection(Memo1, Markup::Id::Italics);
}

void TSub::Type11Click()
{
    replaceSelection(Memo1, Markup::Id::Type1);
}

void TSub::Type21Click()
{
    replaceSelection(Memo1, Markup::Id::Type2);
}

void TSub::Type31Click()
{
    replaceSelection(Memo1, Markup::Id::Type3);
}

void TSub::Type41Click()
{
    replaceSelection(Memo1, Markup::Id::Type4);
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
        if (Memo1->setSelText(Markup::command(Markup::Id::Image).build(Markup::referenceName(path, PathName))))
            at = Memo1->textCursor();
    }
    if (!pages.isEmpty()) {
        if (MdiForm *frame = MdiForm::instance())
            QMetaObject::invokeMethod(frame, [frame, pages] { frame->openFiles(pages); }, Qt::QueuedConnection);
    }
}
