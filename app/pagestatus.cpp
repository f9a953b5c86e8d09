#include "app/pagestatus.h"

#include "app/mainframe.h"
#include "document/pagewindow.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTextBlock>

PageStatus::PageStatus(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
{
    frame->statusBar()->setSizeGripEnabled(false);
    m_pending.setSingleShot(true);
    m_pending.setInterval(Delay);
    connect(&m_pending, &QTimer::timeout, this, &PageStatus::showPending);
    connect(frame, &MainFrame::activePageChanged, this, &PageStatus::schedule);
}

void PageStatus::makeLabels()
{
    if (m_labels[0])
        return;
    QStatusBar *bar = m_frame->statusBar();
    // Made in the bar, so that each is measured in the font it is drawn in: the frame's, whose height
    // the empty bar already has.
    // Without 32 KB pages the bytes are shown alone, "16777216 bytes" at most: narrower.
    const QString widest[] = { positionText(99999, 99999), QStringLiteral("Windows-1252"),
        QStringLiteral("CR LF"), QStringLiteral("%1 / %1 bytes").arg(PageFile::TextLimit) };
    for (int field = 0; field < int(m_labels.size()); ++field) {
        auto *label = new QLabel(bar);
        const QFontMetrics metrics = label->fontMetrics();
        // As wide as its longest text: a new text neither moves the fields nor lays the frame out again.
        label->setFixedSize(
            metrics.horizontalAdvance(widest[field]) + metrics.averageCharWidth(), metrics.height());
        bar->addPermanentWidget(label);
        m_labels[field] = label;
    }
}

QString PageStatus::shown(Field field) const
{
    return m_labels[field] ? m_labels[field]->text() : QString();
}

QString PageStatus::position() const
{
    return shown(Position);
}

QString PageStatus::encoding() const
{
    return shown(EncodingName);
}

QString PageStatus::lineBreak() const
{
    return shown(LineBreakName);
}

QString PageStatus::bytes() const
{
    return shown(Bytes);
}

QString PageStatus::positionText(int line, int column)
{
    // Put together rather than formatted: it is made on every key.
    return QLatin1String("Line ") + QString::number(line) + QLatin1String(", Col ") + QString::number(column);
}

void PageStatus::follow()
{
    PageWindow *page = m_frame->activePage();
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page->editor(), nullptr, this, nullptr);
    m_page = page;
    if (page) {
        connect(page->editor(), &QPlainTextEdit::cursorPositionChanged, this, &PageStatus::schedule);
        connect(page->editor(), &QPlainTextEdit::textChanged, this, &PageStatus::schedule);
        connect(page->editor(), &PageMemo::encodingChanged, this, &PageStatus::schedule);
        connect(page->editor(), &PageMemo::lineBreakChanged, this, &PageStatus::schedule);
        // The last page closing leaves nothing to show.
        connect(page->editor(), &QObject::destroyed, this, &PageStatus::schedule);
    }
}

void PageStatus::schedule()
{
    // Not started again by later changes: a burst of typing is shown as it goes, every Delay
    // milliseconds.
    if (!m_pending.isActive())
        m_pending.start();
}

void PageStatus::showPending()
{
    m_pending.stop();
    follow();
    show();
}

void PageStatus::show()
{
    if (!m_page || m_page->isClosing()) {
        if (m_labels[0]) {
            for (QLabel *label : m_labels)
                label->clear();
        }
        return;
    }
    makeLabels();
    const PageMemo *memo = m_page->editor();
    const QTextCursor caret = memo->textCursor();
    const QString line = caret.block().text();
    // Characters, not UTF-16 units: a character outside the BMP is one column.
    const int inLine = qMin(caret.positionInBlock(), int(line.size()));
    int column = 1;
    for (int i = 0; i < inLine; ++i) {
        if (!line.at(i).isLowSurrogate())
            ++column;
    }
    m_labels[Position]->setText(positionText(caret.blockNumber() + 1, column));
    m_labels[EncodingName]->setText(memo->encoding().name());
    m_labels[LineBreakName]->setText(memo->lineBreak().name());
    const QString bytes = QString::number(memo->fileLength());
    m_labels[Bytes]->setText(PageMemo::limits().arePageSized()
            ? bytes + QLatin1String(" / ") + QString::number(PageMemo::capacity()) + QLatin1String(" bytes")
            : bytes + QLatin1String(" bytes"));
}
