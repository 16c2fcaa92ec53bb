/*
 * Holds one filter: a rule number for shifts, workplaces, absences and overtime, and lists of
 * items for the rules that name single ones. The Test methods answer true when an item is to be
 * hidden; TestItem picks the one for the item's kind, and the shift tests combine the workplace
 * rule with the shift rule. ToJSON and FromJSON convert to and from the stored text, which names
 * items by id, while in memory the lists hold pointers into the owner's data. Refresh therefore
 * has to run after that data changes, before the lists are used again.
 */
#include "Filter.h"

#include "Filters.h"

#include <Collation.h>
#include <JSONParser.h>
#include <UserFormats.h>
#include <qmt_data.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace vm_filters {
namespace {

template <class Item> bool Contains(const std::vector<Item*>& list, Item* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Order and repeats do not count: [A, B, A] equals [B, A].
template <class Item> bool SameSet(const std::vector<Item*>& a, const std::vector<Item*>& b)
{
    return std::set<Item*>(a.begin(), a.end()) == std::set<Item*>(b.begin(), b.end());
}

// The item ids of a list as a JSON array text: [3, 7].
template <class Item> std::u16string IdArray(const std::vector<Item*>& list)
{
    std::u16string text = u"[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += u", ";
        const std::string digits = std::to_string(list[i]->GetID());
        text.append(digits.begin(), digits.end());
    }
    return text + u"]";
}

std::u16string Number(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A 32-bit integer from a JSON number: truncated toward zero; false when it
// is not finite or does not fit.
bool NumberToInt(double number, std::int32_t& value)
{
    // The checks come before the cast because converting a double that does not fit an integer is
    // undefined behaviour.
    if (!std::isfinite(number))
        return false;
    // Truncating before the comparison lets 2147483647.9 pass as 2147483647, while 2147483648 is
    // refused.
    const double truncated = std::trunc(number);
    if (truncated < std::numeric_limits<std::int32_t>::min() || truncated > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(truncated);
    return true;
}

// The items of a collection that still exist, each once, in list order.
template <class Item, class Collection> void Prune(std::vector<Item*>& list, Collection* collection)
{
    // The list's pointers are only compared with the collection's, not followed, so items that are
    // already gone may still be in it. Without a collection nothing exists and the list ends up
    // empty.
    std::set<Item*> existing;
    if (collection != nullptr) {
        std::vector<Item*> all(static_cast<std::size_t>(std::max<std::int32_t>(collection->GetCount(), 0)));
        const std::int32_t got = collection->GetItems(all.data());
        // Cuts off the slots GetItems did not fill. They are null and would otherwise make a null
        // pointer count as an existing item.
        all.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(got, 0))));
        existing.insert(all.begin(), all.end());
    }
    std::set<Item*> seen;
    std::vector<Item*> kept;
    // insert().second is false for an item seen before, so the first occurrence stays: [A, B, A,
    // C] with B gone becomes [A, C].
    for (Item* item : list)
        if (existing.count(item) != 0 && seen.insert(item).second)
            kept.push_back(item);
    list = std::move(kept);
}

// Found items keep the order of the ids. Ids not found are added to `missing`, which the caller
// can share between several calls; without a collection that is each id.
template <class Item, class Collection>
std::vector<Item*> LookUp(const std::vector<std::int32_t>& ids, Collection* collection,
                          std::vector<std::int32_t>& missing)
{
    std::vector<Item*> items;
    for (std::int32_t id : ids) {
        Item* item = collection != nullptr ? collection->GetByID(id) : nullptr;
        if (item != nullptr)
            items.push_back(item);
        else
            missing.push_back(id);
    }
    return items;
}

