// The benchmark's cases: each command of a page window, from the command to the frame it paints,
// against the bare Qt primitive that does the same in a bare editor of the same size, font and
// scroll bars, or against Corvane without what the case weighs (the tag colours).
//
// Adding a case: write a function that takes the workbench and a page and returns both sides'
// probes (timed() for a command: what prepares it, the command, what undoes it; no baseline for a
// case held to a figure alone), then add a line to the table at the foot of this file with its
// name, its pages and what it is held to. The function opens what it needs through the workbench;
// the windows it leaves open are closed after it.
#include "cases.h"

#include "app/mainframe.h"
#include "app/pagepreview.h"
#include "app/pagerecovery.h"
#include "app/pagestatus.h"
#include "app/tagcheckpanel.h"
#include "document/pagewindow.h"
#include "document/recoverywatch.h"
#include "markup/tagcheck.h"
#include "pageformat/pagefile.h"
#include "pageformat/recoverycopies.h"
#include "platform/pagespelling.h"
#include "platform/spellchecker.h"
#include "platform/tagcolours.h"
#include "platform/tagcompleter.h"
#include "platform/typingaids.h"
#include "preview/previewengine.h"
#include "preview/processtree.h"
#include "wizard/pagegenerator.h"
#include "wizard/pagewizard.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// The frame's commands, aimed at page (the active one in every case).
MainFrame *commandsFor(PageWindow *page)
{
    return qobject_cast<MainFrame *>(page->frame());
}

// ---- Helpers shared by the cases.

// The caret at the start or the end of the page, in sight.
void caretTo(QPlainTextEdit *editor, bool end)
{
    editor->moveCursor(end ? QTextCursor::End : QTextCursor::Start);
    editor->ensureCursorVisible();
}

// The same selection on both sides: length page characters (a line break counting two) from the
// middle of the page on, or the caret at the end for none.
void selectMiddle(PageMemo *memo, QPlainTextEdit *bare, int length)
{
    if (length == 0) {
        caretTo(memo, true);
        caretTo(bare, true);
        return;
    }
    memo->setSelection((memo->textLength() - length) / 2, length);
    QTextCursor cursor(bare->document());
    cursor.setPosition(memo->textCursor().anchor());
    cursor.setPosition(memo->textCursor().position(), QTextCursor::KeepAnchor);
    bare->setTextCursor(cursor);
}

// Undoes a command, which must have changed the page: one that was refused measured nothing.
void undoChange(QPlainTextEdit *editor)
{
    if (!editor->document()->isUndoAvailable())
        qFatal("a command changed nothing");
    editor->undo();
}

// A probe that times a call outside any window.
Probe timedCall(std::function<void()> call)
{
    return [call] {
        QElapsedTimer clock;
        clock.start();
        call();
        return double(clock.nsecsElapsed()) / 1e6;
    };
}

// A bare editor's new window with text in it, made by a command, and closed again.
struct BareWindow
{
    std::shared_ptr<QPlainTextEdit *> editor = std::make_shared<QPlainTextEdit *>();

    void open(Workbench &w, const QString &text) const
    {
        *editor = w.newBare();
        (*editor)->setPlainText(text);
    }
    void close() const { closeBare(*editor); }
};

// Closes the page window a command made, the active one.
void closeActivePage(Workbench &w)
{
    if (auto *page = qobject_cast<PageWindow *>(w.frame->activeChild()))
        closeOurs(page);
}

// ---- Start-up and memory, in child processes.

QProcessEnvironment childEnvironment(Workbench &w)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The frame's socket for later starts goes into a folder of the run's own, closed to others as a
    // runtime folder is.
    const QString runtime = w.scratchPath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

// Runs a program until it prints a line: the time from its start to the line, and the number after
// the line's first word. The program ends on its own.
std::pair<double, double> runChild(Workbench &w, const QString &program, const QStringList &arguments = {})
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(w));
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    while (!child.canReadLine() && child.waitForReadyRead(30000)) { }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray line = child.readLine().trimmed();
    if (!child.waitForFinished(30000))
        child.kill();
    // What the child said on its error channel, but for the offscreen platform's note on size hints.
    for (const QByteArray &said : child.readAllStandardError().split('\n')) {
        if (!said.isEmpty() && !said.contains("propagateSizeHints"))
            std::fprintf(stderr, "%s\n", said.constData());
    }
    if (line.isEmpty())
        qFatal("%s printed nothing", qPrintable(program));
    return { ms, line.split(' ').value(1).toDouble() };
}

Measured startup(Workbench &w, PageKind)
{
    return {
        [&w] { return runChild(w, QStringLiteral(STARTUP_CORVANE)).first; },
        [&w] { return runChild(w, QStringLiteral(STARTUP_BARE)).first; },
    };
}

Measured startupMemory(Workbench &w, PageKind)
{
    return {
        [&w] { return runChild(w, QStringLiteral(STARTUP_CORVANE)).second / 1e6; },
        [&w] { return runChild(w, QStringLiteral(STARTUP_BARE)).second / 1e6; },
        QStringLiteral("MB"),
    };
}

// Start-up with the preview shown at start (remembered from the last run), against it hidden.
void rememberPreviewShown(bool shown)
{
    QSettings settings;
    settings.setValue(QStringLiteral("preview/shown"), shown);
    settings.sync();
}

Measured startupPreviewShown(Workbench &w, PageKind)
{
    return {
        [&w] {
            rememberPreviewShown(true);
            const double ms = runChild(w, QStringLiteral(STARTUP_CORVANE)).first;
            rememberPreviewShown(false);
            return ms;
        },
        [&w] { return runChild(w, QStringLiteral(STARTUP_CORVANE)).first; },
        QStringLiteral("ms"),
        QStringLiteral("against the preview hidden"),
    };
}

constexpr int MemoryPages = 20;

