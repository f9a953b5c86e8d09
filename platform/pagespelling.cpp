#include "platform/pagespelling.h"

#include "platform/editormarks.h"
#include "platform/spellchecker.h"

#include <QEvent>
#include <QPlainTextEdit>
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
    const auto scrolled = [this] {
        if (!SpellChecker::instance().isOn())
            return;
        showMarks();
        if (!m_pending.isEmpty())
            schedule();
    };
    // The editor moves its scroll bar with the bar's signals blocked when it brings the caret into
    // view: what tells of every scroll is the update it asks for.
    connect(editor, &QPlainTextEdit::updateRequest, this, [scrolled](const QRect &, int dy) {
        if (dy != 0)
            scrolled();
    });
    m_resized = scrolled;
    editor->viewport()->installEventFilter(this);
    connect(&SpellChecker::instance(), &SpellChecker::changed, this, &PageSpelling::schedule);
    schedule();
}

bool PageSpelling::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view shows lines whose words are known but not yet marked.
    if (event->type() == QEvent::Resize && watched == m_editor->viewport())
        m_resized();
    return QObject::eventFilter(watched, event);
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
        m_misspelt.clear();
        EditorMarks *shown = EditorMarks::of(m_editor);
        if (!shown->marks(EditorMarks::Layer::Spelling).isEmpty())
            shown->set(EditorMarks::Layer::Spelling, {});
        return;
    }
    // Lines came or went: what was found for each line no longer stands at its number. The marks in
    // view follow the edit until the check after the pause.
    if (m_misspelt.size() != m_editor->document()->blockCount())
        m_misspelt.clear();
    m_pause.start();
}

void PageSpelling::checkNow()
{
    if (!m_pause.isActive())
        return;
    m_pause.stop();
    checkVisible();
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

QPair<int, int> PageSpelling::visibleLines() const
{
    return { m_editor->cursorForPosition(QPoint(0, 0)).blockNumber(),
        m_editor->cursorForPosition(QPoint(0, m_editor->viewport()->height())).blockNumber() };
}

void PageSpelling::checkVisible()
{
    readStates();
    const auto [first, last] = visibleLines();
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
    QList<Html::Word> misspelt;
    for (const Html::Word &word : Html::spellingWords(text, state)) {
        if (!checker.isCorrect(text.mid(word.start, word.length)))
            misspelt << word;
    }
    m_misspelt[number] = misspelt;
}

void PageSpelling::showMarks()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    QList<QTextEdit::ExtraSelection> marks;
    const auto [first, last] = visibleLines();
    QTextBlock block = m_editor->document()->findBlockByNumber(first);
    for (int number = first; number <= last && number < int(m_misspelt.size()) && block.isValid();
         ++number, block = block.next()) {
        for (const Html::Word &word : std::as_const(m_misspelt[number])) {
            QTextCursor cursor(m_editor->document());
            cursor.setPosition(block.position() + word.start);
            cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
            marks << QTextEdit::ExtraSelection { cursor, format };
        }
    }
    EditorMarks *shown = EditorMarks::of(m_editor);
    if (!marks.isEmpty() || !shown->marks(EditorMarks::Layer::Spelling).isEmpty())
        shown->set(EditorMarks::Layer::Spelling, marks);
}

QTextCursor PageSpelling::misspeltAt(int position) const
{
    // A click is on a line in view, whose marks are shown.
    for (const QTextEdit::ExtraSelection &mark :
        EditorMarks::of(m_editor)->marks(EditorMarks::Layer::Spelling)) {
        const QTextCursor &cursor = mark.cursor;
        if (cursor.hasSelection() && cursor.selectionStart() <= position && position < cursor.selectionEnd()
            && !SpellChecker::instance().isCorrect(cursor.selectedText()))
            return cursor;
    }
    return {};
}
