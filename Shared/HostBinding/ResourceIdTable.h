#pragma once
// A table from a small index to a resource id, as the plug-ins keep them for
// their dialogs, controls and messages. Reading an index that is not in the
// table adds it with the id 0 and yields 0.

#include <cstddef>
#include <initializer_list>
#include <map>
#include <utility>

namespace qmt_app_api {

class CResourceIdTable
{
public:
    CResourceIdTable() = default;
    CResourceIdTable(std::initializer_list<std::pair<const int, int>> entries) : m_ids(entries) {}
    int operator[](int index) { return m_ids[index]; }
    std::size_t size() const { return m_ids.size(); }

private:
    std::map<int, int> m_ids;
};

} // namespace qmt_app_api
