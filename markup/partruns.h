#pragma once

#include "markup/htmlscanner.h"

namespace Html {

// Hands a line's parts on to a handler, runs of one part that touch as one: each run is one more
// change of colour that an editor lays out and draws on its own. Off, it hands on nothing: a reading
// for the state a line ends in alone.
class PartRuns
{
public:
    explicit PartRuns(ScanHandler &handler, bool on = true)
        : m_handler(handler)
        , m_on(on)
    {
    }
    ~PartRuns() { flush(); }
    PartRuns(const PartRuns &) = delete;
    PartRuns &operator=(const PartRuns &) = delete;

    // The run [from, to) of the line.
    void add(Part part, int from, int to)
    {
        if (to <= from || !m_on)
            return;
        if (m_from >= 0 && part == m_part && from == m_to) {
            m_to = to;
            return;
        }
        flush();
        m_part = part;
        m_from = from;
        m_to = to;
    }
    void flush()
    {
        if (m_from >= 0)
            m_handler.part(m_part, m_from, m_to - m_from);
        m_from = -1;
    }

private:
    ScanHandler &m_handler;
    bool m_on;
    Part m_part = Part::Tag;
    int m_from = -1;
    int m_to = -1;
};

} // namespace Html