Measured twentyPages(Workbench &w, PageKind page)
{
    const QString path = w.writeFile(QStringLiteral("memory.htm"), pageFile(page));
    const auto side = [&w, path](const char *name) {
        return [&w, path, name] {
            const QStringList arguments { QStringLiteral("--memory-child"), QString::fromLatin1(name), path };
            return runChild(w, QCoreApplication::applicationFilePath(), arguments).second / 1e6;
        };
    };
    return { side("ours"), side("bare"), QStringLiteral("MB"),
        QStringLiteral("what %1 pages hold beyond the frame alone").arg(MemoryPages) };
}

// Another start handing over 3000 paths of small files at once, and the windows closed again.
Measured handOver(Workbench &w, PageKind)
{
    QStringList paths;
    for (int i = 0; i < 3000; ++i)
        paths << w.writeFile(QStringLiteral("handed-%1.htm").arg(i), "<p>page</p>");
    return {
        [&w, paths] {
            // The box that says how many were left, answered.
            struct : DialogHandler
            {
                void exec(ModalDialog &) override { }
            } box;
            DialogHandler *previous = DialogHandler::install(&box);
            QElapsedTimer clock;
            clock.start();
            w.frame->receiveFiles(paths);
            DialogHandler::install(previous);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            while (auto *page = qobject_cast<PageWindow *>(w.frame->activeChild()))
                closeOurs(page);
            return ms;
        },
        {},
        QStringLiteral("ms"),
        QStringLiteral("%1 page windows open, a box says how many were left")
            .arg(MainFrame::MostOpenedAtOnce),
    };
}

// ---- Commands.

// A character typed at the start or the end of the page, on both sides.
Measured typing(PageMemo *memo, QPlainTextEdit *bare, bool end)
{
    const auto type = [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_X); };
    return {
        timed(
            memo, [=] { caretTo(memo, end); }, [=] { type(memo); }, [=] { undoChange(memo); }),
        timed(
            bare, [=] { caretTo(bare, end); }, [=] { type(bare); }, [=] { undoChange(bare); }),
    };
}

Measured typingAt(Workbench &w, PageKind page, bool end)
{
    // Room for the one character, so the page is full once it is typed.
    auto [ours, bare] = w.open(page, 1);
    return typing(ours->editor(), bare, end);
}

// The status bar's own frame after a key: its texts worked out and the labels whose text changed
// painted, a moment after the key's frame.
Measured statusAfterAKey(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    closeBare(bare);
    PageMemo *memo = ours->editor();
    PageStatus *status = w.frame->pageStatus;
    const auto showPending = [status] {
        status->showPending();
        settle();
    };
    Probe probe = [memo, showPending] {
        caretTo(memo, true);
        settle();
        showPending();
        QTest::keyClick(memo, Qt::Key_X);
        settle();
        QElapsedTimer clock;
        clock.start();
        showPending();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        undoChange(memo);
        settle();
        showPending();
        return ms;
    };
    return { probe };
}

Measured typingAtTheStart(Workbench &w, PageKind page)
{
    return typingAt(w, page, false);
}

Measured typingAtTheEnd(Workbench &w, PageKind page)
{
    return typingAt(w, page, true);
}

// A word typed at the end of the page a key at a time, each key's frame painted before the next:
// the line each key lays out again is the one the last key did.
Measured typingAWord(Workbench &w, PageKind page)
{
    const QString word = QStringLiteral("Contents");
    auto [ours, bare] = w.open(page, int(word.size()));
    const auto type = [word](QWidget *editor) {
        for (const QChar c : word) {
            QTest::keyClick(editor, c.toLatin1());
            settle();
        }
    };
    const auto untype = [word](QPlainTextEdit *editor) {
        const int typed = editor->document()->characterCount();
        while (editor->document()->characterCount() > typed - word.size())
            undoChange(editor);
    };
    PageMemo *memo = ours->editor();
    QPlainTextEdit *plain = bare;
    return {
        timed(
            memo, [=] { caretTo(memo, true); }, [=] { type(memo); }, [=] { untype(memo); }),
        timed(
            plain, [=] { caretTo(plain, true); }, [=] { type(plain); }, [=] { untype(plain); }),
    };
}

// A markup command's menu item on a selection of selected page characters from the middle of the
// page on, or at the end; the page has room for what it adds. The bare editor puts the same
// fragment in the selection's place with the caret behind it.
Measured markup(Workbench &w, PageKind page, const char *component, int selected)
{
    const Markup::Command &command = Markup::command(QLatin1String(component));
    const bool link = command.family == Markup::Family::Link;
    const int added = int(command.open.size() + command.close.size()) + (link ? selected + 2 : 0);
    auto [ours, bare] = w.open(page, added);
    PageMemo *memo = ours->editor();
    QAction *item = commandsFor(ours)->findChild<QAction *>(QLatin1String(component));
    const auto select = [memo, bare = bare, selected] { selectMiddle(memo, bare, selected); };
    const auto replace = [bare = bare, &command] {
        QTextCursor cursor = bare->textCursor();
        cursor.insertText(command.build(cursor.selectedText()));
        bare->setTextCursor(cursor);
    };
    return {
        timed(
            memo, select, [item] { item->trigger(); }, [memo] { undoChange(memo); }),
        timed(bare, select, replace, [bare = bare] { undoChange(bare); }),
    };
}

Measured wrapping(Workbench &w, PageKind page)
{
    return markup(w, page, "boldAction", 20 * 1024);
}

Measured link(Workbench &w, PageKind page)
{
    return markup(w, page, "linkAction", 10 * 1024);
}

Measured fixedAtTheEnd(Workbench &w, PageKind page)
{
    return markup(w, page, "returnAction", 0);
}

