// The copies of pages that View in browser hands to the web browser: where they cannot be written,
// and which of them are old enough to go. A suite of the document layer alone.
#include "document/browsercopies.h"
#include "pageformat/error.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QTemporaryDir>

class TestBrowserCopies : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_folder.isValid()); }

    // A folder that cannot be made refuses the copy (as for root: a file stands where it would be).
    void copyRefusedWhereNoFolderCanBe()
    {
        const QString blocker = m_folder.filePath(QStringLiteral("blocker"));
        writeFile(blocker, "a file, no folder");
        const QString folder = blocker + QStringLiteral("/copies");
        try {
            BrowserCopies::write(folder, QStringLiteral("page.htm"), "<p>");
            QFAIL("the copy was written");
        } catch (const Error &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create file ")), qPrintable(e.message()));
        }
    }

    // Copies last written more than a day ago go; younger ones, and other files, stay.
    void oldCopiesAreRemoved()
    {
        QTemporaryDir folder;
        const QDateTime now = QDateTime::currentDateTime();
        const QString old = BrowserCopies::write(folder.path(), QStringLiteral("a.htm"), "<p>old");
        const QString young = BrowserCopies::write(folder.path(), QStringLiteral("b.htm"), "<p>young");
        const QString other = folder.filePath(QStringLiteral("notes.txt"));
        writeFile(other, "not a copy");
        setWritten(old, now.addSecs(-25 * 3600));
        setWritten(young, now.addSecs(-23 * 3600));
        setWritten(other, now.addDays(-30));
        BrowserCopies::removeWrittenBefore(folder.path(), now.addDays(-1));
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(young));
        QVERIFY(QFile::exists(other));
    }

private:
    QTemporaryDir m_folder;
};

CORVANE_TEST_MAIN(TestBrowserCopies)
#include "tst_browsercopies.moc"
