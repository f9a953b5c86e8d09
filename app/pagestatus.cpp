#include "app/pagestatus.h"

#include "document/tsub.h"
#include "platform/mdi.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTextBlock>

PageStatus::PageStatus(MdiForm *frame)
    : QObject(frame)
    , m_frame(frame)
{
    frame->statusBar()->setSizeGripEnabled(false);
    connect(frame->clientArea(), &QMdiArea::subWindowActivated, this, &PageStatus::schedule);
}

void PageStatus::makeLabels()
{
    if (m_position)
        return;
    QStatusBar *bar = m_frame->statusBar();
    // Made in the bar, so that each is measured in the font it is drawn in: the frame's, whose height
    // the empty bar already has.
    m_position = new QLabel(bar);
    m_encoding = new QLabel(bar);
    m_bytes = new QLabel(bar);
    // Each as large as its longest text, empty or not: a label of fixed size changes nothing in the
    // frame's layout, which would otherwise be laid out again on every key.
    const QString widest[] = { positionText(99999, 99999), QStringLiteral("Windows-1252"),
        QStringLiteral("%1 / %1 bytes").arg(PageMemo::capacity()) };
    int i = 0;
    for (QLabel *label : { m_position, m_encoding, m_bytes }) {
        QFont font = label->font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        label->setFont(font);
        const QFontMetrics metrics = label->fontMetrics();
        label->setFixedSize(
            metrics.horizontalAdvance(widest[i++]) + metrics.averageCharWidth(), metrics.height());
        // Opaque, so that a new text paints the label alone, not the status bar and the frame's
        // background beneath it as well.
        label->setAutoFillBackground(true);
        bar->addPermanentWidget(label);
    }
}

QLabel *PageStatus::position()
{
    makeLabels();
    return m_position;
}

QLabel *PageStatus::encoding()
{
    makeLabels();
    return m_encoding;
}

QLabel *PageStatus::bytes()
{
    makeLabels();
    return m_bytes;
}

QString PageStatus::positionText(int line, int column)
{
    return QStringLiteral("Line %1, Col %2").arg(line).arg(column);
}

void PageStatus::follow()
{
    auto *page = qobject_cast<TSub *>(m_frame->activeChild());
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page->Memo1, nullptr, this, nullptr);
    m_page = page;
    if (page) {
        connect(page->Memo1, &QPlainTextEdit::cursorPositionChanged, this, &PageStatus::schedule);
        connect(page->Memo1, &QPlainTextEdit::textChanged, this, &PageStatus::schedule);
        connect(page->Memo1, &PageMemo::encodingChanged, this, &PageStatus::schedule);
        // The last page closing leaves nothing to show.
        connect(page->Memo1, &QObject::destroyed, this, &PageStatus::schedule);
    }
}

void PageStatus::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // A posted call comes before the repaint the change asked for, which Qt posts at a lower
    // priority: the status bar is painted in the same frame as the page.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            follow();
            show();
        },
        Qt::QueuedConnection);
}

void PageStatus::show()
{
    if (!m_page || m_page->isClosing()) {
        if (m_position) {
            for (QLabel *label : { m_position, m_encoding, m_bytes })
                label->clear();
        }
        return;
    }
    makeLabels();
    const PageMemo *memo = m_page->Memo1;
    const QTextCursor caret = memo->textCursor();
    const QString line = caret.block().text();
    // Characters, not UTF-16 units: a character outside the BMP is one column.
    int column = 1;
    for (int i = 0; i < caret.positionInBlock() && i < line.size(); ++i) {
        if (!line.at(i).isLowSurrogate())
            ++column;
    }
    m_position->setText(positionText(caret.blockNumber() + 1, column));
    m_encoding->setText(memo->encoding().name());
    m_bytes->setText(QStringLiteral("%1 / %2 bytes").arg(memo->fileLength()).arg(PageMemo::capacity()));
}
