#include "platform/editormarks.h"

#include <QPlainTextEdit>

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
    if (marks.isEmpty())
        m_layers.remove(layer);
    else
        m_layers.insert(layer, marks);
    // The layers in a fixed order, so that one aid's marks are drawn over another's the same way.
    QList<QTextEdit::ExtraSelection> all;
    for (const Layer each : { Layer::Spelling, Layer::MatchingTag })
        all += m_layers.value(each);
    m_editor->setExtraSelections(all);
}
