#include "support/recoverychildren.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QRandomGenerator>

// A frame killed at random moments, many times over: while it types, just as a copy is written,
// and while it recovers. Every text it gives back is one its page really held, never a mix of two;
// none is older than one already given back (a crash during recovery loses nothing); and once the
// pages are saved or discarded, no copy is left.
class TestRecoverySoak : public QObject
{
    Q_OBJECT

private slots:
    void randomKills()
    {
        const int kills = qEnvironmentVariableIsSet("CORVANE_RECOVERY_KILLS")
            ? qEnvironmentVariableIntValue("CORVANE_RECOVERY_KILLS")
            : 200;
        const quint32 seed = qEnvironmentVariableIsSet("CORVANE_RECOVERY_SEED")
            ? quint32(qEnvironmentVariableIntValue("CORVANE_RECOVERY_SEED"))
            : quint32(QDateTime::currentMSecsSinceEpoch());
        qInfo() << "CORVANE_RECOVERY_SEED" << seed << "kills" << kills;
        QRandomGenerator random(seed);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<p>saved</p>");
        RecoveryChild child(home.path());

        // What each page (by name, empty for the untitled one) may come back as: its text when it was
        // last given back or opened, followed by any prefix of what was typed since.
        struct Held
        {
            QString base;
            QString typed;
            qsizetype given = -1; // the length of the text last given back; -1 when none was
        };
        QMap<QString, Held> held;
        const QString alphabet = QStringLiteral("abc xyz<>/=\"é");
        int recoveryKills = 0, typingKills = 0, writeKills = 0;
        QMap<QString, int> index;

        for (int round = 0; round <= kills; ++round) {
            child.start();
            const quint32 moment = random.bounded(6u);
            if (round < kills && moment < 2) {
                // At once, or once the first page is back: while the copies are taken over and
                // written again.
                QByteArray line;
                if (moment == 1)
                    child.nextLine(line);
                child.kill();
                ++recoveryKills;
                continue;
            }
            QList<RecoveryChild::Page> pages;
            QVERIFY2(child.waitReady(pages), qPrintable(QStringLiteral("round %1").arg(round)));
            QStringList names;
            for (const RecoveryChild::Page &page : pages) {
                QVERIFY2(!names.contains(page.path), "a page came back twice");
                names << page.path;
                QVERIFY2(held.contains(page.path), qPrintable(page.text));
                Held &h = held[page.path];
                const QString added = page.text.mid(h.base.size());
                QVERIFY2(page.text.startsWith(h.base) && h.typed.left(added.size()) == added,
                    qPrintable(QStringLiteral(
                        "round %1: %2 came back as text it never held: %3 (it held %4 and then %5)")
                                   .arg(round)
                                   .arg(page.path, QString::fromLatin1(page.text.toUtf8().toHex()),
                                       QString::fromLatin1(h.base.toUtf8().toHex()), h.typed)));
                QVERIFY2(page.text.size() >= h.given,
                    qPrintable(QStringLiteral("round %1: %2 lost what it gave back before")
                                   .arg(round)
                                   .arg(page.path)));
                h = Held { page.text, QString(), page.text.size() };
            }
            for (const QString &name : held.keys()) {
                QVERIFY2(names.contains(name) || held[name].given < 0,
                    qPrintable(QStringLiteral("round %1: %2 was lost").arg(round).arg(name)));
            }
            // The pages that did not come back (never written yet) are made again.
            index.clear();
            for (const RecoveryChild::Page &page : pages)
                index[page.path] = page.index;
            for (const QString &name : { path, QString() }) {
                if (index.contains(name))
                    continue;
                RecoveryChild::Page made;
                QVERIFY(child.command(
                    name.isEmpty() ? QByteArray("new") : "open " + RecoveryChild::hex(name), &made));
                index[name] = made.index;
                held[name] = Held { made.text, QString(), held.value(name).given };
            }
            if (round == kills)
                break;

            // Bursts of typing into either page; then the kill, at one of three kinds of moment.
            const int bursts = 1 + int(random.bounded(6u));
            for (int b = 0; b < bursts; ++b) {
                const QString name = random.bounded(2u) ? path : QString();
                QString text;
                for (int i = 0, n = 1 + int(random.bounded(30u)); i < n; ++i)
                    text += alphabet[int(random.bounded(quint32(alphabet.size())))];
                held[name].typed += text;
                const QByteArray command
                    = "type " + QByteArray::number(index[name]) + ' ' + RecoveryChild::hex(text);
                if (b + 1 < bursts)
                    QVERIFY(child.command(command));
                else
                    child.send(command);
            }
            const quint32 kind = random.bounded(4u);
            if (kind == 0) {
                // Mid-typing: the last burst may be half typed.
                ++typingKills;
            } else if (kind == 3) {
                // While a copy is being written: its new bytes under their temporary name, or (were
                // it written in place) the copy half written; else once it is written.
                const auto typedIsCopied = [&] {
                    for (const Recovery::Copy &c : child.copies()) {
                        if (c.encoding.decode(c.bytes).size() > held[c.path].base.size())
                            return true;
                    }
                    return false;
                };
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        const QStringList temporary
                            = QDir(child.copyFolder())
                                  .entryList({ QStringLiteral(".corvane-*") }, QDir::Files | QDir::Hidden);
                        return !temporary.isEmpty() || child.unreadableCopies() > 0 || typedIsCopied();
                    },
                    5000));
                ++writeKills;
            } else {
                // Just as a copy holding some of the typing is on the disk; the other page's copy may
                // be being written.
                const int before = child.copyFiles();
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        for (const Recovery::Copy &c : child.copies()) {
                            const Held &h = held[c.path];
                            if (c.encoding.decode(c.bytes).size()
                                > h.base.size() + (kind == 1 ? 0 : h.typed.size() / 2))
                                return true;
                        }
                        return child.copyFiles() > before;
                    },
                    5000));
                ++writeKills;
            }
            child.kill();
            // Whenever it died, every copy is whole: one the page held, never part of one.
            QCOMPARE(child.unreadableCopies(), 0);
        }

        // Saved and discarded, the pages leave no copy behind.
        QVERIFY(child.command("save " + QByteArray::number(index[path])));
        QVERIFY(child.command("discard"));
        QTRY_COMPARE(child.copyFiles(), 0);
        QVERIFY(child.command("quit"));
        QVERIFY(child.waitFinished());
        QCOMPARE(child.copyFiles(), 0);
        QVERIFY(QDir(child.copyFolder()).entryList({ QStringLiteral("*.lock") }, QDir::Files).isEmpty());
        qInfo().nospace() << "kills: " << recoveryKills << " while recovering, " << typingKills
                          << " while typing, " << writeKills << " as copies were written";
    }
};

CORVANE_TEST_MAIN(TestRecoverySoak)
#include "tst_recoverysoak.moc"
