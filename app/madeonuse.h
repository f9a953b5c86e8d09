#pragma once

#include <QPointer>

#include <functional>

// A widget of the frame made the first time something uses it, so that start-up need not make what
// the first frame does not show. It reads as the pointer to the widget; once the widget is gone, as
// a null pointer.
template <typename T> class MadeOnUse
{
public:
    explicit MadeOnUse(std::function<T *()> make)
        : m_make(std::move(make))
    {
    }

    T *get() const
    {
        if (!m_made) {
            m_made = true;
            m_widget = m_make();
        }
        return m_widget;
    }
    T *operator->() const { return get(); }
    operator T *() const { return get(); }

    // Whether the widget was made, without making it.
    bool isMade() const { return m_made; }

private:
    std::function<T *()> m_make;
    mutable QPointer<T> m_widget;
    mutable bool m_made = false;
};