Measured selectAll(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    PageMemo *memo = ours->editor();
    return {
        timed(
            memo, [memo] { caretTo(memo, false); },
            [ours = ours] { commandsFor(ours)->selectAllAction->trigger(); }),
        timed(
            bare, [bare = bare] { caretTo(bare, false); }, [bare = bare] { bare->selectAll(); }),
    };
}

Measured cut(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    PageMemo *memo = ours->editor();
    return {
        timed(
            memo, [memo] { memo->selectAll(); }, [ours = ours] { commandsFor(ours)->cutAction->trigger(); },
            [memo] { undoChange(memo); }),
        timed(
            bare, [bare = bare] { bare->selectAll(); }, [bare = bare] { bare->cut(); },
            [bare = bare] { undoChange(bare); }),
    };
}

Measured paste(Workbench &w, PageKind page)
{
    // Into an empty page: the clipboard holds the whole page.
    auto [ours, bare] = w.open(page);
    PageMemo *memo = ours->editor();
    memo->setPlainText(QString());
    bare->setPlainText(QString());
    const QString text = pageText(page);
    const auto fill = [text] {
        if (QApplication::clipboard()->text() != text)
            QApplication::clipboard()->setText(text);
    };
    return {
        timed(
            memo, fill, [ours = ours] { commandsFor(ours)->pasteAction->trigger(); },
            [memo] { undoChange(memo); }),
        timed(
            bare, fill, [bare = bare] { bare->paste(); }, [bare = bare] { undoChange(bare); }),
    };
}

// Word Wrap turned on or off; the bare editor gets the same wrap mode and scroll bars.
Measured wordWrap(Workbench &w, PageKind page, bool on)
{
    auto [ours, bare] = w.open(page);
    const auto wrapOurs = [ours = ours](bool wrap) {
        if (commandsFor(ours)->wordWrapAction->isChecked() != wrap)
            commandsFor(ours)->wordWrapAction->trigger();
    };
    const auto wrapBare = [bare = bare](bool wrap) {
        bare->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        bare->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    };
    return {
        timed(
            ours->editor(), [=] { wrapOurs(!on); }, [=] { wrapOurs(on); }),
        timed(
            bare, [=] { wrapBare(!on); }, [=] { wrapBare(on); }),
    };
}

Measured wordWrapOn(Workbench &w, PageKind page)
{
    return wordWrap(w, page, true);
}

Measured wordWrapOff(Workbench &w, PageKind page)
{
    return wordWrap(w, page, false);
}

// File, Open of the page into a new page window; the bare editor reads the file into a new window.
Measured openCommand(Workbench &w, PageKind page)
{
    const QString path = w.writeFile(QStringLiteral("open.htm"), pageFile(page));
    const bool utf8 = page == PageKind::Utf8ShortLines;
    const BareWindow opened;
    return {
        timed(
            w.frame, [&w, path] { w.dialogs.file = path; }, [&w] { w.frame->openAction->trigger(); },
            [&w] { closeActivePage(w); }),
        timed(
            &w.bare, {},
            [&w, path, utf8, opened] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(path));
                const QByteArray bytes = file.readAll();
                opened.open(w, utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
            },
            [opened] { opened.close(); }),
    };
}

// What a bare editor does to save: its plain text with CR LF, through QSaveFile; with syncFolder,
// the folder synced after the rename as well, as Corvane does so that a saved page is still there
// if the computer stops right after.
void saveBare(QPlainTextEdit *bare, const QString &path, bool utf8, bool syncFolder, bool crLf = true)
{
    QString text = bare->toPlainText();
    if (crLf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(utf8 ? text.toUtf8() : text.toLatin1());
    if (!file.commit())
        qFatal("cannot write %s", qPrintable(path));
    if (syncFolder) {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        ::fsync(fd);
        ::close(fd);
    }
    bare->document()->setModified(false);
}

Measured saving(Workbench &w, PageKind page, bool syncFolder)
{
    auto [ours, bare] = w.open(page);
    PageMemo *memo = ours->editor();
    const QString path = w.scratchPath(QStringLiteral("bare.htm"));
    const bool utf8 = page == PageKind::Utf8ShortLines;
    // The large page keeps LF, which the bare editor writes as it holds it.
    const bool crLf = !isLarge(page);
    return {
        timed(
            memo, [memo] { memo->setModified(true); },
            [ours = ours] { commandsFor(ours)->saveAction->trigger(); },
            // The folder's sync, which follows in the background, is not left to slow the next
            // round down.
            [] { PageFile::waitForFolderSyncs(); }),
        timed(
            bare, [bare = bare] { bare->document()->setModified(true); },
            [bare = bare, path, utf8, syncFolder, crLf] { saveBare(bare, path, utf8, syncFolder, crLf); }),
    };
}

Measured saveCommand(Workbench &w, PageKind page)
{
    return saving(w, page, false);
}

Measured saveSyncingTheFolder(Workbench &w, PageKind page)
{
    return saving(w, page, true);
}

// The page wizard's OK with the largest import whose page still fits; the bare editor gets the
// page the wizard makes, in a new window.
Measured wizard(Workbench &w, PageKind page)
{
    w.frame->wizardButton->click();
    const QList<PageWizard *> wizards = w.frame->findChildren<PageWizard *>();
    PageWizard *dialog = wizards.last();
    dialog->titleEdit->setText(QStringLiteral("Caf\u00e9 cr\u00e8me"));
    dialog->headerEdit->setText(QStringLiteral("Br\u00fbl\u00e9e"));
    const auto importing = [&](int bytes) {
        w.dialogs.file
            = w.writeFile(QStringLiteral("import.txt"), pageFile(page, int(PageFile::TextLimit) - bytes));
        dialog->pickImportFile();
        return PageGenerator::lines(dialog->inputs());
    };
    // Each line goes into the page with its CR LF.
    const auto pageLength = [](const QStringList &lines) {
        qsizetype length = 0;
        for (const QString &line : lines)
            length += line.size() + 2;
        return int(length);
    };
    const int rest = pageLength(importing(30000)) - 30000;
    const int importBytes = int(PageFile::TextLimit) - rest;
    const QString text = importing(importBytes).join(QLatin1Char('\n'));
    const BareWindow made;
    return {
        timed(
            dialog->okButton, {}, [dialog] { dialog->okButton->click(); }, [&w] { closeActivePage(w); }),
        timed(
            &w.bare, {}, [&w, text, made] { made.open(w, text); }, [made] { made.close(); }),
        QStringLiteral("ms"),
        QStringLiteral("a %1-byte import, a page of %2 lines")
            .arg(importBytes)
            .arg(text.count(QLatin1Char('\n')) + 1),
    };
}

// Options, Print page into a PDF file; the bare editor prints itself (QPlainTextEdit::print).
Measured print(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    return {
        timed(ours->editor(), {}, [ours = ours] { commandsFor(ours)->printAction->trigger(); }),
        timed(bare, {}, [&w, bare = bare] { bare->print(&w.barePrinter); }),
    };
}

Measured typingUtf8(Workbench &w, PageKind page)
{
    return typingAt(w, page, true);
}

// Reading a full page file with its encoding detected, against reading it as Windows-1252.
Measured encodingDetected(Workbench &w, PageKind page)
{
    const QString path = w.writeFile(QStringLiteral("detect.htm"), pageFile(page));
    return {
        timedCall([path] { PageFile::load(path, PageFile::Limits::smallPages()); }),
        timedCall([path] { PageFile::load(path, PageFile::Limits::smallPages(), Encoding::windows1252()); }),
    };
}

// ---- Tag colours, the tag check, the preview, find and replace.

// The caret at the end of the line halfway down the page, or halfway along it on a page of a
// few long lines: where a user types, in sight.
void caretToMiddle(QPlainTextEdit *editor)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(editor->document()->characterCount() / 2);
    if (editor->document()->blockCount() > 100)
        cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
}

