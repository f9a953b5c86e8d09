#include "platform/tagcompleter.h"

#include "markup/htmlelements.h"
#include "markup/tagcheck.h"
#include "platform/inputfunnel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QStringList elementNames()
{
    QStringList names;
    for (const HtmlElements::Element &element : HtmlElements::all()) {
        if (!element.obsolete)
            names << QString::fromLatin1(element.name.data(), qsizetype(element.name.size()));
    }
    names.sort();
    return names;
}

QStringList words(std::string_view list)
{
    return QString::fromLatin1(list.data(), qsizetype(list.size())).split(u' ', Qt::SkipEmptyParts);
}

QStringList attributeNames(const QString &element)
{
    QStringList names = words(HtmlElements::globalAttributes());
    if (const HtmlElements::Element *known = HtmlElements::find(element))
        names += words(known->attributes);
    names.sort();
    names.removeDuplicates();
    return names;
}

// "<di", the text from the last "<" before the caret: the element name begun.
const QRegularExpression ElementBegun(QStringLiteral("^<([A-Za-z][A-Za-z0-9-]*)?$"));
// "<a href="x" ti": an attribute name begun in a start tag, after its name and whole attributes.
const QRegularExpression AttributeBegun(QStringLiteral(
    R"(^<([A-Za-z][A-Za-z0-9-]*)(?:\s+[^\s"'=<>/]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>`]+))?)*\s+([A-Za-z-]*)$)"));

} // namespace

TagCompleter::TagCompleter(QPlainTextEdit &editor, InputFunnel &funnel)
    : QObject(&editor)
    , m_editor(editor)
    , m_funnel(funnel)
    , m_completer(new QCompleter(this))
    , m_names(new QStringListModel(this))
{
    m_completer->setModel(m_names);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setWrapAround(false);
    m_completer->setWidget(&editor);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &TagCompleter::take);
    connect(editor.document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (position <= m_checkedAt)
            m_checkedAt = -1;
    });
}

void TagCompleter::setOn(bool on)
{
    m_on = on;
    if (!on)
        m_completer->popup()->hide();
}

bool TagCompleter::takes(const QKeyEvent &key) const
{
    if (!m_completer->popup()->isVisible())
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void TagCompleter::follow(const QKeyEvent &key)
{
    const bool shown = m_completer->popup()->isVisible();
    const bool typed = !key.text().isEmpty() && key.text().at(0).isPrint();
    if (!m_on || (!shown && !typed))
        return;
    const QTextCursor caret = m_editor.textCursor();
    const QTextBlock line = caret.block();
    // From the last "<" before the caret: a long line is not read whole for each key.
    const QString lineText = line.text();
    const qsizetype tagFrom = lineText.lastIndexOf(u'<', caret.position() - line.position() - 1);
    const QString before
        = tagFrom < 0 ? QString() : lineText.sliced(tagFrom, caret.position() - line.position() - tagFrom);
    Kind kind = Kind::None;
    QString element;
    QString prefix;
    qsizetype tagStart = -1;
    if (caret.hasSelection()) {
        // Nothing to complete: a selection is not a name being typed.
    } else if (const QRegularExpressionMatch match = ElementBegun.match(before); match.hasMatch()) {
        kind = Kind::Element;
        prefix = match.captured(1);
        tagStart = tagFrom;
    } else if (const QRegularExpressionMatch match = AttributeBegun.match(before); match.hasMatch()) {
        kind = Kind::Attribute;
        element = match.captured(1);
        prefix = match.captured(2);
        tagStart = tagFrom;
    }
    // Only where the page's markup is read: never in a comment, a tag's value, a script or a style.
    if (kind != Kind::None && !inMarkup(line.position() + int(tagStart)))
        kind = Kind::None;
    if (kind == Kind::None) {
        m_kind = kind;
        m_completer->popup()->hide();
        return;
    }
    show(kind, element, prefix);
}

bool TagCompleter::inMarkup(int position)
{
    if (position == m_checkedAt)
        return m_checkedInMarkup;
    const std::optional<QStringList> open = TagCheck::openAt(m_editor.document()->toPlainText(), position);
    const HtmlElements::Element *innermost
        = open && !open->isEmpty() ? HtmlElements::find(open->last()) : nullptr;
    m_checkedAt = position;
    m_checkedInMarkup = open && !(innermost && innermost->text != HtmlElements::Text::Markup);
    return m_checkedInMarkup;
}

void TagCompleter::show(Kind kind, const QString &element, const QString &prefix)
{
    if (kind != m_kind || element.compare(m_element, Qt::CaseInsensitive) != 0) {
        m_names->setStringList(kind == Kind::Element ? elementNames() : attributeNames(element));
        m_kind = kind;
        m_element = element;
    }
    m_completer->setCompletionPrefix(prefix);
    // A name typed whole leaves nothing to choose.
    if (m_completer->completionCount() == 0
        || (m_completer->completionCount() == 1
            && m_completer->currentCompletion().compare(prefix, Qt::CaseInsensitive) == 0)) {
        m_completer->popup()->hide();
        return;
    }
    QAbstractItemView *list = m_completer->popup();
    list->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    QRect rect = m_editor.cursorRect();
    rect.translate(m_editor.viewport()->mapTo(&m_editor, QPoint()));
    // Wide enough for the longest name shown, its frame and scroll bar: none is cut short.
    rect.setWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width()
        + 2 * list->frameWidth() + list->fontMetrics().averageCharWidth());
    m_completer->complete(rect);
}

void TagCompleter::take(const QString &name)
{
    // The name replaces what was typed of it, in the list's letter case; a page without room for it
    // keeps the caret where it was.
    const QTextCursor caret = m_editor.textCursor();
    QTextCursor typed = caret;
    typed.movePosition(
        QTextCursor::Left, QTextCursor::KeepAnchor, int(m_completer->completionPrefix().size()));
    m_editor.setTextCursor(typed);
    if (!m_funnel.insert(name))
        m_editor.setTextCursor(caret);
}
