#pragma once
// QMT_ASSERT(condition, action): checks a condition that the code relies on
// but that must not take the user's work down when it fails. A failed check
// writes file, line and condition to standard error and then runs the action
// (typically "return false" or "continue"); it never aborts.
//
//     QMT_ASSERT(index < m_columns.size(), return nullptr);

#include <cstdio>

namespace qmt::detail {
inline void AssertFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "assertion \"%s\" failed in %s:%d\n", condition, file, line);
}
} // namespace qmt::detail

#define QMT_ASSERT(cond, action)                                                                             \
    if (cond) {                                                                                              \
    } else {                                                                                                 \
        ::qmt::detail::AssertFailed(#cond, __FILE__, __LINE__);                                              \
        action;                                                                                              \
    }                                                                                                        \
    do {                                                                                                     \
    } while (0)