// A second page window of the page: ours with the tag colours off, to weigh them against.
PageWindow *openUncoloured(Workbench &w, PageKind page, int room)
{
    PageWindow *plain = w.openOurs(w.writeFile(QStringLiteral("uncoloured.htm"), pageFile(page, room)));
    plain->setTagColours(false);
    plain->editor()->setModified(true);
    settle();
    return plain;
}

// A key typed in the middle of the page, undone after each round.
Probe typingInTheMiddle(PageWindow *page)
{
    PageMemo *memo = page->editor();
    return timed(
        memo, [memo] { caretToMiddle(memo); }, [memo] { QTest::keyClick(memo, Qt::Key_X); },
        [memo] { undoChange(memo); });
}

Measured typingColoured(Workbench &w, PageKind page)
{
    auto [coloured, bare] = w.open(page, 1);
    closeBare(bare);
    PageWindow *plain = openUncoloured(w, page, 1);
    coloured->setTagColours(true);
    settle();
    return { typingInTheMiddle(coloured), typingInTheMiddle(plain), QStringLiteral("ms"),
        QStringLiteral("the baseline is a page window of Corvane's with the tag colours off") };
}

QString benchLanguage();
void spellingDone(PageMemo *memo);

// Every typing aid on a page window, spelling among them, or every one off. Spelling is on for all
// pages or none: the page with the aids off has no check of its own.
void setAids(PageWindow *page, bool on)
{
    for (const TypingAids::Aid aid : { TypingAids::Aid::LineNumbers, TypingAids::Aid::AutoIndent,
             TypingAids::Aid::CloseTags, TypingAids::Aid::MatchingTag, TypingAids::Aid::Completion })
        page->editor()->aids()->setOn(aid, on);
    page->setTagColours(on);
    if (on) {
        spellingDone(page->editor());
    } else {
        delete PageSpelling::of(page->editor());
        page->editor()->viewport()->update();
    }
    settle();
}

// The caret after the first letter of the first tag's name past the middle of the page.
void caretInATagName(QPlainTextEdit *editor)
{
    const QString text = editor->document()->toPlainText();
    qsizetype at = text.size() / 2;
    while (at + 1 < text.size() && !(text[at] == u'<' && text[at + 1].isLetter()))
        ++at;
    QTextCursor cursor(editor->document());
    cursor.setPosition(int(qMin(at + 2, text.size())));
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
}

// A key typed on a full page with every aid on (line numbers, tag colours, spelling, the matching
// tag, the list of names, indents and end tags), against the same page with every aid off. The page
// spelt has every line checked before each key, as after the pause that follows an edit.
Measured typingWithAids(Workbench &w, PageKind page, void (*caretTo)(QPlainTextEdit *))
{
    auto [aided, bare] = w.open(page, 1);
    closeBare(bare);
    PageWindow *plain = openUncoloured(w, page, 1);
    setAids(plain, false);
    setAids(aided, true);
    const auto type = [caretTo](PageWindow *ours) {
        PageMemo *memo = ours->editor();
        return timed(
            memo,
            [memo, caretTo] {
                if (PageSpelling::of(memo))
                    spellingDone(memo);
                caretTo(memo);
            },
            [memo] { QTest::keyClick(memo, Qt::Key_X); },
            [memo] {
                memo->aids()->completer()->completer()->popup()->hide();
                undoChange(memo);
            });
    };
    return { type(aided), type(plain), QStringLiteral("ms"),
        QStringLiteral("the baseline is a page window of Corvane's with every aid, spelling and the tag "
                       "colours off; each key is held to a frame, and the rounds' own difference is "
                       "what the aids add to a key"),
        [] { SpellChecker::instance().setLanguage(QString()); } };
}

Measured typingWithAidsInText(Workbench &w, PageKind page)
{
    return typingWithAids(w, page, caretToMiddle);
}

