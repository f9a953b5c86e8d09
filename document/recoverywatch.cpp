#include "document/recoverywatch.h"

#include "document/pagewindow.h"
#include "pageformat/recoverycopies.h"

#include <QTextDocument>
#include <QTimer>

#include <algorithm>

RecoveryWatch::RecoveryWatch(PageWindow *page, Recovery::Writer &writer, int number)
    : QObject(page)
    , m_page(page)
    , m_writer(writer)
    , m_number(number)
    , m_due(new QTimer(this))
{
    m_due->setSingleShot(true);
    connect(m_due, &QTimer::timeout, this, &RecoveryWatch::writeNow);
    QTextDocument *doc = page->editor()->document();
    connect(doc, &QTextDocument::contentsChange, this, &RecoveryWatch::changed);
    connect(doc, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (modified)
            return changed();
        // Saved, or undone back to what the file holds: nothing to recover.
        m_due->stop();
        m_unwritten.invalidate();
        if (std::exchange(m_hasCopy, false))
            m_writer.remove(m_number);
    });
    if (page->editor()->Modified())
        changed();
}

RecoveryWatch::~RecoveryWatch()
{
    // The page is gone (closed with No, or saved) or the copies were turned off: either way its copy
    // goes. A frame that dies runs no destructor, which is what leaves the copy behind.
    if (m_hasCopy)
        m_writer.remove(m_number);
}

void RecoveryWatch::changed()
{
    if (!m_page->editor()->Modified())
        return;
    if (!m_unwritten.isValid())
        m_unwritten.start();
    // Restarted by each change, but never past MaxDelay from the first one not yet written.
    const qint64 left = MaxDelay - m_unwritten.elapsed();
    m_due->start(int(std::clamp<qint64>(left, 0, Pause)));
}

void RecoveryWatch::writeNow()
{
    m_due->stop();
    m_unwritten.invalidate();
    PageMemo *memo = m_page->editor();
    if (!memo->Modified())
        return;
    Recovery::Copy copy;
    copy.path = m_page->pathName();
    copy.encoding = memo->encoding();
    copy.lineBreak = memo->lineBreak();
    copy.caret = memo->SelStart();
    copy.changed = QDateTime::currentDateTimeUtc();
    copy.version = m_page->diskVersion();
    // Only the document's raw text is taken here: an implicitly shared copy of its characters,
    // made in one pass. Line breaks and the encoding are applied on the writer's thread.
    m_writer.write(m_number, std::move(copy), memo->document()->toRawText());
    m_hasCopy = true;
}
