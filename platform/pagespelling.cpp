#include "platform/pagespelling.h"

#include "platform/editormarks.h"
#include "platform/spellchecker.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// Long enough that a typist's next key comes first, short enough to seem immediate.
constexpr int PauseMs = 150;
// A slice of the lines out of view stays well inside one frame.
constexpr qint64 SliceNs = 4'000'000;

} // namespace

PageSpelling::PageSpelling(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("pageSpelling"));
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &PageSpelling::checkVisible);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &PageSpelling::checkSlice);
    connect(editor->document(), &QTextDocument::contentsChanged, this, &PageSpelling::schedule);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_pending.isEmpty())
            schedule();
    });
    connect(&SpellChecker::instance(), &SpellChecker::changed, this, &PageSpelling::schedule);
    schedule();
}

PageSpelling *PageSpelling::of(const QPlainTextEdit *editor)
{
    return editor->findChild<PageSpelling *>(QStringLiteral("pageSpelling"), Qt::FindDirectChildrenOnly);
}

void PageSpelling::schedule()
{
    m_idle.stop();
    if (!SpellChecker::instance().isOn()) {
        m_pause.stop();
        m_pending.clear();
        if (!m_misspelt.isEmpty()) {
            m_misspelt.clear();
            showMarks();
        }
        return;
    }
    m_pause.start();
}

void PageSpelling::readStates()
{
    const QTextDocument *document = m_editor->document();
    m_states.resize(document->blockCount());
    m_misspelt.resize(document->blockCount());
    Html::SpellingState state;
    int number = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++number) {
        m_states[number] = state;
        Html::spellingWords(block.text(), state);
    }
}

void PageSpelling::checkVisible()
{
    readStates();
    const int first = m_editor->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int last = m_editor->cursorForPosition(QPoint(0, m_editor->viewport()->height())).blockNumber();
    m_pending.clear();
    for (int number = first; number <= last && number < m_states.size(); ++number)
        checkBlock(number);
    for (int number = 0; number < int(m_states.size()); ++number) {
        if (number < first || number > last)
            m_pending << number;
    }
    showMarks();
    if (!m_pending.isEmpty())
        m_idle.start();
}

void PageSpelling::checkSlice()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_pending.isEmpty() && slice.nsecsElapsed() < SliceNs)
        checkBlock(m_pending.takeFirst());
    showMarks();
    if (m_pending.isEmpty())
        m_idle.stop();
}

void PageSpelling::checkBlock(int number)
{
    const QTextBlock block = m_editor->document()->findBlockByNumber(number);
    if (!block.isValid())
        return;
    SpellChecker &checker = SpellChecker::instance();
    const QString text = block.text();
    Html::SpellingState state = m_states[number];
    QList<QTextCursor> misspelt;
    for (const Html::Word &word : Html::spellingWords(text, state)) {
        if (checker.isCorrect(text.mid(word.start, word.length)))
            continue;
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(block.position() + word.start);
        cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
        misspelt << cursor;
    }
    m_misspelt[number] = misspelt;
}

void PageSpelling::showMarks()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    QList<QTextEdit::ExtraSelection> marks;
    for (const QList<QTextCursor> &line : std::as_const(m_misspelt)) {
        for (const QTextCursor &cursor : line) {
            if (cursor.hasSelection())
                marks << QTextEdit::ExtraSelection { cursor, format };
        }
    }
    EditorMarks::of(m_editor)->set(EditorMarks::Layer::Spelling, marks);
}

QTextCursor PageSpelling::misspeltAt(int position) const
{
    for (const QList<QTextCursor> &line : m_misspelt) {
        for (const QTextCursor &cursor : line) {
            if (cursor.hasSelection() && cursor.selectionStart() <= position
                && position < cursor.selectionEnd()
                && !SpellChecker::instance().isCorrect(cursor.selectedText()))
                return cursor;
        }
    }
    return {};
}