Measured typingWithAidsInATagName(Workbench &w, PageKind page)
{
    return typingWithAids(w, page, caretInATagName);
}

// "<" typed at the end of a full page and the list of element names shown under it.
Measured completionShown(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    closeBare(bare);
    PageMemo *memo = ours->editor();
    QWidget *list = memo->aids()->completer()->completer()->popup();
    return { timed(
                 memo, [memo] { caretTo(memo, true); },
                 [memo] { QTest::keyClick(memo, Qt::Key_Less, Qt::NoModifier); },
                 [memo, list] {
                     if (!list->isVisible())
                         qFatal("the list of names did not show");
                     list->hide();
                     undoChange(memo);
                 }),
        {}, QStringLiteral("ms") };
}

// ---- Recovery copies.

// A key typed in the middle of a changed page whose copy is due, against a page window of
// Corvane's that keeps no copy: what the watch adds to a key is restarting its timer.
Measured typingWithCopyDue(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    closeBare(bare);
    PageWindow *plain = openUncoloured(w, page, 1);
    plain->setTagColours(ours->tagColours());
    delete plain->findChild<RecoveryWatch *>();
    ours->editor()->setModified(true);
    settle();
    return { typingInTheMiddle(ours), typingInTheMiddle(plain), QStringLiteral("ms"),
        QStringLiteral("the baseline is a page window of Corvane's that keeps no recovery copy") };
}

