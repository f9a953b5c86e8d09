#include "app/pagepreview.h"

#include "app/mainframe.h"
#include "app/previewview.h"
#include "document/pagewindow.h"
#include "markup/pagetags.h"
#include "platform/application.h"
#include "platform/dockkeys.h"
#include "platform/webbrowser.h"

#include "ui_PreviewDock.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

namespace {

const QLatin1String ShownKey("preview/shown");
const QLatin1String WidthKey("preview/width");

// What a browser shows a page in that sets no colours of its own, whatever the desktop's palette.
const QColor PageText(Qt::black);
const QColor PageBackground(Qt::white);
const QColor PageLink(0x00, 0x00, 0xEE);

QString linkStyle(const QColor &colour)
{
    // Only links: an <a name> is no link. Qt colours links from the application's palette otherwise.
    return QStringLiteral("a[href] { color: %1; }").arg(colour.name());
}

bool isHexDigits(const QString &text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

PagePreview::PagePreview(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
    , m_pause(new QTimer(this))
    , m_stateDue(new QTimer(this))
{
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
    restoreState();
}

QDockWidget *PagePreview::dock()
{
    makeDock();
    return m_dock;
}

PreviewView *PagePreview::view()
{
    makeDock();
    return m_view;
}

void PagePreview::makeDock()
{
    if (m_dock)
        return;
    m_dock = new QDockWidget(m_frame);
    Ui_PreviewDock form;
    form.setupUi(m_dock);
    m_view = form.previewView;
    m_dock->hide();
    m_frame->addDockWidget(Qt::RightDockWidgetArea, m_dock);
    DockKeys::keepOwnKeys(m_dock);
    // Esc in the preview gives the keys back to the page.
    m_view->installEventFilter(this);

    // A browser's own default: serif text of 16 pixels.
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(16);
    m_view->setFont(font);
    connect(m_view, &PreviewView::anchorClicked, this,
        [this](const QUrl &link) { runGuarded([&] { openLink(link); }); });
    m_dock->installEventFilter(this);
    connect(m_dock, &QDockWidget::visibilityChanged, this, guarded([this] {
        m_stateDue->start();
        showCheckMark();
        if (isShown())
            render();
    }));
}

bool PagePreview::isShown() const
{
    return m_dock && m_dock->isVisibleTo(m_frame);
}

void PagePreview::setShown(bool shown)
{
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
    applyPendingWidth();
    showCheckMark();
}

void PagePreview::showCheckMark()
{
    m_frame->previewAction->setChecked(isShown());
}

void PagePreview::follow()
{
    PageWindow *page = m_frame->activePage();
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

bool PagePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        applyPendingWidth();
    } else if (watched == m_dock && event->type() == QEvent::Resize) {
        m_stateDue->start();
    } else if (event->type() == QEvent::KeyPress && m_page && watched == m_page->editor()) {
        ++m_keys;
        // Typing goes on: the pause starts again.
        if (m_pause->isActive())
            m_pause->start();
    } else if (event->type() == QEvent::KeyPress && m_page && watched == m_view
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_page->editor()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PagePreview::schedule()
{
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
        if (m_keys != m_keysAtPauseEnd)
            m_pause->start();
        else
            render();
    }),
        Qt::QueuedConnection);
}

QColor PagePreview::pageColour(const QString &value)
{
    const QString name = value.trimmed();
    // Browsers read six or three hex digits without their '#' as well.
    if ((name.size() == 6 || name.size() == 3) && isHexDigits(name))
        return QColor::fromString(QLatin1Char('#') + name);
    return QColor::fromString(name);
}

void PagePreview::render()
{
    m_pause->stop();
    ++m_renders;
    makeDock();
    if (!m_page || m_page->isClosing()) {
        m_view->clear();
        return;
    }
    const QString page = m_page->editor()->text();
    m_folder = m_page->folderAddress();

    // Qt's rich text knows no colours of the body but its background: the text and link colours are
    // set here, and the background is the first body tag's, as a browser takes it.
    const auto bodyColour = [&page](const char16_t *attribute, const QColor &otherwise) {
        const std::optional<QString> value = PageTags::bodyAttribute(page, attribute);
        const QColor colour = value ? pageColour(*value) : QColor();
        return colour.isValid() ? colour : otherwise;
    };
    const QColor background = bodyColour(u"bgcolor", PageBackground);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Text, bodyColour(u"text", PageText));
    palette.setColor(QPalette::Base, background);
    m_view->setPalette(palette);

    // A new document, filled before anything lays it out: HTML imported into a document that is laid
    // out as it fills is laid out piece by piece, which takes a large table several times as long.
    auto *document = new QTextDocument(m_view);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(m_view->font());
    // A browser's margin around the page.
    document->setDocumentMargin(8);
    document->setDefaultStyleSheet(linkStyle(bodyColour(u"link", PageLink)));
    document->setBaseUrl(m_folder);
    document->setHtml(page);
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    if (root.background().style() != Qt::TexturePattern) {
        root.setBackground(background);
        document->rootFrame()->setFrameFormat(root);
    }
    m_view->setDocument(document);
    followCaret();
}

void PagePreview::followCaret()
{
    if (!m_page || !isShown())
        return;
    const int lines = m_page->editor()->document()->blockCount();
    const int line = m_page->editor()->textCursor().blockNumber();
    QScrollBar *bar = m_view->verticalScrollBar();
    bar->setValue(lines > 1 ? int(qint64(bar->maximum()) * line / (lines - 1)) : 0);
}

void PagePreview::openLink(const QUrl &link)
{
    // A link to a place in the page itself goes there in the preview.
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
        m_view->scrollToAnchor(link.fragment());
        return;
    }
    WebBrowser::current().open(m_folder.resolved(link));
}

void PagePreview::saveState() const
{
    QSettings settings;
    settings.setValue(ShownKey, isShown());
    if (m_widthKnown)
        settings.setValue(WidthKey, m_pendingWidth > 0 || !m_dock ? m_pendingWidth : m_dock->width());
}

void PagePreview::restoreState()
{
    const QSettings settings;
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
    if (m_dock->width() == m_pendingWidth) {
        m_pendingWidth = 0;
        m_frame->removeEventFilter(this);
    }
}
