/*
 * Compares open pages with their files each time the main frame is activated, and asks before
 * reloading. The event filter queues a pass over the pages, and the pass hands each page to the
 * check together with what was already said about it. That memory carries from one activation to
 * the next, so a removal or a declined change does not bring up the same box again.
 */
#include "app/reloadonchange.h"

#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "pageformat/error.h"
#include "pageformat/filenames.h"
#include "pageformat/pagerules.h"
#include "platform/application.h"

#include <QEvent>

#include <sys/stat.h>

ReloadOnChange::ReloadOnChange(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
{
    frame->installEventFilter(this);
}

bool ReloadOnChange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::WindowActivate) {
        // After the activation is through, so that a box it brings up finds the frame active.
        QMetaObject::invokeMethod(
            this, [this] { runGuarded([this] { checkPages(); }); }, Qt::QueuedConnection);
    }
    // The activation is only observed: it goes on to the frame like other events.
    return QObject::eventFilter(watched, event);
}

void ReloadOnChange::checkPages()
{
    // A box asked here takes the activation away and gives it back.
    if (m_checking)
        return;
    m_checking = true;
    QHash<const PageWindow *, Seen> seen;
    const QList<PageWindow *> pages = m_frame->pages();
    for (PageWindow *page : pages) {
        // A page not seen before starts with nothing declined and no removal said. The check works
        // on this copy, which is stored even for a page that is skipped, so its earlier answers
        // are kept.
        Seen state = m_seen.value(page);
        if (!page->isClosing() && !page->pathName().isEmpty())
            runGuarded([&] { check(page, state); });
        seen.insert(page, state);
    }
    // Closed pages are forgotten.
    m_seen = seen;
    m_checking = false;
}

void ReloadOnChange::check(PageWindow *page, Seen &seen)
{
    const QString path = page->pathName();
    PageFile::FileVersion version = page->diskVersion();
    if (!version.known)
        return;
    const QString name = ExtractFileName(path);
    struct stat st = {};
    if (::stat(nativeFileName(path).constData(), &st) != 0) {
        if (version.existed && !seen.removalSaid) {
            seen.removalSaid = true;
            MessageDlg(QStringLiteral("The file %1 was removed by another program. The page keeps its text; "
                                      "Save writes it again.")
                           .arg(name),
                MsgDlgType::Information, { MsgDlgBtn::OK }, m_frame);
        }
        return;
    }
    // The file is there again, so a later removal is news and will be said.
    seen.removalSaid = false;
    if (!PageFile::changedSince(path, version))
        return;
    // Example: the page was read at version A, the file became B and the user said No. The test
    // against A still finds a change, but the one against B does not, so no question comes until
    // the file becomes C.
    if (seen.declined.known) {
        PageFile::FileVersion declined = seen.declined;
        if (!PageFile::changedSince(path, declined))
            return;
    }
    QString question = QStringLiteral("The file %1 was changed by another program. Reload it?").arg(name);
    if (page->editor()->Modified())
        question += QStringLiteral(" Your changes to the page will be lost.");
    const MsgDlgBtn answer = MessageDlg(
        question, MsgDlgType::Confirmation, { MsgDlgBtn::Yes, MsgDlgBtn::No }, m_frame, MsgDlgBtn::No);
    if (answer == MsgDlgBtn::Yes) {
        seen.declined = {};
        page->reload();
        return;
    }
    try {
        // Only the version is kept from this load; the page's text stays as the user has it.
        seen.declined = PageFile::load(path, PageRules::limits()).version;
    } catch (const Error &) {
        // A file that cannot be read as a page is asked about again next time.
    }
}