// The bare names of the list in the display-list order: position, then name
// ignoring case in the configured locale, then id.
template <class Item> std::u16string JoinNames(const std::vector<Item*>& list)
{
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    // An empty locale name is handed on as null.
    const char16_t* localeName = locale.empty() ? nullptr : locale.c_str();
    struct Entry
    {
        std::int32_t position;
        std::string sortKey;
        std::int32_t id;
        std::u16string name;
    };
    std::vector<Entry> entries;
    std::set<Item*> seen;
    for (Item* item : list) {
        // An item listed twice is named once.
        if (item == nullptr || !seen.insert(item).second)
            continue;
        const char16_t* name = item->GetName();
        std::u16string text = name != nullptr ? name : u"";
        // The braces evaluate from left to right, so the sort key is made from `text` before the
        // last member moves it away. Keep the name behind the key.
        entries.push_back({item->GetPosition(), qmt_collation::GetSortKeyIgnoreCase(localeName, text),
                           item->GetID(), std::move(text)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The id settles equal positions and names, so the text does not depend on the order of
        // the list.
        return std::tie(a.position, a.sortKey, a.id) < std::tie(b.position, b.sortKey, b.id);
    });
    std::u16string joined;
    for (const Entry& entry : entries) {
        if (!joined.empty())
            joined += u", ";
        joined += entry.name;
    }
    return joined;
}

} // namespace

// The owner is kept by reference and has to outlive the filter.
CFilter::CFilter(CFilters& owner, bool owned) : m_owner(owner), m_owned(owned) {}

CFilter::~CFilter() = default;

// A filter that is not owned deletes itself here, so it must come from `new` and must not be
// touched afterwards. For an owned one the call does nothing, as its holder ends its life.
void CFilter::Release()
{
    if (!m_owned)
        delete this;
}

// Ties the filter to a stored setting. Name, rules and lists stay as they are.
void CFilter::SetSavedAs(std::int32_t id, std::string key)
{
    m_id = id;
    m_key = std::move(key);
}

// The owner, the owned flag, the log source and the display name buffer are not taken over. The
// lists are copied as pointers, so both filters refer to the same items.
void CFilter::CopyFrom(const CFilter& other)
{
    if (&other == this)
        return;
    m_id = other.m_id;
    m_key = other.m_key;
    m_name = other.m_name;
    m_shiftRule = other.m_shiftRule;
    m_workplaceRule = other.m_workplaceRule;
    m_absenceRule = other.m_absenceRule;
    m_overtimeRule = other.m_overtimeRule;
    m_shiftTypes = other.m_shiftTypes;
    m_workplaces = other.m_workplaces;
    m_leaveTypes = other.m_leaveTypes;
}

void CFilter::Refresh()
{
    // A saved filter is replaced as a whole by its stored state, so changes made to this object
    // and not stored are lost.
    if (IsSaved()) {
        if (std::unique_ptr<CFilter> stored = m_owner.FindByID(m_id)) {
            CopyFrom(*stored);
            return;
        }
        // The setting went away (deleted here or by another client): what
        // the user sees stays, but it is no longer that saved filter.
        m_id = -1;
        m_key.clear();
        m_name.clear();
    }
    // Reached by filters that are not saved or no longer so. The rules stay even if a list runs
    // empty; a "listed" rule with an empty list then hides everything it is applied to.
    qmt_data::IData* data = m_owner.Data();
    Prune(m_shiftTypes, data != nullptr ? data->GetShiftTypes() : nullptr);
    Prune(m_workplaces, data != nullptr ? data->GetWorkplaces() : nullptr);
    Prune(m_leaveTypes, data != nullptr ? data->GetLeaveTypes() : nullptr);
}

void CFilter::Reset()
{
    // -1 is the id of a filter that is not saved.
    m_id = -1;
    m_key.clear();
    m_name.clear();
    m_shiftRule = m_workplaceRule = m_absenceRule = m_overtimeRule = 0;
    m_shiftTypes.clear();
    m_workplaces.clear();
    m_leaveTypes.clear();
}

// Only the rules count: a list left over under another rule restricts nothing.
bool CFilter::HasRestrictions() const
{
    return m_shiftRule != 0 || m_workplaceRule != 0 || m_absenceRule != 0 || m_overtimeRule != 0;
}

