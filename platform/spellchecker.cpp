/*
 * Spelling is checked through Enchant, whose functions are looked up by name at run time, so that
 * the program also runs where the library is absent. The methods reach it through one table of
 * function pointers, filled on first use and shared from then on. Two caches keyed by language
 * stand in front: dictionary handles, and verdicts on words. A check tries the verdicts first,
 * then asks the dictionary; adding or ignoring a word tells Enchant, overwrites the verdict and
 * emits changed().
 */
#include "platform/spellchecker.h"

#include <enchant.h>

#include <dlfcn.h>

namespace {

// Enchant and the dictionaries' libraries it loads in turn are loaded the first time spelling is
// needed, not at start-up.
struct Enchant
{
    // decltype takes each signature from Enchant's header without calling the function or needing
    // it at link time.
    decltype(&enchant_broker_init) init = nullptr;
    decltype(&enchant_broker_list_dicts) listDicts = nullptr;
    decltype(&enchant_broker_request_dict) requestDict = nullptr;
    decltype(&enchant_dict_check) check = nullptr;
    decltype(&enchant_dict_suggest) suggest = nullptr;
    decltype(&enchant_dict_free_string_list) freeStringList = nullptr;
    decltype(&enchant_dict_add) add = nullptr;
    decltype(&enchant_dict_add_to_session) addToSession = nullptr;
    EnchantBroker *broker = nullptr;

    // Null when Enchant cannot be loaded.
    static const Enchant *get()
    {
        // Runs load() once; a failure is kept too, and not retried until the program restarts.
        static const Enchant enchant = load();
        return enchant.broker ? &enchant : nullptr;
    }

private:
    template <typename Function> static void find(void *library, Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(::dlsym(library, name));
    }

    static Enchant load()
    {
        Enchant enchant;
        // Never unloaded: the broker lives as long as the program.
        void *library = ::dlopen("libenchant-2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return enchant;
        find(library, enchant.init, "enchant_broker_init");
        find(library, enchant.listDicts, "enchant_broker_list_dicts");
        find(library, enchant.requestDict, "enchant_broker_request_dict");
        find(library, enchant.check, "enchant_dict_check");
        find(library, enchant.suggest, "enchant_dict_suggest");
        find(library, enchant.freeStringList, "enchant_dict_free_string_list");
        find(library, enchant.add, "enchant_dict_add");
        find(library, enchant.addToSession, "enchant_dict_add_to_session");
        // All or nothing: one missing function leaves broker null, so whoever gets a table from
        // get() may call any pointer in it untested.
        if (enchant.init && enchant.listDicts && enchant.requestDict && enchant.check && enchant.suggest
            && enchant.freeStringList && enchant.add && enchant.addToSession)
            enchant.broker = enchant.init();
        return enchant;
    }
};

} // namespace

SpellChecker &SpellChecker::instance()
{
    static SpellChecker checker;
    return checker;
}

QStringList SpellChecker::languages()
{
    const Enchant *enchant = Enchant::get();
    if (!enchant)
        return {};
    QStringList tags;
    // The lambda captures nothing, as a C callback requires, and gets the list through data. Two
    // providers may offer the same language: "en_US" reported twice is listed once.
    enchant->listDicts(
        enchant->broker,
        [](const char *const tag, const char *const, const char *const, const char *const, void *data) {
            auto *into = static_cast<QStringList *>(data);
            const QString language = QString::fromUtf8(tag);
            if (!into->contains(language))
                into->append(language);
        },
        &tags);
    tags.sort();
    return tags;
}

void SpellChecker::setLanguage(const QString &tag)
{
    if (tag == m_language)
        return;
    // Neither cache needs clearing, since both are keyed by language.
    m_language = tag;
    emit changed();
}

void *SpellChecker::dictionary()
{
    if (!isOn())
        return nullptr;
    // A stored null counts as known, so a language without a dictionary is requested only once.
    const auto known = m_dictionaries.constFind(m_language);
    if (known != m_dictionaries.cend())
        return *known;
    void *dict = nullptr;
    if (const Enchant *enchant = Enchant::get())
        dict = enchant->requestDict(enchant->broker, m_language.toUtf8().constData());
    m_dictionaries.insert(m_language, dict);
    return dict;
}

bool SpellChecker::isCorrect(const QString &word)
{
    if (!isOn())
        return true;
    QHash<QString, bool> &verdicts = m_verdicts[m_language];
    const auto known = verdicts.constFind(word);
    if (known != verdicts.cend())
        return *known;
    auto *dict = static_cast<EnchantDict *>(dictionary());
    const QByteArray utf8 = word.toUtf8();
    // Enchant returns 0 for a correct word, so an error, which is negative, counts as misspelt.
    // The length is in bytes, not characters.
    const bool correct = !dict || Enchant::get()->check(dict, utf8.constData(), utf8.size()) == 0;
    verdicts.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word)
{
    auto *dict = static_cast<EnchantDict *>(dictionary());
    if (!dict)
        return {};
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    char **found = Enchant::get()->suggest(dict, utf8.constData(), utf8.size(), &count);
    QStringList result;
    for (size_t i = 0; i < count; ++i)
        result << QString::fromUtf8(found[i]);
    // The strings are Enchant's, and are freed only after being copied into result.
    if (found)
        Enchant::get()->freeStringList(dict, found);
    return result;
}

void SpellChecker::add(const QString &word)
{
    if (auto *dict = static_cast<EnchantDict *>(dictionary())) {
        const QByteArray utf8 = word.toUtf8();
        Enchant::get()->add(dict, utf8.constData(), utf8.size());
    }
    // Replaces a cached "misspelt", which isCorrect() would otherwise go on returning.
    m_verdicts[m_language].insert(word, true);
    emit changed();
}

void SpellChecker::ignore(const QString &word)
{
    if (auto *dict = static_cast<EnchantDict *>(dictionary())) {
        const QByteArray utf8 = word.toUtf8();
        Enchant::get()->addToSession(dict, utf8.constData(), utf8.size());
    }
    // Set even without a dictionary.
    m_verdicts[m_language].insert(word, true);
    emit changed();
}
