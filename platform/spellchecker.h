#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

// The spelling dictionary every page is checked with: Enchant over the installed dictionaries
// (Hunspell's, ...). Enchant is loaded only when a word is first checked or the dictionaries are
// first listed, so that start-up never pays for it; without it there are no dictionaries and every
// word passes. Words added go to Enchant's personal word list of the language (in
// $ENCHANT_CONFIG_DIR when that is set); words ignored pass until the program ends.
class SpellChecker : public QObject
{
    Q_OBJECT

public:
    static SpellChecker &instance();

    // The language tags of the installed dictionaries ("en_US", ...), sorted.
    QStringList languages();
    // The language words are checked in; empty when spelling is off.
    QString language() const { return m_language; }
    // Chooses the language, or with an empty tag turns spelling off; loads nothing yet.
    void setLanguage(const QString &tag);
    bool isOn() const { return !m_language.isEmpty(); }

    // Whether word is spelt right in the language; true when spelling is off or has no dictionary.
    bool isCorrect(const QString &word);
    // Enchant's suggestions for a misspelt word, the likeliest first. Slow: only on demand.
    QStringList suggestions(const QString &word);
    void add(const QString &word);
    void ignore(const QString &word);

signals:
    // The verdict on some word may have changed: another language, a word added or ignored.
    void changed();

private:
    SpellChecker() = default;
    // The dictionary of the language, requested the first time it is needed and kept, so that going
    // back to a language costs nothing; null without one.
    void *dictionary();

    QString m_language;
    QHash<QString, void *> m_dictionaries;
    // The verdicts on the words met so far, a table a language.
    QHash<QString, QHash<QString, bool>> m_verdicts;
};