bool CFilter::Equals(const CFilter& other, bool ignoreName) const
{
    if (m_shiftRule != other.m_shiftRule || m_workplaceRule != other.m_workplaceRule ||
        m_absenceRule != other.m_absenceRule || m_overtimeRule != other.m_overtimeRule)
        return false;
    // The rules are equal by now, so testing this side's rule is enough. Lists are compared only
    // where the rule uses them; a leftover list makes no difference. The id and key are not
    // compared at all.
    if (m_shiftRule == ShiftRuleListed && !SameSet(m_shiftTypes, other.m_shiftTypes))
        return false;
    if (m_workplaceRule == WorkplaceRuleListed && !SameSet(m_workplaces, other.m_workplaces))
        return false;
    if (m_absenceRule == AbsenceRuleListed && !SameSet(m_leaveTypes, other.m_leaveTypes))
        return false;
    return ignoreName || m_name == other.m_name;
}

std::u16string CFilter::GetDescription() const
{
    if (!HasRestrictions())
        return m_owner.Text(TextNoRestrictions);
    std::vector<std::u16string> phrases;
    // The text number is the first one plus the rule, so the texts must stand in the order of the
    // rule values. A shift rule outside the known values adds no phrase.
    if (m_shiftRule >= ShiftRuleHideAll && m_shiftRule <= ShiftRuleHideCustom)
        phrases.push_back(m_owner.Text(TextShiftRuleFirst + m_shiftRule));
    else if (m_shiftRule == ShiftRuleListed)
        phrases.push_back(m_shiftTypes.empty() ? m_owner.Text(TextNoShiftTypeListed) : JoinNames(m_shiftTypes));
    // The two workplace rules are named one by one; a listed rule gives the item names, or a text
    // of its own when the list is empty.
    if (m_workplaceRule == WorkplaceRuleHideWithout || m_workplaceRule == WorkplaceRuleHideWith)
        phrases.push_back(m_owner.Text(TextWorkplaceRuleFirst + m_workplaceRule));
    else if (m_workplaceRule == WorkplaceRuleListed)
        phrases.push_back(m_workplaces.empty() ? m_owner.Text(TextNoWorkplaceListed) : JoinNames(m_workplaces));
    if (m_absenceRule == AbsenceRuleHideAll)
        phrases.push_back(m_owner.Text(TextAbsenceRuleFirst + m_absenceRule));
    else if (m_absenceRule == AbsenceRuleListed)
        phrases.push_back(m_leaveTypes.empty() ? m_owner.Text(TextNoLeaveTypeListed) : JoinNames(m_leaveTypes));
    std::u16string description;
    for (const std::u16string& phrase : phrases) {
        if (!description.empty())
            description += u", ";
        description += phrase;
    }
    return description;
}

// A name given by the user wins over the description made from the rules.
std::u16string CFilter::GetDisplayText() const
{
    return m_name.empty() ? GetDescription() : m_name;
}

const char16_t* CFilter::GetDisplayName()
{
    // The text is kept in a member so that the returned pointer outlives the call. It holds until
    // the next call or the end of the filter.
    m_displayName = GetDisplayText();
    return m_displayName.c_str();
}

// True means hidden. A null item and an item of none of these kinds are hidden too.
// `restrictAbsences` matters to absences alone.
bool CFilter::TestItem(qmt_data::IScheduleItem* item, bool restrictAbsences)
{
    if (item == nullptr)
        return true;
    if (item->IsFixedShift())
        return TestFixedShift(item->GetFixedShift());
    if (item->IsModifiedShift())
        return TestModifiedShift(item->GetModifiedShift());
    if (item->IsCustomShift())
        return TestCustomShift(item->GetCustomShift());
    if (item->IsShiftCycleShift())
        return TestShiftCycleShift(item->GetShiftCycleElement());
    if (item->IsAbsence())
        return TestAbsence(item->GetAbsence(), restrictAbsences);
    return true;
}

bool CFilter::TestOvertime(qmt_data::IOvertime* overtime) const
{
    // Overtime has no list: one rule value hides it, and with the others it shows.
    return overtime == nullptr || m_overtimeRule == OvertimeRuleHidden;
}

