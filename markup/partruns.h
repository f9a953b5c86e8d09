#pragma once

#include "markup/htmlscanner.h"

namespace Html {

// Hands a line's parts on to a handler, runs of one part that touch as one: each run is one more
// change of colour that an editor lays out and draws on its own.
class PartRuns
{
public:
    explicit PartRuns(ScanHandler &handler)
        : m_handler(handler)
    {
    }
    ~PartRuns() { flush(); }
    PartRuns(const PartRuns &) = delete;
    PartRuns &operator=(const PartRuns &) = delete;

    // The run [from, to) of the line.
    void add(Part part, int from, int to)
    {
        if (to <= from)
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
    Part m_part = Part::Tag;
    int m_from = -1;
    int m_to = -1;
};

} // namespace Html
