/*
 * Runs searches and replacements on whichever page is active in a frame, from one dialog that does
 * not block. Each button or key reads the fields afresh into a query and passes it to the active
 * PageWindow, which does the searching and editing; the answer comes back as a line in
 * resultLabel. No match is kept here, so the next search goes on from the page's own selection. A
 * change of the sought text, of an option or of the active page clears that line and sets the
 * buttons again.
 */
#include "document/findreplacedialog.h"

#include "document/pagewindow.h"
#include "platform/announcement.h"
#include "platform/application.h"
#include "platform/mdi.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

// The frame's direct children are the only record of the dialog: the constructor makes it a child
// of the frame, so the next call finds it.
FindReplaceDialog *FindReplaceDialog::of(MdiFrame *frame)
{
    if (auto *dialog = frame->findChild<FindReplaceDialog *>(QString(), Qt::FindDirectChildrenOnly))
        return dialog;
    return new FindReplaceDialog(frame);
}

FindReplaceDialog::FindReplaceDialog(MdiFrame *frame)
    : QDialog(frame)
    , m_frame(frame)
{
    setupUi(this);
    // A title and a close box: the dialog keeps the size its parts need.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint
        | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    bindHandler(findNextButton, &QPushButton::clicked, this, &FindReplaceDialog::findNextPressed);
    bindHandler(findPreviousButton, &QPushButton::clicked, this, &FindReplaceDialog::findPreviousPressed);
    bindHandler(replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replacePressed);
    bindHandler(replaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllPressed);
    bindHandler(closeButton, &QPushButton::clicked, this, &FindReplaceDialog::closePressed);

    // The page menu's keys for going on, while the dialog has them.
    auto *next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    // An action's shortcut works only through a widget it is added to; having the dialog as parent
    // is not enough.
    addAction(next);
    bindHandler(next, this, &FindReplaceDialog::findNext);
    auto *previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    addAction(previous);
    bindHandler(previous, this, &FindReplaceDialog::findPrevious);

    // What the status line says is about the last search on the page it was made on.
    const auto forget = [this] {
        resultLabel->clear();
        updateButtons();
    };
    connect(findEdit, &QLineEdit::textChanged, this, forget);
    connect(matchCaseBox, &QCheckBox::toggled, this, forget);
    connect(wholeWordsBox, &QCheckBox::toggled, this, forget);
    // Made the frame's own connection, which the frame cuts as it starts to go: its client area still
    // reports activations while the frame is half destroyed.
    m_followsPages = connect(m_frame->clientArea(), &QMdiArea::subWindowActivated, m_frame, forget);
    updateButtons();
}

FindReplaceDialog::~FindReplaceDialog()
{
    // The frame, not this dialog, is the connection's context, so Qt would not cut it here, and a
    // later activation would run forget on a destroyed dialog.
    disconnect(m_followsPages);
}

void FindReplaceDialog::showFor(Mode mode, const QString &seed)
{
    m_mode = mode;
    const bool replacing = mode == Mode::Replace;
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    for (QWidget *part : { static_cast<QWidget *>(replaceLabel), static_cast<QWidget *>(replaceEdit),
             static_cast<QWidget *>(replaceButton), static_cast<QWidget *>(replaceAllButton) })
        part->setVisible(replacing);
    // An empty seed leaves the text sought last in place.
    if (!seed.isEmpty())
        findEdit->setText(seed);
    // Cleared here too, because setText() signals only a text that differs: the same seed again
    // would otherwise leave the old result standing.
    resultLabel->clear();
    updateButtons();
    show();
    raise();
    activateWindow();
    findEdit->setFocus(Qt::OtherFocusReason);
    findEdit->selectAll();
}

PageWindow *FindReplaceDialog::activePage() const
{
    // Null when no child is active or the active one is not a page window; callers must test for
    // it.
    return qobject_cast<PageWindow *>(m_frame->activeChild());
}

TextSearch::Query FindReplaceDialog::query() const
{
    return { findEdit->text(), matchCaseBox->isChecked(), wholeWordsBox->isChecked() };
}

void FindReplaceDialog::updateButtons()
{
    const bool canSearch = !findEdit->text().isEmpty() && activePage();
    // The replace buttons are set even while hidden, so they are right when the mode changes.
    for (QPushButton *button : { findNextButton, findPreviousButton, replaceButton, replaceAllButton })
        button->setEnabled(canSearch);
}

void FindReplaceDialog::findNext()
{
    find(TextSearch::Direction::Forward);
}

void FindReplaceDialog::findPrevious()
{
    find(TextSearch::Direction::Backward);
}

void FindReplaceDialog::find(TextSearch::Direction direction)
{
    // F3 gets here without passing a button's enabled state, so the empty text and the missing
    // page are handled again.
    if (findEdit->text().isEmpty()) {
        showFor(m_mode, QString());
        return;
    }
    if (PageWindow *page = activePage())
        report(page->findText(query(), direction), direction);
}

void FindReplaceDialog::report(const TextSearch::Match &match, TextSearch::Direction direction)
{
    if (!match.found()) {
        announce(resultLabel, QStringLiteral("Not found"));
        if (!isVisible())
            QApplication::beep();
    } else if (match.wrapped) {
        announce(resultLabel,
            direction == TextSearch::Direction::Forward
                ? QStringLiteral("Passed the end; continued from the top")
                : QStringLiteral("Passed the top; continued from the end"));
    } else {
        resultLabel->clear();
    }
}

void FindReplaceDialog::findNextPressed()
{
    findNext();
}

void FindReplaceDialog::findPreviousPressed()
{
    findPrevious();
}

void FindReplaceDialog::replacePressed()
{
    PageWindow *page = activePage();
    if (!page || findEdit->text().isEmpty())
        return;
    // This tests whether the page took the value, not whether another match follows: a replacement
    // with no next match still reaches report(), which says "Not found".
    if (const auto next = page->replaceText(query(), replaceEdit->text()))
        report(*next, TextSearch::Direction::Forward);
    else
        announce(resultLabel, QStringLiteral("Too long for the page; nothing was replaced"));
}

void FindReplaceDialog::replaceAllPressed()
{
    PageWindow *page = activePage();
    if (!page || findEdit->text().isEmpty())
        return;
    const std::optional<int> replaced = page->replaceAllText(query(), replaceEdit->text());
    // No value means refused, which must be ruled out before the count is read; 0 means no match,
    // 1 gives "Replaced once" and 3 gives "Replaced 3 times".
    if (!replaced)
        announce(resultLabel, QStringLiteral("Too long for the page; nothing was replaced"));
    else if (*replaced == 0)
        announce(resultLabel, QStringLiteral("Not found"));
    else
        announce(resultLabel,
            *replaced == 1 ? QStringLiteral("Replaced once")
                           : QStringLiteral("Replaced %1 times").arg(*replaced));
}

void FindReplaceDialog::closePressed()
{
    // reject() ends in done(), as Esc does, so the keys go back to the frame on either way.
    reject();
}

void FindReplaceDialog::done(int result)
{
    // Without a window manager nothing else would take the keys.
    const bool active = isActiveWindow();
    // Hiding takes the active state away, so it is read beforehand; a dialog closed while another
    // window is active leaves that window in front.
    QDialog::done(result);
    if (active)
        m_frame->activateWindow();
}