bool CFilter::TestAbsence(qmt_data::IAbsence* absence, bool restrictAbsences) const
{
    if (absence == nullptr)
        return true;
    // This comes before `restrictAbsences` is looked at: without an absence rule absences show
    // even when restricted. With the listed rule, the restriction hides even an absence whose
    // leave type is in the list.
    if (m_absenceRule == AbsenceRuleNone)
        return false;
    if (m_absenceRule == AbsenceRuleHideAll || restrictAbsences)
        return true;
    return TestLeaveType(absence->GetLeaveType());
}

// A shift shows only if both the workplace rule and the shift rule let it through.
// ShiftRuleHideShiftTypes is settled here, as TestShiftType does not know it.
bool CFilter::TestShift(qmt_data::IWorkplace* workplace, qmt_data::IShiftType* shiftType) const
{
    if (m_shiftRule == ShiftRuleHideShiftTypes || TestWorkplace(workplace))
        return true;
    return TestShiftType(shiftType);
}

bool CFilter::TestShiftCycleShift(qmt_data::IShiftCycleElement* element) const
{
    return element == nullptr || TestShift(element->GetWorkplace(), element->GetShiftType());
}

bool CFilter::TestModifiedShift(qmt_data::IModifiedShift* shift) const
{
    return shift == nullptr || TestShift(shift->GetWorkplace(), shift->GetShiftType());
}

bool CFilter::TestFixedShift(qmt_data::IFixedShift* shift) const
{
    return shift == nullptr || TestShift(shift->GetWorkplace(), shift->GetShiftType());
}

bool CFilter::TestCustomShift(qmt_data::ICustomShift* shift) const
{
    if (shift == nullptr || TestWorkplace(shift->GetWorkplace()))
        return true;
    // A custom shift is judged without a shift type, so it cannot be in the list: the listed rule
    // hides it, just like the rules that hide all or custom shifts. Only no rule and the rule
    // against shift types let it through.
    return m_shiftRule != ShiftRuleNone && m_shiftRule != ShiftRuleHideShiftTypes;
}

bool CFilter::TestWorkplace(qmt_data::IWorkplace* workplace) const
{
    switch (m_workplaceRule) {
    case WorkplaceRuleNone:
        return false;
    case WorkplaceRuleHideWithout:
        return workplace == nullptr;
    case WorkplaceRuleHideWith:
        return workplace != nullptr;
    // Takes the listed rule and also a number that is not known, such as one read from a stored
    // text. A shift without a workplace cannot be in the list and is hidden.
    default:
        return workplace == nullptr || !Contains(m_workplaces, workplace);
    }
}

bool CFilter::TestLeaveType(qmt_data::ILeaveType* leaveType) const
{
    switch (m_absenceRule) {
    case AbsenceRuleNone:
        return false;
    case AbsenceRuleHideAll:
        return true;
    // As with workplaces, an unknown number works like the listed rule, and an absence without a
    // leave type is hidden.
    default:
        return leaveType == nullptr || !Contains(m_leaveTypes, leaveType);
    }
}

bool CFilter::TestShiftType(qmt_data::IShiftType* shiftType) const
{
    if (m_shiftRule == ShiftRuleHideAll)
        return true;
    if (m_shiftRule == ShiftRuleListed)
        return shiftType == nullptr || !Contains(m_shiftTypes, shiftType);
    // Other rules, among them the one against custom shifts and unknown numbers, leave shifts with
    // a type visible. This differs from workplaces, where an unknown number works like the list.
    return false;
}