// From a key to its copy on the disk: the pause the watch waits for, then the write on its thread.
Measured copyAfterAChange(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    closeBare(bare);
    PageMemo *memo = ours->editor();
    Recovery::Writer &writer = w.frame->pageRecovery->writer();
    Probe probe = [memo, &writer] {
        caretTo(memo, true);
        settle();
        const quint64 before = writer.written();
        QTest::keyClick(memo, Qt::Key_X);
        QElapsedTimer clock;
        clock.start();
        const bool written = QTest::qWaitFor([&] { return writer.written() > before; }, 10000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        undoChange(memo);
        settle();
        return written ? ms : -1;
    };
    return { probe, {}, QStringLiteral("ms"),
        QStringLiteral("a copy follows a pause of %1 ms in the changes").arg(RecoveryWatch::Pause) };
}

// What the key's thread does for a copy, on a document of 4 MiB (beyond what a page holds today):
// it takes the raw text; line breaks and the encoding are done on the writer's thread.
Measured takingTheText(Workbench &w, PageKind)
{
    QPlainTextEdit *bare = w.newBare();
    QString line(1023, QLatin1Char('x'));
    QString text;
    for (int i = 0; i < 4096; ++i)
        text += line + QLatin1Char('\n');
    bare->setPlainText(text);
    settle();
    QTextDocument *doc = bare->document();
    return { timed(bare, {},
                 [doc] {
                     QString taken = doc->toRawText();
                     Q_UNUSED(taken);
                 }),
        {}, QStringLiteral("ms"), QStringLiteral("the raw text of a document of 4 MiB, as a copy takes it") };
}

// Options, Colour tags turned on: the frame it paints, the lines in sight coloured.
Measured colouringInSight(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    closeBare(bare);
    ours->setTagColours(false);
    settle();
    return { timed(
        ours->editor(), {}, [ours = ours] { ours->setTagColours(true); },
        [ours = ours] { ours->setTagColours(false); }) };
}

// From Options, Colour tags turned on to where every line of the page stands worked out, which the
// program does while idle: the wait before it starts, and its slices.
Measured colouringThePage(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    closeBare(bare);
    ours->setTagColours(false);
    settle();
    Probe probe = [ours = ours] {
        QElapsedTimer clock;
        clock.start();
        ours->setTagColours(true);
        auto *colours = ours->editor()->document()->findChild<TagHighlighter *>();
        if (!colours->isComplete()) {
            QEventLoop idle;
            QObject::connect(colours, &TagHighlighter::completed, &idle, &QEventLoop::quit);
            idle.exec();
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        ours->setTagColours(false);
        settle();
        return ms;
    };
    return { probe, {}, QStringLiteral("ms"),
        QStringLiteral("%1 ms of it the wait after the change before the slices start")
            .arg(TagHighlighter::IdleAfterMs) };
}

// The check alone, then Options, Check tags with its list shown in the dock.
Measured tagCheck(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    closeBare(bare);
    PageMemo *memo = ours->editor();
    return { timedCall([memo] { TagCheck::check(memo->text(), memo->encoding()); }), {}, QStringLiteral("ms"),
        QStringLiteral("%1 problems").arg(TagCheck::check(memo->text(), memo->encoding()).size()) };
}

Measured checkTagsCommand(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    closeBare(bare);
    MainFrame *frame = w.frame;
    return { timed(ours->editor(), {}, [frame] { frame->tagCheck->checkTags(); }), {}, QStringLiteral("ms"),
        {}, [frame] { frame->tagCheckDock->hide(); } };
}

// The preview's render of the page and the paint of what its dock shows.
Measured previewRender(Workbench &w, PageKind page)
{
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    if (!photo.save(w.scratchPath(QStringLiteral("photo.png"))))
        qFatal("cannot write the picture");
    auto [ours, bare] = w.open(page);
    closeBare(bare);
    PagePreview *preview = w.frame->pagePreview;
    preview->setShown(true);
    settle();
    if (!QTest::qWaitFor([preview] { return !preview->renderPending(); }))
        qFatal("the preview did not render");
    const int lines = ours->editor()->document()->blockCount();
    return { timed(ours->editor(), {}, [preview] { preview->render(); }), {}, QStringLiteral("ms"),
        QStringLiteral("%1 lines").arg(lines), [preview] { preview->setShown(false); } };
}

// Waits until the preview shows the page it was last given, in an event loop as the program's: a
// wait that sleeps between passes over the events (QTest::qWaitFor) delays each of the engine's
// many turns on the GUI thread by up to its sleep, and makes a render take ten times as long.
void awaitPreview(PagePreview *preview)
{
    const auto shown
        = [preview] { return !preview->renderPending() && preview->pagesShown() == preview->renders(); };
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (shown())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, [] { qFatal("the preview did not show its page"); });
    look.start();
    if (!shown())
        loop.exec();
}

PagePreview *showPreviewOf(Workbench &w, PageKind page)
{
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    if (!photo.save(w.scratchPath(QStringLiteral("photo.png"))))
        qFatal("cannot write the picture");
    auto [ours, bare] = w.open(page);
    closeBare(bare);
    PagePreview *preview = w.frame->pagePreview;
    preview->setShown(true);
    settle();
    awaitPreview(preview);
    return preview;
}

// A key pressed just as the preview starts rendering the page: the key to its own frame.
Measured keyWhilePreviewRenders(Workbench &w, PageKind page)
{
    PagePreview *preview = showPreviewOf(w, page);
    QWidget *editor = qobject_cast<PageWindow *>(w.frame->activeChild())->editor();
    return { timed(
                 editor, [preview] { preview->render(); }, [editor] { QTest::keyClick(editor, Qt::Key_X); },
                 [editor, preview] {
                     QTest::keyClick(editor, Qt::Key_Backspace);
                     awaitPreview(preview);
                 }),
        {}, QStringLiteral("ms"), {}, [preview] { preview->setShown(false); } };
}

// From the end of the pause in typing to the page shown in the preview (the engine's word that
// the page is loaded; the rich text's that it is laid out and given to the view, which paints it).
Measured pauseToPreview(Workbench &w, PageKind page)
{
    PagePreview *preview = showPreviewOf(w, page);
    return { [preview] {
                // As after typing: the page shown before has had the pause to settle.
                QEventLoop pause;
                QTimer::singleShot(PagePreview::PauseMilliseconds, &pause, &QEventLoop::quit);
                pause.exec();
                QElapsedTimer clock;
                clock.start();
                preview->pauseEnded();
                awaitPreview(preview);
                settle();
                return double(clock.nsecsElapsed()) / 1e6;
            },
        {}, QStringLiteral("ms"), {}, [preview] { preview->setShown(false); } };
}

// The memory of the program and the preview's processes after the page was rendered so many times,
// from a new engine.
Measured previewMemory(Workbench &w, PageKind page, int renders)
{
    PagePreview *preview = showPreviewOf(w, page);
    return { [preview, renders] {
                preview->dropEngine();
                for (int i = 0; i < renders; ++i) {
                    preview->render();
                    awaitPreview(preview);
                }
                malloc_trim(0);
                return double(processTreeBytes(true)) / 1e6;
            },
        {}, QStringLiteral("MB"), {}, [preview] { preview->setShown(false); } };
}
Measured previewMemory10(Workbench &w, PageKind page)
{
    return previewMemory(w, page, 10);
}
Measured previewMemory300(Workbench &w, PageKind page)
{
    return previewMemory(w, page, 300);
}

// A page whose one "final" is its last line, found from the top with whole words.
const QLatin1String Sought("final");

Measured findNext(Workbench &w, PageKind page)
{
    const int room = int(Sought.size()) + 2;
    auto [ours, bare] = w.open(pageFile(page, room) + "\r\n" + QByteArray(Sought.data()),
        pageText(page, room) + QLatin1Char('\n') + Sought);
    const TextSearch::Query query { Sought, false, true };
    return {
        timed(
            ours->editor(), [memo = ours->editor()] { caretTo(memo, false); },
            [ours = ours, query] {
                if (!ours->findText(query, TextSearch::Direction::Forward).found())
                    qFatal("Find next found nothing");
            }),
        timed(
            bare, [bare = bare] { caretTo(bare, false); },
            [bare = bare] {
                if (!bare->find(Sought, QTextDocument::FindWholeWords))
                    qFatal("the bare find found nothing");
            }),
    };
}

// Every "Caf" of the page becomes "Kaf", as one undo step; the bare editor replaces what its
// document finds in one edit block.
Measured replaceAll(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page);
    const QString from = QStringLiteral("Caf");
    const QString to = QStringLiteral("Kaf");
    const TextSearch::Query query { from, true, false };
    const int matches = int(pageText(page).count(from));
    return {
        timed(
            ours->editor(), {},
            [ours = ours, query, to, matches] {
                if (ours->replaceAllText(query, to) != matches)
                    qFatal("Replace all did not replace every match");
            },
            [memo = ours->editor()] { undoChange(memo); }),
        timed(
            bare, {},
            [bare = bare, from, to] {
                QTextDocument *doc = bare->document();
                QTextCursor edit(doc);
                edit.beginEditBlock();
                for (QTextCursor found = doc->find(from, 0, QTextDocument::FindCaseSensitively);
                     !found.isNull(); found = doc->find(from, found, QTextDocument::FindCaseSensitively))
                    found.insertText(to);
                edit.endEditBlock();
            },
            [bare = bare] { undoChange(bare); }),
        QStringLiteral("ms"),
        QStringLiteral("%1 matches").arg(matches),
    };
}

// ---- Settings of Qt's, on both sides alike: whether they bring the costliest commands down.

