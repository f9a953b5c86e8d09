#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTextEdit>

class QPlainTextEdit;

// The marks the typing aids lay over an editor's text without changing it as the editor's extra
// selections (the matching tag, ...): each aid sets its own layer, and the editor shows them all. Qt's editor
// has one list of extra selections; this keeps one aid from wiping another's.
class EditorMarks : public QObject
{
    Q_OBJECT

public:
    enum class Layer { MatchingTag };

    // The marks of editor, made the first time they are asked for; owned by the editor.
    static EditorMarks *of(QPlainTextEdit *editor);

    // Replaces one aid's marks; an empty list takes them away.
    void set(Layer layer, const QList<QTextEdit::ExtraSelection> &marks);
    QList<QTextEdit::ExtraSelection> marks(Layer layer) const { return m_layers.value(layer); }

private:
    explicit EditorMarks(QPlainTextEdit *editor);

    QPlainTextEdit *m_editor;
    QHash<Layer, QList<QTextEdit::ExtraSelection>> m_layers;
};