std::u16string CFilter::ToJSON() const
{
    // Written by hand rather than through an object so that the integers
    // stay exact and the members keep their fixed order ("id" before
    // "rule", the members in key order), as the stored texts have them.
    auto rule = [](std::u16string_view key, std::int32_t value, const std::u16string& ids) {
        // Builds one member, such as "o": {"rule": 1}. The ids are left out when the text for them
        // is empty.
        std::u16string member = u"\"";
        member += key;
        member += u"\": {";
        if (!ids.empty())
            member += u"\"id\": " + ids + u",";
        member += u"\"rule\": " + Number(value) + u"}";
        return member;
    };
    std::vector<std::u16string> members;
    // A rule of 0 is not written, since reading a missing member gives 0 again. A filter without
    // rules and name becomes {}. Ids go out only under the listed rule, so a list left over from
    // another rule is lost in the stored text.
    if (m_absenceRule != 0)
        members.push_back(rule(u"a", m_absenceRule,
                               m_absenceRule == AbsenceRuleListed && !m_leaveTypes.empty() ? IdArray(m_leaveTypes)
                                                                                           : u""));
    if (!m_name.empty()) {
        // The name is free text, so it goes through CJSONString instead of being pasted between
        // quotes.
        qmt_json::CJSONString name(m_name);
        members.push_back(u"\"meta\": {\"name\": " + name.ToString(false) + u"}");
    }
    if (m_overtimeRule != 0)
        members.push_back(rule(u"o", m_overtimeRule, u""));
    if (m_shiftRule != 0)
        members.push_back(rule(u"s", m_shiftRule,
                               m_shiftRule == ShiftRuleListed && !m_shiftTypes.empty() ? IdArray(m_shiftTypes)
                                                                                       : u""));
    if (m_workplaceRule != 0)
        members.push_back(rule(u"w", m_workplaceRule,
                               m_workplaceRule == WorkplaceRuleListed && !m_workplaces.empty()
                                   ? IdArray(m_workplaces)
                                   : u""));
    std::u16string text = u"{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += u",";
        text += members[i];
    }
    return text + u"}";
}

void CFilter::Log(std::u16string_view text) const
{
    // With the source "x" a line starts "Saved filter x: "; without one the extra blank is left
    // out as well.
    std::u16string line = u"Saved filter";
    if (!m_source.empty())
        line += u" " + std::u16string(m_source.begin(), m_source.end());
    line += u": ";
    line += text;
    m_owner.Log(line);
}

// Reads one rule and, if `ids` is given, its id list. What is missing or unusable is skipped, so
// `rule` keeps the value it came with; FromJSON has set it to 0 by then.
void CFilter::ReadRuleMember(const qmt_json::CJSONObject& root, std::u16string_view key, std::int32_t& rule,
                             std::vector<std::int32_t>* ids) const
{
    const qmt_json::CJSONValue* value = root.Find(key);
    if (value == nullptr)
        return;
    const std::u16string where = u"\"" + std::u16string(key) + u"\"";
    if (value->type != qmt_json::CJSONValue::Object) {
        Log(where + u" is not an object; skipped");
        return;
    }
    // The type check above is what allows this cast; the same pattern is used for the other JSON
    // values.
    const auto* object = static_cast<const qmt_json::CJSONObject*>(value);
    if (const qmt_json::CJSONValue* ruleValue = object->Find(u"rule")) {
        switch (ruleValue->type) {
        case qmt_json::CJSONValue::Number:
            // A fraction is cut off, so 4.7 is read as rule 4, while 1e10 does not fit and gives
            // 0.
            if (!NumberToInt(static_cast<const qmt_json::CJSONNumber*>(ruleValue)->value, rule)) {
                rule = 0;
                Log(where + u" has a rule outside the integer range; read as 0");
            }
            break;
        case qmt_json::CJSONValue::Boolean:
        case qmt_json::CJSONValue::String:
            // "4" is rule 4, true rule 1; a text without leading digits is 0.
            rule = object->GetInt(u"rule", 0);
            break;
        default:
            Log(where + u" has a rule that is not a number; read as 0");
            break;
        }
    }
    if (ids == nullptr)
        return;
    // The ids are read whatever the rule is, even if the rule itself was unusable.
    const qmt_json::CJSONValue* idValue = object->Find(u"id");
    if (idValue == nullptr)
        return;
    if (idValue->type != qmt_json::CJSONValue::Array) {
        Log(where + u" has an id list that is not an array; skipped");
        return;
    }
    std::size_t skipped = 0;
    for (const qmt_json::CJSONValue* element : static_cast<const qmt_json::CJSONArray*>(idValue)->elements) {
        std::int32_t id = 0;
        // Stricter than the rule: an id written as the string "3" is skipped, though 3.9 still
        // becomes 3.
        if (element != nullptr && element->type == qmt_json::CJSONValue::Number &&
            NumberToInt(static_cast<const qmt_json::CJSONNumber*>(element)->value, id))
            ids->push_back(id);
        else
            ++skipped;
    }
    // One line with the count, so that a long broken list does not flood the log.
    if (skipped != 0)
        Log(where + u": " + Number(static_cast<std::int32_t>(skipped)) +
            u" id entries that are not integers skipped");
}

