/*
 * Keeps a dock in step with the frame's active page. An edit passes through schedule(), the typing
 * pause and one more turn of the event loop before render() hands the text to the engine, while a
 * change of page or the dock appearing renders straight away. Until the frame has painted once,
 * render() returns before it makes an engine. m_page is what the parts share: follow() moves the
 * signals and the key filter from one page's editor to the next, and render() and followCaret()
 * read from it. The dock's state goes to the settings through a timer of its own.
 */
#include "app/pagepreview.h"

#include "app/afterfirstpaint.h"
#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "platform/application.h"
#include "platform/dockkeys.h"
#include "platform/webbrowser.h"
#include "preview/previewengine.h"
#include "preview/previewplugin.h"
#include "preview/previewview.h"
#include "preview/richtextengine.h"

#include "ui_PreviewDock.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <functional>

namespace {

const QLatin1String ShownKey("preview/shown");
const QLatin1String WidthKey("preview/width");

} // namespace

PagePreview::PagePreview(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
    , m_drop(new QTimer(this))
    , m_pause(new QTimer(this))
    , m_stateDue(new QTimer(this))
{
    m_drop->setSingleShot(true);
    m_drop->setInterval(DropAfterMilliseconds);
    connect(m_drop, &QTimer::timeout, this, guarded([this] { dropEngine(); }));
    // A preview shown at start-up makes its engine after the first frame.
    new AfterFirstPaint(frame, [this] {
        m_framePainted = true;
        if (isShown())
            render();
    });
    m_pause->setSingleShot(true);
    m_pause->setInterval(PauseMilliseconds);
    connect(m_pause, &QTimer::timeout, this, guarded([this] { pauseEnded(); }));
    connect(frame, &MainFrame::activePageChanged, this, guarded([this] { follow(); }));
    connect(frame->previewAction, &QAction::triggered, this,
        guarded([this] { setShown(m_frame->previewAction->isChecked()); }));
    // Written soon after it changes, not only at a clean exit: a frame that dies keeps it too. A
    // dock dragged wider resizes many times; one write follows the last.
    m_stateDue->setSingleShot(true);
    m_stateDue->setInterval(StateDelayMilliseconds);
    connect(m_stateDue, &QTimer::timeout, this, &PagePreview::saveState);
    // Comes last, because it may make and show the dock, whose signals and events start the timers
    // set up above.
    restoreState();
}

QDockWidget *PagePreview::dock()
{
    makeDock();
    return m_dock;
}

PreviewEngine *PagePreview::engine()
{
    makeEngine();
    return m_engine.get();
}

PreviewView *PagePreview::view()
{
    makeEngine();
    return m_view;
}

QWidget *PagePreview::viewWidget()
{
    makeEngine();
    return m_engine->view();
}

QString PagePreview::engineNote() const
{
    return m_note ? m_note->text() : QString();
}

void PagePreview::makeDock()
{
    if (m_dock)
        return;
    m_dock = new QDockWidget(m_frame);
    Ui_PreviewDock form;
    form.setupUi(m_dock);
    m_note = form.engineNote;
    // Hidden before the frame takes it and before the signal is connected, so that making the dock
    // neither shows it nor runs visibilityChanged().
    m_dock->hide();
    m_frame->addDockWidget(Qt::RightDockWidgetArea, m_dock);
    DockKeys::keepOwnKeys(m_dock);
    // Esc in the preview, which the view leaves to its dock, gives the keys back to the page.
    m_dock->installEventFilter(this);
    connect(m_dock, &QDockWidget::visibilityChanged, this, guarded([this] { visibilityChanged(); }));
}

// The dock comes first, since the engine's view is placed in its widget. An empty reason back from
// the plugin hides the note; any other text is shown in it.
void PagePreview::makeEngine()
{
    makeDock();
    if (m_engine)
        return;
    QString why;
    m_engine.reset(PreviewPlugin::makeEngine(m_dock->widget(), &why));
    m_dock->widget()->layout()->addWidget(m_engine->view());
    m_note->setText(why.isEmpty() ? QString() : tr("Qt's rendering, not a browser's: %1.").arg(why));
    m_note->setToolTip(m_note->text());
    m_note->setVisible(!why.isEmpty());
    m_view = nullptr;
    if (auto *richText = dynamic_cast<RichTextEngine *>(m_engine.get())) {
        m_view = richText->previewView();
        // A browser's own default: serif text of 16 pixels.
        QFont font(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
        font.setPixelSize(16);
        m_view->setFont(font);
        m_view->setFrameShape(QFrame::NoFrame);
    }
    m_engine->view()->setObjectName(QStringLiteral("previewView"));
    m_engine->linkFollowed = [this](const QUrl &link) { runGuarded([&] { openLink(link); }); };
    m_engine->pageShown = [this] { m_pagesShown = m_renders; };
}

// Stops the timer as well, so that a direct call leaves no drop pending. The dock and its note
// stay, and the next call of makeEngine() fills the dock again.
void PagePreview::dropEngine()
{
    m_drop->stop();
    m_engine.reset();
    m_view = nullptr;
}

bool PagePreview::dropPending() const
{
    return m_drop->isActive();
}

void PagePreview::visibilityChanged()
{
    m_stateDue->start();
    showCheckMark();
    if (isShown()) {
        m_drop->stop();
        render();
    } else if (m_engine) {
        m_drop->start();
    }
}

bool PagePreview::isShown() const
{
    // Asks whether the dock would be visible if the frame were. A dock restored before the frame
    // is on screen therefore counts as shown, and hiding the frame alone does not start the drop
    // timer.
    return m_dock && m_dock->isVisibleTo(m_frame);
}

void PagePreview::setShown(bool shown)
{
    // Hiding a preview that was never shown makes no dock for it; only the check mark is put
    // right.
    if (!shown && !m_dock) {
        showCheckMark();
        return;
    }
    makeDock();
    if (shown && !m_widthKnown) {
        // A third of the frame the first time, then what the user made it.
        m_frame->resizeDocks({ m_dock }, { m_frame->width() / 3 }, Qt::Horizontal);
        m_widthKnown = true;
    }
    m_dock->setVisible(shown);
    // Has to follow setVisible(), as it does nothing while the dock is hidden.
    applyPendingWidth();
    showCheckMark();
}

void PagePreview::showCheckMark()
{
    // setChecked() does not emit triggered(), so this does not lead back into setShown().
    m_frame->previewAction->setChecked(isShown());
}

void PagePreview::follow()
{
    PageWindow *page = m_frame->activePage();
    // The same page made active again is neither connected a second time nor rendered again.
    if (page == m_page)
        return;
    if (m_page) {
        disconnect(m_page->editor(), nullptr, this, nullptr);
        disconnect(m_page, nullptr, this, nullptr);
        m_page->editor()->removeEventFilter(this);
    }
    m_page = page;
    if (page) {
        connect(page->editor(), &QPlainTextEdit::textChanged, this, &PagePreview::schedule);
        connect(page->editor(), &QPlainTextEdit::cursorPositionChanged, this, &PagePreview::followCaret);
        // Saved under another name, the page finds its pictures in another folder.
        connect(page, &QWidget::windowTitleChanged, this, &PagePreview::schedule);
        // The last page closing leaves nothing to show.
        connect(
            page->editor(), &QObject::destroyed, this, guarded([this] { follow(); }), Qt::QueuedConnection);
        page->editor()->installEventFilter(this);
        showCheckMark();
    }
    // Another page is no typing: it shows at once.
    if (isShown())
        render();
}

// Watches the dock, the active page's editor and, only while a remembered width waits to be
// applied, the frame. Esc in the dock is the one event kept back; the others go on to their
// receivers.
bool PagePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        applyPendingWidth();
    } else if (watched == m_dock && event->type() == QEvent::Resize) {
        m_stateDue->start();
    } else if (event->type() == QEvent::KeyPress && m_page && watched == m_page->editor()) {
        // Keys that change no text count too: moving the caret with the arrows puts off a pending
        // render, but does not ask for one.
        ++m_keys;
        // Typing goes on: the pause starts again.
        if (m_pause->isActive())
            m_pause->start();
    } else if (event->type() == QEvent::KeyPress && m_page && watched == m_dock
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_page->editor()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PagePreview::schedule()
{
    // Edits made while the dock is hidden need no timer, because visibilityChanged() renders the
    // current text when it appears.
    if (isShown())
        m_pause->start();
}

bool PagePreview::renderPending() const
{
    return m_pause->isActive() || m_awaitingTurn;
}

void PagePreview::pauseEnded()
{
    // Keys already waiting are handled first: the render goes behind them, and a key among them
    // starts another pause.
    m_keysAtPauseEnd = m_keys;
    m_awaitingTurn = true;
    QMetaObject::invokeMethod(this, guarded([this] {
        m_awaitingTurn = false;
        if (!isShown())
            return;
        // With m_keys at 7 when the pause ended and one key handled since, 8 differs from 7 and
        // another pause of 300 ms begins. Without a new key the page is rendered now.
        if (m_keys != m_keysAtPauseEnd)
            m_pause->start();
        else
            render();
    }),
        Qt::QueuedConnection);
}

void PagePreview::render()
{
    // This render covers whatever the pause was waiting to show.
    m_pause->stop();
    // Rendered once the frame has painted.
    if (!m_framePainted)
        return;
    // Counted before the engine is asked, so that a pageShown called from within show() finds the
    // new number. An emptied view counts as a render too.
    ++m_renders;
    makeEngine();
    if (!m_page || m_page->isClosing()) {
        m_engine->clear();
        return;
    }
    const QString path = m_page->pathName();
    // The engine gets the bare file name: "/pages/index.html" has its last slash at 6, so the name
    // starts at 7, "index.html". Without a slash, -1 + 1 takes the whole path.
    m_engine->show(m_page->editor()->text(), m_page->folderAddress(),
        path.isEmpty() ? QString() : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    followCaret();
}

void PagePreview::followCaret()
{
    // Moving the caret does not make an engine; that is left to render(), which calls this once
    // the page is handed over.
    if (!m_page || !isShown() || !m_engine)
        return;
    const int lines = m_page->editor()->document()->blockCount();
    const int line = m_page->editor()->textCursor().blockNumber();
    // The first line gives 0.0 and the last 1.0: the caret on the third of five lines gives 2 / 4
    // = 0.5. A page of one line is set to 0.0, as it would divide by zero.
    m_engine->scrollTo(lines > 1 ? double(line) / (lines - 1) : 0.0);
}

void PagePreview::openLink(const QUrl &link)
{
    WebBrowser::current().open(link);
}

void PagePreview::saveState() const
{
    QSettings settings;
    settings.setValue(ShownKey, isShown());
    // A width still waiting to be applied is written in place of the dock's present one. With 600
    // remembered and the dock only 200 wide in a small frame, 600 is kept. While no width is known
    // none is written.
    if (m_widthKnown)
        settings.setValue(WidthKey, m_pendingWidth > 0 || !m_dock ? m_pendingWidth : m_dock->width());
}

void PagePreview::restoreState()
{
    const QSettings settings;
    // A missing or unreadable width becomes 0, which leaves m_widthKnown false, so that setShown()
    // picks the first width.
    m_pendingWidth = settings.value(WidthKey, 0).toInt();
    m_widthKnown = m_pendingWidth > 0;
    if (settings.value(ShownKey, false).toBool()) {
        makeDock();
        m_dock->setVisible(true);
    }
    if (m_pendingWidth > 0) {
        m_frame->installEventFilter(this);
        applyPendingWidth();
    }
}

void PagePreview::applyPendingWidth()
{
    if (m_pendingWidth <= 0 || !isShown())
        return;
    m_frame->resizeDocks({ m_dock }, { m_pendingWidth }, Qt::Horizontal);
    // The layout may give the dock less than it is asked for. Until the width matches, it stays
    // pending and the frame's next resize or show tries again; after that the filter goes, and the
    // user's own resizing is left alone.
    if (m_dock->width() == m_pendingWidth) {
        m_pendingWidth = 0;
        m_frame->removeEventFilter(this);
    }
}
