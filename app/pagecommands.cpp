/*
 * Ties the frame's menu items to the active page and keeps their checks and enabled state in step
 * with it. The constructor gathers the items of four menus into m_actions and connects the
 * commands; a bound command looks up its page when it is triggered, not when it is bound.
 * activePageChanged drives follow, which moves the encoding and line break connections from the
 * old page's editor to the new one. showEncoding and showLineBreak read m_page, so follow sets it
 * before it calls them.
 */
#include "app/pagecommands.h"

#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "markup/markup.h"
#include "platform/application.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// Descends into submenus, so that only the items at the ends land in the list, in menu order. It
// appends to the list, which lets the constructor gather several menus into one.
void collectActions(const QMenu *menu, QList<QAction *> &into)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collectActions(action->menu(), into);
        else if (!action->isSeparator())
            into << action;
    }
}

} // namespace

// Does nothing when no page is active. The command is copied into the connection, so whatever it
// captures by reference must live as long as the connection does.
template <typename Command> void PageCommands::bind(QAction *action, Command command)
{
    connect(action, &QAction::triggered, this, guarded([this, command] {
        if (PageWindow *page = m_frame->activePage())
            command(*page);
    }));
}

PageCommands::PageCommands(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
{
    for (const QMenu *menu : { frame->pageMenu, frame->insertMenu, frame->textMenu, frame->optionsMenu })
        collectActions(menu, m_actions);
    // Wherever the keys are in the frame (a page, the preview, the tag check list) the commands
    // answer their shortcuts; the docks keep the keys they use themselves (see DockKeys).
    frame->addActions(m_actions);

    bind(frame->cutAction, [](PageWindow &page) { page.cut(); });
    bind(frame->pasteAction, [](PageWindow &page) { page.paste(); });
    bind(frame->deleteAction, [](PageWindow &page) { page.deleteSelection(); });
    bind(frame->selectAllAction, [](PageWindow &page) { page.selectAll(); });
    bind(frame->saveAction, [](PageWindow &page) { page.save(); });
    bind(frame->saveAsAction, [](PageWindow &page) { page.saveAs(); });
    bind(frame->closeAction, [](PageWindow &page) { page.closePage(); });
    // A page window closes with the desktop's Close key (Ctrl+W here); Ctrl+F4 as well, as in
    // other editors, where the desktop's keys do not already hold it.
    const QKeySequence closeKeys(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(closeKeys)) {
        // This action is not in m_actions, so follow leaves it enabled when there is no page;
        // bind's test for an active page then makes it do nothing.
        auto *closeKey = new QAction(this);
        closeKey->setShortcut(closeKeys);
        frame->addAction(closeKey);
        bind(closeKey, [](PageWindow &page) { page.closePage(); });
    }
    bind(frame->findAction, [](PageWindow &page) { page.find(); });
    bind(frame->findNextAction, [](PageWindow &page) { page.findNext(); });
    bind(frame->findPreviousAction, [](PageWindow &page) { page.findPrevious(); });
    bind(frame->replaceAction, [](PageWindow &page) { page.replace(); });
    // Every command of the markup table runs from the menu item of its name.
    for (const Markup::Command &command : Markup::commands()) {
        // The item is found by its object name, so renaming an action in the form needs the same
        // change in the markup table.
        QAction *item = frame->findChild<QAction *>(QString(command.component));
        Q_ASSERT_X(item, "PageCommands", "a markup command without its menu item");
        // The lambda keeps a reference to the table's entry, not a copy: the table must outlive
        // these connections.
        bind(item, [&command](PageWindow &page) { page.runMarkupCommand(command); });
    }
    bind(frame->textFileAction, [](PageWindow &page) { page.insertTextFile(); });
    // A checkable action changes its check before it emits triggered, so isChecked() is already
    // the new choice.
    bind(frame->wordWrapAction,
        [frame](PageWindow &page) { page.setWordWrap(frame->wordWrapAction->isChecked()); });
    bind(frame->fontAction, [](PageWindow &page) { page.chooseFont(); });
    bind(frame->printAction, [](PageWindow &page) { page.printPage(); });
    bind(frame->printerSetupAction, [](PageWindow &page) { page.setUpPrinter(); });
    bind(frame->viewInBrowserAction, [](PageWindow &page) { page.viewInBrowser(); });

    // The two encodings are radio items that show the page's own, whatever changed it; a refused
    // conversion leaves the page, and so the check mark, as it was.
    auto *encodings = new QActionGroup(this);
    encodings->addAction(frame->windows1252Action);
    encodings->addAction(frame->utf8Action);
    bind(frame->windows1252Action, [](PageWindow &page) { page.convertToWindows1252(); });
    bind(frame->utf8Action, [](PageWindow &page) { page.convertToUtf8(); });
    // A click checks the item at once, whatever the page then does. This call sets the checks from
    // the page's own encoding, and follow's connection to encodingChanged covers a change of it.
    connect(encodings, &QActionGroup::triggered, this, &PageCommands::showEncoding);

    // The same for the line breaks; CR is offered only while the page has it.
    auto *lineBreaks = new QActionGroup(this);
    const std::pair<QAction *, LineBreak::Kind> kinds[] = { { frame->crLfAction, LineBreak::CrLf },
        { frame->lfAction, LineBreak::Lf }, { frame->crAction, LineBreak::Cr } };
    for (const auto &[action, kind] : kinds) {
        lineBreaks->addAction(action);
        // The init capture copies the kind: C++17 does not let a lambda capture a structured
        // binding by name, and the kinds array ends with the constructor.
        bind(action, [kind = kind](PageWindow &page) { page.convertLineBreaks(kind); });
    }
    connect(lineBreaks, &QActionGroup::triggered, this, &PageCommands::showLineBreak);

    // 32 KB pages: the choice every page follows at once.
    frame->smallPagesAction->setChecked(PageWindow::applySmallPagesChoice().arePageSized());
    // Connected without bind, since the choice does not belong to one page.
    connect(frame->smallPagesAction, &QAction::triggered, this,
        guarded([this] { PageWindow::setSmallPages(m_frame->smallPagesAction->isChecked()); }));

    frame->colourTagsAction->setChecked(PageWindow::tagColoursChosen());
    connect(frame->colourTagsAction, &QAction::triggered, this,
        guarded([this] { setTagColours(m_frame->colourTagsAction->isChecked()); }));

    connect(frame, &MainFrame::activePageChanged, this, &PageCommands::follow);
    // No page is open while the frame is being built, so the four menus start hidden and their
    // commands disabled.
    follow(nullptr);
}

// Gives only the primary shortcut of each action in m_actions; follow passes the list to the
// page's editor.
QList<QKeySequence> PageCommands::shortcuts() const
{
    QList<QKeySequence> keys;
    for (const QAction *action : m_actions) {
        if (!action->shortcut().isEmpty())
            keys << action->shortcut();
    }
    return keys;
}

void PageCommands::follow(PageWindow *page)
{
    // Without this, a page in the background could still change the checks, and a page that became
    // active twice would be connected twice.
    if (m_page) {
        disconnect(m_page->editor(), &PageMemo::encodingChanged, this, &PageCommands::showEncoding);
        disconnect(m_page->editor(), &PageMemo::lineBreakChanged, this, &PageCommands::showLineBreak);
    }
    m_page = page;
    const bool active = page != nullptr;
    for (const QMenu *menu :
        { m_frame->pageMenu, m_frame->insertMenu, m_frame->textMenu, m_frame->optionsMenu })
        menu->menuAction()->setVisible(active);
    // The actions were added to the frame as well, so hiding their menus would not stop their
    // shortcuts; disabling them does.
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(active);
    if (!page)
        return;
    page->editor()->setMenuShortcuts(shortcuts());
    // setChecked does not emit triggered, so showing the page's state does not run the command on
    // it.
    m_frame->wordWrapAction->setChecked(page->wordWrap());
    connect(page->editor(), &PageMemo::encodingChanged, this, &PageCommands::showEncoding);
    connect(page->editor(), &PageMemo::lineBreakChanged, this, &PageCommands::showLineBreak);
    showEncoding();
    showLineBreak();
}

void PageCommands::showLineBreak()
{
    if (!m_page)
        return;
    // Taken from the page and not from the item clicked. After a change from CR to LF, LF is
    // checked and the CR item disappears.
    const LineBreak::Kind kind = m_page->editor()->lineBreak().kind();
    m_frame->crLfAction->setChecked(kind == LineBreak::CrLf);
    m_frame->lfAction->setChecked(kind == LineBreak::Lf);
    m_frame->crAction->setChecked(kind == LineBreak::Cr);
    m_frame->crAction->setVisible(kind == LineBreak::Cr);
}

void PageCommands::showEncoding()
{
    if (!m_page)
        return;
    // Every kind other than Utf8 shows as Windows-1252, so a third encoding would need an item and
    // a case here.
    const bool utf8 = m_page->editor()->encoding().kind() == Encoding::Utf8;
    m_frame->utf8Action->setChecked(utf8);
    m_frame->windows1252Action->setChecked(!utf8);
}

// The choice is shared by the pages, unlike word wrap, which follow reads back from each page. The
// loop therefore goes through all open pages, not just the active one.
void PageCommands::setTagColours(bool on)
{
    PageWindow::chooseTagColours(on);
    for (PageWindow *page : m_frame->pages())
        page->setTagColours(on);
}