// Returns false when the text is empty or no JSON object; the filter is then empty. Damage inside
// the object is logged and skipped, and the result is still true. The id and key are cleared in
// both cases, so SetSavedAs has to come after this call.
bool CFilter::FromJSON(std::u16string_view text, std::string_view source)
{
    Reset();
    // Set before the first Log call, which puts the source into its line.
    m_source = source;
    // An empty text is refused without a log line, unlike a broken one.
    if (text.empty())
        return false;
    std::unique_ptr<qmt_json::CJSONValue> root;
    try {
        qmt_json::CJSONParser parser(text.data(), text.size());
        parser.Parse();
        // The root passes to the unique_ptr, which frees the tree on each way out. Pointers into
        // it, such as `meta` and `name`, must not be kept beyond this function.
        root.reset(parser.TakeRoot());
    } catch (const std::exception&) {
        // The exception's text quotes the input: only the fact is logged.
        Log(u"not valid JSON; skipped");
        return false;
    }
    if (root == nullptr || root->type != qmt_json::CJSONValue::Object) {
        Log(u"not a JSON object; skipped");
        return false;
    }
    const auto& object = static_cast<const qmt_json::CJSONObject&>(*root);

    if (const qmt_json::CJSONValue* meta = object.Find(u"meta")) {
        if (meta->type == qmt_json::CJSONValue::Object) {
            const qmt_json::CJSONValue* name = static_cast<const qmt_json::CJSONObject*>(meta)->Find(u"name");
            // An unusable name does not stop the reading: the rules below still apply.
            if (name != nullptr && name->type == qmt_json::CJSONValue::String)
                m_name = static_cast<const qmt_json::CJSONString*>(name)->text;
            else if (name != nullptr)
                Log(u"a name that is not a string; read as no name");
        } else {
            Log(u"\"meta\" is not an object; skipped");
        }
    }

    // The ids are collected first and turned into items further down, so reading the text does not
    // depend on the data.
    std::vector<std::int32_t> shiftTypeIds, workplaceIds, leaveTypeIds;
    ReadRuleMember(object, u"s", m_shiftRule, &shiftTypeIds);
    ReadRuleMember(object, u"w", m_workplaceRule, &workplaceIds);
    ReadRuleMember(object, u"a", m_absenceRule, &leaveTypeIds);
    ReadRuleMember(object, u"o", m_overtimeRule, nullptr);

    // Without loaded data each id counts as missing and the lists stay empty, while the rules
    // remain in force.
    qmt_data::IData* data = m_owner.Data();
    std::vector<std::int32_t> missing;
    m_shiftTypes = LookUp<qmt_data::IShiftType>(shiftTypeIds, data ? data->GetShiftTypes() : nullptr, missing);
    m_workplaces = LookUp<qmt_data::IWorkplace>(workplaceIds, data ? data->GetWorkplaces() : nullptr, missing);
    m_leaveTypes = LookUp<qmt_data::ILeaveType>(leaveTypeIds, data ? data->GetLeaveTypes() : nullptr, missing);
    // One line covers the three lists together: 2 missing shift types and 1 missing workplace are
    // logged as 3.
    if (!missing.empty())
        Log(Number(static_cast<std::int32_t>(missing.size())) + u" ids of items that no longer exist skipped");
    return true;
}

} // namespace vm_filters
