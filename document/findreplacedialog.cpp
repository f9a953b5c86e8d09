#include "document/findreplacedialog.h"

#include "document/pagewindow.h"
#include "platform/application.h"
#include "platform/mdi.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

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

    bindHandler(FindNextBtn, &QPushButton::clicked, this, &FindReplaceDialog::FindNextBtnClick);
    bindHandler(FindPreviousBtn, &QPushButton::clicked, this, &FindReplaceDialog::FindPreviousBtnClick);
    bindHandler(ReplaceBtn, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceBtnClick);
    bindHandler(ReplaceAllBtn, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceAllBtnClick);
    bindHandler(CloseBtn, &QPushButton::clicked, this, &FindReplaceDialog::CloseBtnClick);

    // The page menu's keys for going on, while the dialog has them.
    auto *next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(next);
    bindHandler(next, this, &FindReplaceDialog::findNext);
    auto *previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    addAction(previous);
    bindHandler(previous, this, &FindReplaceDialog::findPrevious);

    // What the status line says is about the last search on the page it was made on.
    const auto forget = [this] {
        Status->clear();
        updateButtons();
    };
    connect(FindText, &QLineEdit::textChanged, this, forget);
    connect(MatchCase, &QCheckBox::toggled, this, forget);
    connect(WholeWords, &QCheckBox::toggled, this, forget);
    // Made the frame's own connection, which the frame cuts as it starts to go: its client area still
    // reports activations while the frame is half destroyed.
    m_followsPages = connect(m_frame->clientArea(), &QMdiArea::subWindowActivated, m_frame, forget);
    updateButtons();
}

FindReplaceDialog::~FindReplaceDialog()
{
    disconnect(m_followsPages);
}

void FindReplaceDialog::showFor(Mode mode, const QString &seed)
{
    m_mode = mode;
    const bool replacing = mode == Mode::Replace;
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    for (QWidget *part : { static_cast<QWidget *>(ReplaceLabel), static_cast<QWidget *>(ReplaceText),
             static_cast<QWidget *>(ReplaceBtn), static_cast<QWidget *>(ReplaceAllBtn) })
        part->setVisible(replacing);
    if (!seed.isEmpty())
        FindText->setText(seed);
    Status->clear();
    updateButtons();
    show();
    raise();
    activateWindow();
    FindText->setFocus(Qt::OtherFocusReason);
    FindText->selectAll();
}

PageWindow *FindReplaceDialog::activePage() const
{
    return qobject_cast<PageWindow *>(m_frame->activeChild());
}

TextSearch::Query FindReplaceDialog::query() const
{
    return { FindText->text(), MatchCase->isChecked(), WholeWords->isChecked() };
}

void FindReplaceDialog::updateButtons()
{
    const bool canSearch = !FindText->text().isEmpty() && activePage();
    for (QPushButton *button : { FindNextBtn, FindPreviousBtn, ReplaceBtn, ReplaceAllBtn })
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
    if (FindText->text().isEmpty()) {
        showFor(m_mode, QString());
        return;
    }
    if (PageWindow *page = activePage())
        report(page->findText(query(), direction), direction);
}

void FindReplaceDialog::report(const TextSearch::Match &match, TextSearch::Direction direction)
{
    if (!match.found()) {
        Status->setText(QStringLiteral("Not found"));
        if (!isVisible())
            QApplication::beep();
    } else if (match.wrapped) {
        Status->setText(direction == TextSearch::Direction::Forward
                ? QStringLiteral("Passed the end; continued from the top")
                : QStringLiteral("Passed the top; continued from the end"));
    } else {
        Status->clear();
    }
}

void FindReplaceDialog::FindNextBtnClick()
{
    findNext();
}

void FindReplaceDialog::FindPreviousBtnClick()
{
    findPrevious();
}

void FindReplaceDialog::ReplaceBtnClick()
{
    PageWindow *page = activePage();
    if (!page || FindText->text().isEmpty())
        return;
    if (const auto next = page->replaceText(query(), ReplaceText->text()))
        report(*next, TextSearch::Direction::Forward);
    else
        Status->setText(QStringLiteral("Too long for the page; nothing was replaced"));
}

void FindReplaceDialog::ReplaceAllBtnClick()
{
    PageWindow *page = activePage();
    if (!page || FindText->text().isEmpty())
        return;
    const std::optional<int> replaced = page->replaceAllText(query(), ReplaceText->text());
    if (!replaced)
        Status->setText(QStringLiteral("Too long for the page; nothing was replaced"));
    else if (*replaced == 0)
        Status->setText(QStringLiteral("Not found"));
    else
        Status->setText(*replaced == 1 ? QStringLiteral("Replaced once")
                                       : QStringLiteral("Replaced %1 times").arg(*replaced));
}

void FindReplaceDialog::CloseBtnClick()
{
    reject();
}

void FindReplaceDialog::done(int result)
{
    // Without a window manager nothing else would take the keys.
    const bool active = isActiveWindow();
    QDialog::done(result);
    if (active)
        m_frame->activateWindow();
}
