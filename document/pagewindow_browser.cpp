/*
 * Shows a page in the web browser from its own file while that still matches the window, and
 * otherwise from a newly written copy.
 */
#include "document/pagewindow.h"

#include "document/browsercopies.h"
#include "markup/pagetags.h"
#include "platform/webbrowser.h"

#include <QDir>
#include <QFileInfo>

// Options, View in browser.

QUrl PageWindow::folderAddress() const
{
    QString folder = m_path.isEmpty() ? QDir::currentPath() : QFileInfo(m_path).absolutePath();
    // Without the final slash, a.gif on a page in /home/x would be sought as /home/a.gif.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QUrl::fromLocalFile(folder);
}

bool PageWindow::fileHoldsPage() const
{
    if (m_path.isEmpty() || editor()->Modified() || m_onDisk.path != m_path || !QFileInfo(m_path).isFile())
        return false;
    // Asked on a copy: the window's own record of the file changes only when it reads or writes it.
    PageFile::FileVersion version = m_onDisk.version;
    // A window bound to a name before its file was there has existed false, and so gets a copy.
    return version.existed && !PageFile::changedSince(m_path, version);
}

void PageWindow::viewInBrowser()
{
    if (fileHoldsPage()) {
        WebBrowser::current().open(QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()));
        return;
    }
    const QString base = QString::fromLatin1(folderAddress().toEncoded());
    // The copy lies in another folder, so relative addresses need the base.
    const QByteArray bytes = editor()->encoding().encode(PageTags::withBase(editor()->text(), base));
    const QString copy = BrowserCopies::write(BrowserCopies::folder(), m_path, bytes);
    WebBrowser::current().open(QUrl::fromLocalFile(copy));
}
