#pragma once

#include "platform/pagememo.h"

#include <QTest>

// A page memo on its own, shown as a window, for a test of the memo without the frame around it.
inline PageMemo *showMemo()
{
    auto *memo = new PageMemo;
    memo->resize(400, 300);
    memo->show();
    return memo;
}
