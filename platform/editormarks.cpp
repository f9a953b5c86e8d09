#include "platform/editormarks.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace {

bool sameMarks(const QList<QTextEdit::ExtraSelection> &one, const QList<QTextEdit::ExtraSelection> &other)
{
    return std::equal(one.begin(), one.end(), other.begin(), other.end(), [](const auto &a, const auto &b) {
        return a.cursor.anchor() == b.cursor.anchor() && a.cursor.position() == b.cursor.position()
            && a.format == b.format;
    });
}

} // namespace

EditorMarks::EditorMarks(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
{
}

EditorMarks *EditorMarks::of(QPlainTextEdit *editor)
{
    if (auto *marks = editor->findChild<EditorMarks *>(QString(), Qt::FindDirectChildrenOnly))
        return marks;
    return new EditorMarks(editor);
}

void EditorMarks::set(Layer layer, const QList<QTextEdit::ExtraSelection> &marks)
{
    if (marks.isEmpty() && !m_layers.contains(layer))
        return;
    // The editor goes through every mark and works out where each stands whenever the list is set:
    // marks found again where they stood are left as they are.
    if (sameMarks(marks, m_layers.value(layer)))
        return;
    if (marks.isEmpty())
        m_layers.remove(layer);
    else
        m_layers.insert(layer, marks);
    // The layers in a fixed order, so that one aid's marks are drawn over another's the same way.
    QList<QTextEdit::ExtraSelection> all;
    for (const Layer each : { Layer::MatchingTag })
        all += m_layers.value(each);
    m_editor->setExtraSelections(all);
}
