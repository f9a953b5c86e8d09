#include "app/pagerecovery.h"

#include "app/mainframe.h"
#include "app/recoverybox.h"
#include "document/pagewindow.h"
#include "document/recoverywatch.h"
#include "pageformat/error.h"
#include "pageformat/filenames.h"
#include "pageformat/linebreaks.h"
#include "pageformat/pagerules.h"
#include "pageformat/recoverycopies.h"
#include "platform/application.h"

#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace {

const QLatin1String RecoveryKey("Options/RecoveryCopies");

// The first line where the copy differs from the file on disk (for a page without a name, or a
// file that cannot be read, its first line), as "line N: text".
QString firstChangedLine(const Recovery::Copy &copy)
{
    const QStringList lines = LineBreaks::split(copy.encoding.decode(LineBreaks::normalize(copy.bytes)));
    QStringList onDisk;
    if (!copy.path.isEmpty()) {
        try {
            onDisk = LineBreaks::split(PageFile::load(copy.path, PageRules::limits()).text);
        } catch (const Error &) {
            // No file to compare with: every line is new.
        }
    }
    qsizetype line = 0;
    while (line < lines.size() && line < onDisk.size() && lines[line] == onDisk[line])
        ++line;
    if (line >= lines.size())
        return lines.size() == onDisk.size() ? QStringLiteral("no line changed")
                                             : QStringLiteral("line %1: (removed)").arg(line + 1);
    QString text = lines[line].simplified();
    if (text.size() > 80)
        text = text.left(79) + QChar(0x2026);
    return QStringLiteral("line %1: %2").arg(line + 1).arg(text);
}

} // namespace

PageRecovery::PageRecovery(MainFrame *frame, const QString &folder)
    : QObject(frame)
    , m_frame(frame)
    , m_store(std::make_unique<Recovery::Store>(folder))
    , m_writer(std::make_unique<Recovery::Writer>(*m_store))
{
    // Every new or opened page becomes the active one.
    connect(frame, &MainFrame::activePageChanged, this, [this](PageWindow *page) {
        if (page && m_on)
            watch(page);
    });
    // Only read: writing back what was just read would rewrite the settings file before the first
    // frame.
    follow(QSettings().value(RecoveryKey, true).toBool());
}

PageRecovery::~PageRecovery()
{
    // The watches go before their writer; each asks its copy removed, which the writer does before
    // it ends.
    for (RecoveryWatch *watch : m_frame->findChildren<RecoveryWatch *>())
        delete watch;
    m_writer.reset();
}

void PageRecovery::setOn(bool on)
{
    QSettings().setValue(RecoveryKey, on);
    follow(on);
}

void PageRecovery::follow(bool on)
{
    m_frame->recoveryCopiesAction->setChecked(on);
    m_on = on;
    if (on) {
        for (PageWindow *page : m_frame->pages())
            watch(page);
        return;
    }
    for (RecoveryWatch *watch : m_frame->findChildren<RecoveryWatch *>())
        delete watch;
    m_writer->flush();
    m_store->removeAll();
}

RecoveryWatch *PageRecovery::watch(PageWindow *page)
{
    if (auto *watch = page->findChild<RecoveryWatch *>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new RecoveryWatch(page, *m_writer, ++m_next);
}

void PageRecovery::offerLeftCopies()
{
    const QList<Recovery::Found> found = m_store->claimOrphans();
    if (found.isEmpty()) {
        m_store->finishClaims();
        return;
    }
    RecoveryRequest box;
    box.parent = m_frame;
    for (const Recovery::Found &f : found) {
        const QString &path = f.copy.path;
        box.entries << RecoveryRequest::Entry {
            path.isEmpty() ? QStringLiteral("untitled") : ExtractFileName(path),
            path.isEmpty() ? QString() : QFileInfo(path).absolutePath(),
            QLocale().toString(f.copy.changed.toLocalTime(), QLocale::ShortFormat), firstChangedLine(f.copy)
        };
        box.checked << true;
    }
    box.exec();
    QStringList done;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (box.answer == RecoveryRequest::Keep || i >= box.checked.size() || !box.checked[i])
            continue;
        if (box.answer == RecoveryRequest::Recover) {
            const Recovery::Copy &copy = found[i].copy;
            runGuarded([&] {
                auto *page = new PageWindow(m_frame);
                page->restoreRecovered(copy.path, copy.bytes, copy.encoding, copy.caret, copy.version);
                RecoveryWatch *watch = m_on ? this->watch(page) : nullptr;
                // Taken over as the page's own copy; where it cannot be, it goes once the page's
                // own is written.
                if (!watch || !m_store->adopt(found[i].file, watch->number()))
                    done << found[i].file;
                if (watch)
                    watch->writeNow();
            });
        } else {
            done << found[i].file;
        }
    }
    // A copy not taken over goes only once the page's own is on the disk: a crash in between leaves
    // both, never neither.
    m_writer->flush();
    m_store->finishClaims(done);
}
