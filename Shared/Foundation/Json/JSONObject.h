#pragma once
// A JSON object: members ordered by name (UTF-16 code units compared as
// unsigned numbers, a prefix before the longer name), each name at most once.
//
// Two ways to fill one:
// - Objects that code builds to write JSON are created with ownsChildren
//   false, usually on the stack, and filled through the adders (AddString,
//   AddNumber, ...): the object creates those values and always frees them.
// - Objects made by the parser own their children (ownsChildren true) and
//   delete them, except detached ones, when they are deleted.
// A value handed to Add is freed by the object only if it owns its children.

#include "JSONValue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_json {

class CJSONParser;

// The members of an object: a read-only ordered map from name to value,
// kept as a sorted array (one allocation per object instead of one per
// member, and lookups that stay in the cache). Members are added only
// through CJSONObject, which keeps the order and the first-wins rule.
class CJSONMembers
{
public:
    using value_type = std::pair<std::u16string, CJSONValue*>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // The first member whose name is not less than name.
    const_iterator lower_bound(std::u16string_view name) const;
    // The member of that name, or end().
    const_iterator find(std::u16string_view name) const;
    std::size_t count(std::u16string_view name) const { return find(name) != end() ? 1 : 0; }
    bool contains(std::u16string_view name) const { return find(name) != end(); }

private:
    friend class CJSONObject;
    friend class CJSONParser;
    // Objects of at most this many members are searched by equality alone.
    static constexpr std::size_t kScannedMembers = 16;
    // Objects of up to this many members also learn which member is asked
    // for after which.
    static constexpr std::size_t kLearnedMembers = 8;
    // The member of that name, looked for first at `next` (readers usually
    // ask for members in name order), which is then set behind the member
    // found. In a small object, `successors` holds four bits for each of
    // its first members: the place of the member found right after it the
    // last time; that place is tried first (readers of a document's items
    // ask for the same members in the same order item after item).
    const_iterator FindFrom(std::u16string_view name, std::atomic<std::uint32_t>& next,
                            std::atomic<std::uint32_t>& successors) const;
    // FindFrom when the learned successor is not the member.
    const_iterator SearchAll(std::u16string_view name, std::atomic<std::uint32_t>& next,
                             std::atomic<std::uint32_t>& successors) const;
    // The member of that name among the entries from `at` on; `next` set
    // behind it when found.
    const_iterator SearchFrom(std::u16string_view name, std::size_t at, std::atomic<std::uint32_t>& next) const;

    std::vector<value_type> m_entries;
};

class CJSONObject final : public CJSONValue
{
    // Where Find looks first after each of the first members (see
    // CJSONMembers::FindFrom). Declared first, so that it fills the padding
    // at the end of the value's own fields, costing no memory; atomic, so
    // that concurrent readers stay safe (it is only ever a guess, checked).
    mutable std::atomic<std::uint32_t> m_findSuccessors{0};

public:
    explicit CJSONObject(CJSONValue* parentValue = nullptr, bool ownsChildrenFlag = false);
    ~CJSONObject() override;

    // Inserts the value under the name unless a member of that name exists
    // (the first one wins); sets the value's parent to this object if it has
    // none. Returns false when the name was taken (or the value is null): the
    // caller keeps the value, unlinked.
    bool Add(std::u16string_view name, CJSONValue* value);

    // Adders that create the value themselves (parent = this object), insert
    // it like Add and keep it in createdValues, so the object frees it even
    // when the name was taken.
    void AddString(std::u16string_view name, const char16_t* text); // null text: empty string
    void AddString(std::u16string_view name, std::u16string_view text);
    void AddNumber(std::u16string_view name, double number);
    void AddBool(std::u16string_view name, bool flag);
    void AddNull(std::u16string_view name);
    // Ready JSON text, written out unchanged.
    void AddLiteral(std::u16string_view name, std::u16string_view jsonText);

    // The member's value, or null when there is no such member.
    CJSONValue* Find(std::u16string_view name) const;

    // Typed getters: a missing member, or one of a type not listed, gives the
    // default.
    // - GetInt: a number truncated toward zero (clamped to the 32-bit range,
    //   not-a-number gives the default); a string's leading base-10 integer
    //   after blanks (0 when it starts with no digits, clamped to the 32-bit
    //   range); a boolean as 1 or 0.
    // - GetDouble: a number; a string read as a double (leading blanks
    //   skipped). Throws std::invalid_argument when the string starts with no
    //   number, std::out_of_range when the value is out of the double range.
    // - GetBool: a number not equal to 0; a string's leading integer (as for
    //   GetInt) not equal to 0; a boolean.
    std::int32_t GetInt(std::u16string_view name, std::int32_t defaultValue) const;
    // A member's value (null for a missing one) read as GetInt reads it, for
    // a reader that has looked the member up already.
    static std::int32_t IntOf(const CJSONValue* value, std::int32_t defaultValue);
    double GetDouble(std::u16string_view name, double defaultValue) const;
    bool GetBool(std::u16string_view name, bool defaultValue) const;

    // Compact: {"B": 1,"a": 2}. Pretty: one member a line, indented by
    // 4 x depth + 4 blanks, the closing brace at 4 x depth blanks. Member
    // names are escaped like string values.
    std::u16string ToString(bool pretty) const override;

    CJSONMembers members;
    bool ownsChildren;

private:
    // Where Find looks first: behind the member it found last. Atomic, so
    // that concurrent readers stay safe; it fills padding, costing no memory.
    mutable std::atomic<std::uint32_t> m_findNext{0};

public:
    // Values created by the adders; always freed by this object.
    std::vector<CJSONValue*> createdValues;
};

} // namespace qmt_json
