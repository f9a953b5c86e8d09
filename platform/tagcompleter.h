#pragma once

#include <QObject>
#include <QString>

class InputFunnel;
class QCompleter;
class QKeyEvent;
class QPlainTextEdit;
class QStringListModel;

// The list of names to complete that shows under the caret as a tag is typed: after "<" the
// elements of HTML, inside a start tag the attributes of its element, filtered by what is typed of
// the name. The list never takes the keyboard: keys go on to the editor, except Enter and Tab, which
// take the choice, and Esc, which closes the list.
class TagCompleter : public QObject
{
    Q_OBJECT

public:
    TagCompleter(QPlainTextEdit &editor, InputFunnel &funnel);

    QCompleter *completer() const { return m_completer; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    // Whether the list shows and takes the key, as it takes Enter, Tab and Esc.
    bool takes(const QKeyEvent &key) const;
    // After the editor took a key: a key that types opens the list where a name is begun; any key
    // brings one that shows up to date, or closes it where no name is typed any more.
    void follow(const QKeyEvent &key);

private:
    enum class Kind { None, Element, Attribute };
    void show(Kind kind, const QString &element, const QString &prefix);
    // Whether a tag begun at position stands in the page's markup, not in a comment, a value, a
    // script or a style. What comes before a tag does not change while its name is typed: the answer
    // is kept until an edit before it.
    bool inMarkup(int position);
    void take(const QString &name);

    QPlainTextEdit &m_editor;
    InputFunnel &m_funnel;
    QCompleter *m_completer;
    QStringListModel *m_names;
    Kind m_kind = Kind::None;
    bool m_on = true;
    int m_checkedAt = -1;
    bool m_checkedInMarkup = false;
    QString m_element;
};
