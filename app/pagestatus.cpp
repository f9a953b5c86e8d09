#include "app/pagestatus.h"

#include "app/statusfields.h"
#include "document/pagewindow.h"
#include "platform/mdi.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTextBlock>

PageStatus::PageStatus(MdiFrame *frame)
    : QObject(frame)
    , m_frame(frame)
{
    frame->statusBar()->setSizeGripEnabled(false);
    m_pending.setSingleShot(true);
    m_pending.setInterval(Delay);
    connect(&m_pending, &QTimer::timeout, this, &PageStatus::showPending);
    connect(frame->clientArea(), &QMdiArea::subWindowActivated, this, &PageStatus::schedule);
}

void PageStatus::makeFields()
{
    if (m_fields)
        return;
    QStatusBar *bar = m_frame->statusBar();
    // Made in the bar, so that they are measured in the font they are drawn in: the frame's, whose
    // height the empty bar already has.
    // Without 32 KB pages the bytes are shown alone, "16777216 bytes" at most: narrower.
    m_fields = new StatusFields(
        { positionText(99999, 99999), QStringLiteral("Windows-1252"), QStringLiteral("CR LF"),
            QStringLiteral("%1 / %1 bytes").arg(PageFile::TextLimit) },
        bar);
    bar->addPermanentWidget(m_fields);
}

StatusFields *PageStatus::fields()
{
    makeFields();
    return m_fields;
}

QString PageStatus::shown(Field field) const
{
    return m_fields ? m_fields->text(field) : QString();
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
    auto *page = qobject_cast<PageWindow *>(m_frame->activeChild());
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page->editor, nullptr, this, nullptr);
    m_page = page;
    if (page) {
        connect(page->editor, &QPlainTextEdit::cursorPositionChanged, this, &PageStatus::schedule);
        connect(page->editor, &QPlainTextEdit::textChanged, this, &PageStatus::schedule);
        connect(page->editor, &PageMemo::encodingChanged, this, &PageStatus::schedule);
        connect(page->editor, &PageMemo::lineBreakChanged, this, &PageStatus::schedule);
        // The last page closing leaves nothing to show.
        connect(page->editor, &QObject::destroyed, this, &PageStatus::schedule);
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
        if (m_fields) {
            for (Field field : { Position, EncodingName, LineBreakName, Bytes })
                m_fields->setText(field, QString());
        }
        return;
    }
    makeFields();
    const PageMemo *memo = m_page->editor;
    const QTextCursor caret = memo->textCursor();
    const QString line = caret.block().text();
    // Characters, not UTF-16 units: a character outside the BMP is one column.
    const int inLine = qMin(caret.positionInBlock(), int(line.size()));
    int column = 1;
    for (int i = 0; i < inLine; ++i) {
        if (!line.at(i).isLowSurrogate())
            ++column;
    }
    m_fields->setText(Position, positionText(caret.blockNumber() + 1, column));
    m_fields->setText(EncodingName, memo->encoding().name());
    m_fields->setText(LineBreakName, memo->lineBreak().name());
    const QString bytes = QString::number(memo->fileLength());
    m_fields->setText(Bytes,
        PageMemo::limits().arePageSized()
            ? bytes + QLatin1String(" / ") + QString::number(PageMemo::capacity()) + QLatin1String(" bytes")
            : bytes + QLatin1String(" bytes"));
}