// Shaping left out where the script does not need it, as for these pages' Latin letters.
QFont withoutShaping(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

Measured typingWithoutShaping(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    for (QPlainTextEdit *editor : { static_cast<QPlainTextEdit *>(ours->editor()), bare })
        editor->setFont(withoutShaping(editor->font()));
    return typing(ours->editor(), bare, true);
}

Measured typingCachingLayouts(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    // Each line keeps its glyphs from its layout to its paint, and from one paint to the next. The
    // caret first goes where the case types: the memo keeps the glyphs of the caret's line on its
    // own, and stops when the caret leaves it.
    for (QPlainTextEdit *editor : { static_cast<QPlainTextEdit *>(ours->editor()), bare }) {
        caretTo(editor, true);
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
    }
    return typing(ours->editor(), bare, true);
}

Measured openWithoutShaping(Workbench &w, PageKind page)
{
    // Page windows take their font's strategy from the application's.
    const QFont application = QApplication::font();
    const QFont bare = w.pageFont;
    QApplication::setFont(withoutShaping(application));
    w.pageFont = withoutShaping(bare);
    Measured measured = openCommand(w, page);
    measured.done = [&w, application, bare] {
        QApplication::setFont(application);
        w.pageFont = bare;
    };
    return measured;
}

// ---- Spelling.

// The language the spelling cases check in: the first installed, English where there is one.
QString benchLanguage()
{
    const QStringList languages = SpellChecker::instance().languages();
    if (languages.isEmpty())
        qFatal("no spelling dictionary is installed");
    return languages.contains(QStringLiteral("en_US")) ? QStringLiteral("en_US") : languages.first();
}

// Spelling on, and the page's every line checked, its marks shown.
void spellingDone(PageMemo *memo)
{
    SpellChecker::instance().setLanguage(benchLanguage());
    PageSpelling *spelling = PageSpelling::of(memo);
    spelling->checkNow();
    spelling->checkRest();
    while (!spelling->isDone()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        spelling->checkNow();
        spelling->checkRest();
    }
    settle();
}

// A key in the middle of a full page with spelling on, its marks all shown, against the same page
// window with spelling off. The check itself comes after a pause, so the key pays only for the
// marks it moves and paints.
Measured typingSpelled(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    closeBare(bare);
    PageMemo *memo = ours->editor();
    const auto type = [memo](bool spelling) {
        return timed(
            memo,
            [memo, spelling] {
                if (spelling) {
                    spellingDone(memo);
                } else {
                    SpellChecker::instance().setLanguage(QString());
                    settle();
                }
                caretToMiddle(memo);
            },
            [memo] { QTest::keyClick(memo, Qt::Key_X); }, [memo] { undoChange(memo); });
    };
    return { type(true), type(false), QStringLiteral("ms"),
        QStringLiteral("the baseline is the same page window with spelling off"),
        [] { SpellChecker::instance().setLanguage(QString()); } };
}

// File, Open of a full page and the check of the lines in view, against File, Open with spelling off.
Measured openSpelled(Workbench &w, PageKind page)
{
    const QString path = w.writeFile(QStringLiteral("open.htm"), pageFile(page));
    const auto open = [&w, path](bool spelling) {
        return timed(
            w.frame,
            [&w, path, spelling] {
                SpellChecker::instance().setLanguage(spelling ? benchLanguage() : QString());
                w.dialogs.file = path;
            },
            [&w] {
                w.frame->openAction->trigger();
                if (auto *page = qobject_cast<PageWindow *>(w.frame->activeChild()))
                    PageSpelling::of(page->editor())->checkNow();
            },
            [&w] { closeActivePage(w); });
    };
    return { open(true), open(false), QStringLiteral("ms"),
        QStringLiteral("the baseline is File, Open with spelling off"),
        [] { SpellChecker::instance().setLanguage(QString()); } };
}

// The check after the pause that follows an edit, on a page whose words are known: the lines the
// edit changed read and checked again, those in view at once and the rest in slices while idle (the
// slices together, run at once; each is kept under 2 ms).
Measured spellingTheRest(Workbench &w, PageKind page)
{
    auto [ours, bare] = w.open(page, 1);
    closeBare(bare);
    PageMemo *memo = ours->editor();
    spellingDone(memo);
    return { timedCall([memo] {
                QTest::keyClick(memo, Qt::Key_X);
                undoChange(memo);
                spellingDone(memo);
            }),
        {}, QStringLiteral("ms"), {}, [] { SpellChecker::instance().setLanguage(QString()); } };
}

constexpr PageKind Short = PageKind::ShortLines;
constexpr PageKind Long = PageKind::LongLines;
constexpr PageKind Utf8Page = PageKind::Utf8ShortLines;
constexpr PageKind Paragraphs = PageKind::Paragraphs;
constexpr PageKind Pictures = PageKind::Pictures;
constexpr PageKind Table = PageKind::Table;
constexpr PageKind Large = PageKind::LargeHtml;

// Resident memory once what is free has gone back to the system.
qint64 residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

const std::vector<Case> &cases()
{
    // clang-format off
    static const std::vector<Case> table = {
        // name                                           pages             function            limit               rounds
        { "Start-up to the first frame",                  {},               startup,            ratio(1.1),         { 25, 41 }, false },
        { "Start-up, memory at the first frame",          {},               startupMemory,      ratio(1.2),         { 5, 5 }, false },
        { "Start-up, the preview shown at start",         {},               startupPreviewShown, {},                { 9, 15 }, false },
        { "Typing a character at the start",              { Short, Long, Large },  typingAtTheStart, ratio(1.2), { 31, 201 } },
        { "Typing a character at the end",                { Short, Long, Large },  typingAtTheEnd, ratio(1.2), { 31, 201 } },
        { "Typing a word of 8 characters at the end",     { Short, Long },  typingAWord, ratio(1.2), { 31, 101 } },
        { "Typing on a full UTF-8 page",                  { Utf8Page },     typingUtf8, ratio(1.2), { 31, 201 } },
        { "The status bar's own frame after a key",       { Short },        statusAfterAKey,    under(16),          { 31, 201 } },
        { "Wrapping markup (Bold) on 20 KB",              { Short, Long, Large },  wrapping },
        { "Link markup on 10 KB",                         { Short, Long, Large },  link },
        { "Fixed markup (<br>) at the end",               { Short, Long, Large },  fixedAtTheEnd, ratio(1.2), { 31, 201 } },
        { "Select all",                                   { Short, Long, Large },  selectAll },
        { "Cut of the whole page",                        { Short, Long, Large },  cut },
        { "Paste of the whole page",                      { Short, Long, Large },  paste },
        { "Word Wrap on",                                 { Short, Long },  wordWrapOn },
        { "Word Wrap off",                                { Short, Long },  wordWrapOff },
        { "Open",                                         { Short, Long, Large },  openCommand },
        { "Save",                                         { Short, Long, Large },  saveCommand, ratio(1.2), { 31, 201 } },
        { "Save, the bare side syncing the folder too",   { Short, Long },  saveSyncingTheFolder, ratio(1.2), { 31, 201 } },
        { "Wizard OK with a 32 KB import",                { Short },        wizard,             { 1.2, 40 } },
        { "Print page into PDF",                          { Short, Long },  print,              ratio(1.5),         { 5, 9 } },
        { "Hand-over of 3000 paths",                      {},               handOver,           under(1000),        { 3, 3 } },
        { "Twenty pages open, memory",                    { Short, Long, Large },  twentyPages,        ratio(1.2),         { 3, 3 } },
        { "Open: encoding detected, against as 1252",     { Short, Utf8Page }, encodingDetected, ratio(1.1) },
        { "Typing with tag colours, against without",     { Short, Long, Large },  typingColoured, ratio(1.2), { 31, 201 }, false },
        { "Typing with a recovery copy due, against none", { Short, Long }, typingWithCopyDue, ratio(1.2), { 31, 201 }, false },
        { "A recovery copy on disk after a key",          { Short },        copyAfterAChange,   under(2000),        { 5, 7 }, false },
        { "Taking the text of 4 MiB for a copy",          { Short },        takingTheText,      under(16) },
        { "Typing with every aid on, against all off",   { Short, Long },  typingWithAidsInText, over(0.1, 16), { 31, 201 }, false },
        { "Typing in a tag's name, every aid on/off",     { Short, Long },  typingWithAidsInATagName, over(0.1, 16), { 31, 201 }, false },
        { "The list of names shown after <",              { Short, Paragraphs }, completionShown,    under(16),          { 31, 201 }, false },
        { "Colour tags on, the lines in sight coloured",  { Short, Long, Large },  colouringInSight,   under(16),          { 7, 31 }, false },
        { "Colour tags on, to every line worked out",     { Short, Long, Large },  colouringThePage,   under(100),         { 7, 31 }, false },
        { "Typing with spelling on, against off",         { Short, Paragraphs }, typingSpelled, ratio(1.2), { 31, 201 }, false },
        { "Open with spelling on, against off",           { Short, Paragraphs }, openSpelled, ratio(1.2) },
        { "Spelling the lines out of view, words known",  { Short, Paragraphs }, spellingTheRest },
        { "Tag check of a full page",                     { Short, Long },  tagCheck,           under(5) },
        // Thirty-two full pages: held to the frame the command's list waits for.
        { "Tag check of the 1 MiB page",                  { Large },        tagCheck,           under(16) },
        { "Check tags, the list shown",                   { Short, Long },  checkTagsCommand,   under(16) },
        { "Preview's render of a full page",              { Paragraphs, Pictures, Table }, previewRender, under(50) },
        { "A key while the preview renders a full page",  { Paragraphs, Table }, keyWhilePreviewRenders, under(16), { 9, 21 }, false },
        { "From the pause to the preview shown",          { Paragraphs, Table }, pauseToPreview, under(200), { 9, 21 }, false },
        { "Preview, memory after 10 renders",             { Paragraphs },   previewMemory10,    under(600),         { 1, 1 }, false },
        { "Preview, memory after 300 renders",            { Paragraphs },   previewMemory300,   under(600),         { 1, 1 }, false },
        { "Find next, the one match at the end",          { Short, Long, Large },  findNext },
        { "Replace all",                                  { Short, Long, Large },  replaceAll },
        // Settings of Qt's on both sides, for the commands that cost the bare editor most.
        { "Typing at the end, both without shaping",      { Long },         typingWithoutShaping },
        { "Typing at the end, both caching line layouts", { Long },         typingCachingLayouts },
        { "Open, both without shaping",                   { Short, Long },  openWithoutShaping },
    };
    // clang-format on
    return table;
}

int memoryChild(const QString &side, const QString &path)
{
    QTemporaryDir dir;
    QStringList copies;
    for (int i = 0; i < MemoryPages; ++i) {
        copies << dir.filePath(QStringLiteral("page%1.htm").arg(i));
        QFile::copy(path, copies.last());
    }
    qint64 before = 0;
    if (side == QLatin1String("ours")) {
        MainFrame frame;
        frame.showMaximized();
        settle();
        before = residentBytes();
        frame.openFiles(copies);
        settle();
        std::printf("memory %lld\n", static_cast<long long>(residentBytes() - before));
    } else {
        BareFrame frame;
        frame.showMaximized();
        settle();
        before = residentBytes();
        // The page windows' size, font, frame and scroll bars.
        const QSize size = frame.area->viewport()->size() * 3 / 4;
        for (const QString &copy : copies) {
            QFile file(copy);
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            auto *editor = new QPlainTextEdit;
            editor->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
            editor->setFrameShape(QFrame::NoFrame);
            editor->setLineWrapMode(QPlainTextEdit::NoWrap);
            editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            QMdiSubWindow *window = frame.area->addSubWindow(editor);
            window->resize(size);
            window->show();
            editor->setPlainText(QString::fromLatin1(file.readAll()));
        }
        settle();
        std::printf("memory %lld\n", static_cast<long long>(residentBytes() - before));
    }
    std::fflush(stdout);
    return 0;
}
