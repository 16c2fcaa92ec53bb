/*
 * Builds the context menus for group, employee, note, utilization and roster cells, lets the user
 * pick one entry and carries it out. The Append functions add entries to the tree of a
 * CCellContextMenu, which gives each command an id and remembers its kind and optional item.
 * ChooseCellMenuCommand returns the chosen id, and the Execute functions run the command found for
 * it, answering nullopt for kinds that belong to another of them. Commands hold plain pointers to
 * items, so the collected cells must stay alive until the command has finished. Rights are checked
 * silently while a menu is built, and deletions are checked again with messages when they run.
 */
#include "CellContextMenu.h"

#include "LeaveInput.h"
#include "NotesInput.h"
#include "ShiftEditInput.h"
#include "ShiftTypeInput.h"
#include "WorkplaceInput.h"

#include <DataInputItemLists.h>
#include <PlanItemHelpers.h>
#include <QApplication>
#include <QCursor>
#include <MessageBox.h>
#include <QMenu>
#include <RosterList.h>
#include <SharedHelpers.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScheduleItemHelpers.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_shift_types.h>
#include <qmt_settings.h>
#include <set>

namespace {

constexpr int kAbsenceDeletionDescription = 27041;
constexpr int kRosterDeletionDescription = 27200;
constexpr int kDeleteRosterItemQuestion = 27160;
constexpr int kDeleteRosterItemsQuestion = 27161;
constexpr int kShiftTypeNotValidMessage = 32000;
constexpr int kLeaveTypeNotValidMessage = 32001;
constexpr const char16_t* kDisplayFormat = u"%1";

// One chooser for the whole process, created on first use. While it is empty,
// ChooseCellMenuCommand shows a real popup; CScopedCellMenuChooser replaces it for a time.
CellMenuChooser& Chooser()
{
    static CellMenuChooser chooser;
    return chooser;
}

// Qt takes a single ampersand in a menu text as the mark of an access key, so names need theirs
// doubled. The search goes on two places further, past the inserted and the original character:
// "A&B" becomes "A&&B" and continues at index 3. A step of one would find the same ampersand again
// without end.
std::u16string DoubleAmpersands(std::u16string text)
{
    for (std::size_t at = text.find(u'&'); at != std::u16string::npos; at = text.find(u'&', at + 2))
        text.insert(at, 1, u'&');
    return text;
}

// Building a string from a null pointer is undefined, so a missing name becomes an empty text
// here.
std::u16string Text(const char16_t* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text);
}

std::u16string DisplayFormat(const DataEntryHost& host)
{
    return ReadStringSetting(host, "DialogListItemDisplayNameFormat", kDisplayFormat);
}

// The user's own id list of a kind, when the menus are set to use it.
bool UserTypeFilter(const DataEntryHost& host, const char* key, std::u16string& ids)
{
    // On false, ids stays untouched and the caller keeps its full list. A key that exists returns
    // true even when its list is empty, so the caller filters by it all the same.
    if (host.settings == nullptr ||
        !ReadBoolSetting(host, "DataInputContextMenuFilterUserSelectedTypes", false) ||
        !host.settings->Exists(key, true))
        return false;
    ids = ReadStringSetting(host, key, u"");
    return true;
}

// A missing shift type gives 0, which HoldsCategory accepts, so such an item is not held back for
// its category.
std::int32_t CategoryOf(qmt_data::IShiftType* shiftType)
{
    return shiftType == nullptr ? 0 : shiftType->GetCategory();
}

// Unlike CheckEmployeesWritable, this refuses an empty selection, because the menus then have no
// cell to write into. One employee without write access is enough to refuse them all.
bool IsWritableSelection(const DataEntryHost& host, const EmployeeVector& employees)
{
    if (host.data == nullptr || host.data->IsCurrentUserReadOnly() || employees.empty())
        return false;
    return std::all_of(employees.begin(), employees.end(), [&](qmt_data::IEmployee* employee) {
        return host.data->GetEmployeeAccessLevel(employee) == qmt_data::AccessReadWrite;
    });
}

template <class Item>
qmt_plan::DisplayList<Item> SortedDisplayList(const std::vector<Item*>& items, const std::u16string& format)
{
    qmt_plan::DisplayList<Item> list;
    qmt_plan::MakeDisplayList(list, items, format);
    qmt_plan::SortDisplayList(list);
    return list;
}

// Returns null when the command carries no item or one of another type. For the removal and reset
// commands null has a meaning of its own: take all matching items of the cells.
template <class Item> Item* ItemOf(const CellMenuCommand& command)
{
    Item* const* item = std::get_if<Item*>(&command.item);
    return item == nullptr ? nullptr : *item;
}

// A negative result means that nothing was sent; zero and above count as sent.
DataInputOutcome OutcomeOfSend(int result)
{
    return result < 0 ? DataInputOutcome::Nothing : DataInputOutcome::Sent;
}

// Releases computed schedule items (clones) when it ends.
struct CloneList
{
    ScheduleItemVector items;
    CloneList() = default;
    // Each pointer in the list stands for one reference to release. A copied list would release
    // the same clones twice, so copying is forbidden.
    CloneList(const CloneList&) = delete;
    CloneList& operator=(const CloneList&) = delete;
    ~CloneList()
    {
        for (qmt_data::IScheduleItem* item : items)
            item->Release();
    }
};

// Walks the tree depth first and fills one id map for all levels, so the chosen action is found
// however deep its submenu lies. Separators and submenu titles get no id, since they cannot be
// chosen as commands.
void AddEntries(QMenu* menu, const CellMenuEntry& level, std::map<QAction*, unsigned>& ids)
{
    for (const auto& entry : level.children) {
        switch (entry->type) {
        case CellMenuEntry::Type::Separator:
            menu->addSeparator();
            break;
        case CellMenuEntry::Type::Submenu:
            AddEntries(menu->addMenu(qmt_platform::ToQString(entry->text)), *entry, ids);
            break;
        case CellMenuEntry::Type::Command:
            ids[menu->addAction(qmt_platform::ToQString(entry->text))] = entry->commandId;
            break;
        }
    }
}

} // namespace

CCellContextMenu::CCellContextMenu(unsigned firstCommandId) : m_nextCommandId(firstCommandId)
{
    // The root counts as a submenu whose text is never shown, so entries are added to it in the
    // same way as to a real submenu.
    m_root.type = CellMenuEntry::Type::Submenu;
}

CellMenuEntry& CCellContextMenu::AddSubmenu(CellMenuEntry& parent, int stringId)
{
    auto entry = std::make_unique<CellMenuEntry>();
    entry->type = CellMenuEntry::Type::Submenu;
    entry->textId = stringId;
    entry->text = qmt_platform::ResString(stringId);
    parent.children.push_back(std::move(entry));
    // The entry lives on the heap behind a unique_ptr, so this reference stays valid when the
    // parent later gets more children and its vector moves.
    return *parent.children.back();
}

unsigned CCellContextMenu::AddItem(CellMenuEntry& menu, int stringId, CellCommand kind, CellMenuItem item)
{
    // Ampersands are not doubled here, because those in a string resource mark the access key.
    const unsigned id = AddItemText(menu, qmt_platform::ResString(stringId), kind, item, false);
    menu.children.back()->textId = stringId;
    return id;
}

unsigned CCellContextMenu::AddItemText(CellMenuEntry& menu, std::u16string text, CellCommand kind,
                                       CellMenuItem item, bool escapeAmpersands)
{
    auto entry = std::make_unique<CellMenuEntry>();
    entry->text = escapeAmpersands ? DoubleAmpersands(std::move(text)) : std::move(text);
    // Ids count upward from the constructor's first id and are unique within this menu. That first
    // id must be above 0, because the choosers return 0 for "nothing chosen".
    entry->commandId = m_nextCommandId++;
    m_commands[entry->commandId] = {kind, item};
    menu.children.push_back(std::move(entry));
    return menu.children.back()->commandId;
}

void CCellContextMenu::AddSeparator(CellMenuEntry& menu)
{
    auto entry = std::make_unique<CellMenuEntry>();
    entry->type = CellMenuEntry::Type::Separator;
    menu.children.push_back(std::move(entry));
}

// Lets the Append functions add separators freely without knowing whether anything comes before or
// after. With S for a separator, S A S S B S loses the leading one, then one of the pair, then the
// last, and A S B remains. It treats one level only, so a submenu needs a call of its own.
void CCellContextMenu::TidySeparators(CellMenuEntry& menu)
{
    auto& lines = menu.children;
    const auto isSeparator = [](const std::unique_ptr<CellMenuEntry>& entry) {
        return entry->type == CellMenuEntry::Type::Separator;
    };
    // The index moves on only when nothing was erased; after an erase the next line has slid into
    // the same place and must be tested too.
    for (std::size_t i = 0; i < lines.size();) {
        const bool leading = i == 0;
        const bool doubled = i > 0 && isSeparator(lines[i - 1]);
        if (isSeparator(lines[i]) && (leading || doubled))
            lines.erase(lines.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // The loop has already merged neighbours, so at most one separator can be left at the end.
    if (!lines.empty() && isSeparator(lines.back()))
        lines.pop_back();
}

// An unknown id, such as the 0 of a dismissed menu, yields a default command instead of an error;
// callers then compare its kind.
CellMenuCommand CCellContextMenu::Command(unsigned commandId) const
{
    const auto found = m_commands.find(commandId);
    return found == m_commands.end() ? CellMenuCommand{} : found->second;
}

// Looks only at commands without an item. An entry of the same kind that names a particular item
// does not count.
bool CCellContextMenu::HasCommand(CellCommand kind) const
{
    return std::any_of(m_commands.begin(), m_commands.end(), [&](const auto& command) {
        return command.second.kind == kind && std::holds_alternative<std::monostate>(command.second.item);
    });
}

unsigned ChooseCellMenuCommand(const CCellContextMenu& menu)
{
    // An installed chooser comes before the test for an empty menu, so it is also called for a
    // menu without entries.
    if (Chooser())
        return Chooser()(menu);
    if (menu.Root().children.empty())
        return 0;
    QMenu popup(QApplication::activeWindow());
    std::map<QAction*, unsigned> ids;
    AddEntries(&popup, menu.Root(), ids);
    QAction* chosen = popup.exec(QCursor::pos());
    const auto found = ids.find(chosen);
    // A dismissed popup returns a null action. AddEntries never stores null as a key, so the
    // search fails and 0 goes back.
    return found == ids.end() ? 0 : found->second;
}

// Takes the current chooser out before putting in the new one. Nested scopes must end in reverse
// order, or a destructor brings back the wrong chooser.
CScopedCellMenuChooser::CScopedCellMenuChooser(CellMenuChooser chooser) : m_previous(std::move(Chooser()))
{
    Chooser() = std::move(chooser);
}

CScopedCellMenuChooser::~CScopedCellMenuChooser()
{
    Chooser() = std::move(m_previous);
}

// Offers the shift types that are not hidden, in display order, cut down to the user's own id list
// if one is in use and then to the categories the user holds. The entry for a new custom shift
// depends on its own right, so it can appear without any shift type below it.
void AppendShiftTypeEntries(const DataEntryHost& host, CCellContextMenu& menu)
{
    if (host.data == nullptr)
        return;
    std::vector<qmt_data::IShiftType*> shiftTypes;
    qmt_data::IShiftTypes* all = host.data->GetShiftTypes();
    for (std::int32_t i = 0; i < all->GetCount(); ++i)
        if (qmt_data::IShiftType* shiftType = all->GetAt(i); !shiftType->IsHidden())
            shiftTypes.push_back(shiftType);
    qmt_plan::DisplayList<qmt_data::IShiftType> candidates =
        SortedDisplayList(shiftTypes, DisplayFormat(host));
    if (std::u16string ids; UserTypeFilter(host, "CustomShiftTypeFilter", ids))
        qmt_plan::FilterListByIDs(candidates, ids);
    const bool customShifts = CanScheduleCustomShifts(host, false);
    if (candidates.empty() && !customShifts)
        return;
    std::erase_if(candidates,
                  [&](const auto& pair) { return !HoldsCategory(host, pair.first->GetCategory()); });
    CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30070);
    if (customShifts) {
        // This command has no item; the line after it is needed only when shift types follow.
        menu.AddItem(submenu, 30071, CellCommand::NewCustomShift);
        if (!candidates.empty())
            menu.AddSeparator(submenu);
    }
    for (const auto& [shiftType, text] : candidates)
        menu.AddItemText(submenu, text, CellCommand::EnterShiftType, shiftType, true);
}

// Offers removal at the coarsest level the rights allow: one direct entry when the cells hold a
// single kind of shift, otherwise a submenu with "all", the custom shifts and each shift type the
// user may change. Absences are left out, as AppendDeleteAbsenceEntries deals with them.
void AppendRemoveShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                              const ScheduleItemVector& cellItems, bool singleDay)
{
    // The shifts by shift type; custom shifts form the group without one.
    std::map<qmt_data::IShiftType*, std::size_t> groups;
    for (qmt_data::IScheduleItem* item : cellItems)
        if (!item->IsAbsence())
            ++groups[item->IsCustomShift() ? nullptr : item->GetShiftType()];
    const bool customShifts = CanScheduleCustomShifts(host, false);
    std::vector<qmt_data::IShiftType*> allowed;
    bool customAllowed = false;
    // Each group is allowed or refused as a whole: custom shifts by the custom-shift right, the
    // others by their type's category.
    for (const auto& [shiftType, count] : groups) {
        if (shiftType == nullptr)
            customAllowed = customShifts;
        else if (HoldsCategory(host, shiftType->GetCategory()))
            allowed.push_back(shiftType);
    }
    const std::size_t allowedCount = allowed.size() + (customAllowed ? 1 : 0);
    if (allowedCount == 0)
        return;
    // One group needs no submenu: one shift gives 30090, several give 30091. The exception is a
    // single day with several custom shifts, which go to the submenu so that each can be removed
    // by name.
    if (groups.size() == 1 && allowedCount == 1) {
        const auto& [shiftType, count] = *groups.begin();
        if (!(singleDay && shiftType == nullptr && count > 1)) {
            menu.AddItem(menu.Root(), count == 1 ? 30090 : 30091, CellCommand::RemoveShifts);
            return;
        }
    }
    CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30100);
    // Without an item, RemoveShifts takes every shift in the cells. It may therefore be offered
    // only when no group was refused; with two of three groups allowed, the submenu lists just
    // those two.
    if (allowedCount == groups.size()) {
        menu.AddItem(submenu, 30101, CellCommand::RemoveShifts);
        menu.AddSeparator(submenu);
    }
    if (customAllowed) {
        // On a single day each custom shift gets an entry with its own item. Over several days
        // there is one entry without an item, which removes them all.
        if (singleDay) {
            for (qmt_data::IScheduleItem* item : cellItems)
                if (qmt_data::ICustomShift* custom = item->GetCustomShift())
                    menu.AddItemText(submenu, Text(custom->GetName()), CellCommand::RemoveCustomShifts,
                                     custom, true);
        } else {
            // customAllowed is set only while visiting the null group, so at() always finds that
            // key here.
            menu.AddItem(submenu, groups.at(nullptr) == 1 ? 30102 : 30103, CellCommand::RemoveCustomShifts);
        }
        menu.AddSeparator(submenu);
    }
    for (const auto& [shiftType, text] : SortedDisplayList(allowed, DisplayFormat(host)))
        menu.AddItemText(submenu, text, CellCommand::RemoveShifts, shiftType, true);
    // The separator after the custom shifts is left at the end when no shift type is allowed; this
    // takes it away.
    CCellContextMenu::TidySeparators(submenu);
}

// One custom shift gets a direct entry, several on one day get a submenu by name. Several spread
// over a range get nothing, since names alone would not tell their days apart.
void AppendCustomShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                              const ScheduleItemVector& cellItems, bool singleDay)
{
    if (!CanScheduleCustomShifts(host, false))
        return;
    std::vector<qmt_data::ICustomShift*> customs;
    for (qmt_data::IScheduleItem* item : cellItems)
        if (qmt_data::ICustomShift* custom = item->GetCustomShift())
            customs.push_back(custom);
    if (customs.size() == 1) {
        menu.AddItem(menu.Root(), 30080, CellCommand::EditCustomShift, customs.front());
    } else if (customs.size() > 1 && singleDay) {
        CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30081);
        for (qmt_data::ICustomShift* custom : customs)
            menu.AddItemText(submenu, Text(custom->GetName()), CellCommand::EditCustomShift, custom, true);
    }
}

// Adds up to three things: a new modified shift made from a planned one, editing an existing one,
// and resetting. The first two need a single day; resetting also works over a range. Planned means
// a fixed shift or a shift from a cycle.
void AppendModifiedShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                const ScheduleItemVector& cellItems, bool singleDay)
{
    const auto shiftTypeName = [](qmt_data::IShiftType* shiftType) {
        return shiftType == nullptr ? std::u16string() : Text(shiftType->GetName());
    };
    if (singleDay) {
        ScheduleItemVector candidates;
        std::size_t planned = 0;
        for (qmt_data::IScheduleItem* item : cellItems) {
            if (!item->IsFixedShift() && !item->IsShiftCycleShift())
                continue;
            // Counts planned shifts before the category test, so the menu depends on what the cell
            // holds and not on what is allowed. With two planned shifts and one allowed, a submenu
            // still names the one that would be modified.
            ++planned;
            if (HoldsCategory(host, CategoryOf(item->GetShiftType())))
                candidates.push_back(item);
        }
        if (!candidates.empty()) {
            if (planned == 1) {
                menu.AddItem(menu.Root(), 30110, CellCommand::NewModifiedShift, candidates.front());
            } else {
                CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30111);
                // Two planned shifts of the same type would give two entries with the same text,
                // so only the first item of each type is listed.
                std::set<qmt_data::IShiftType*> seen;
                for (qmt_data::IScheduleItem* item : candidates)
                    if (seen.insert(item->GetShiftType()).second)
                        menu.AddItemText(submenu, shiftTypeName(item->GetShiftType()),
                                         CellCommand::NewModifiedShift, item, true);
            }
        }
    }

    // All modified shifts are kept beside the allowed ones; the difference in size later shows
    // whether a command for all of them may be offered.
    ModifiedShiftVector modified;
    ModifiedShiftVector allowed;
    for (qmt_data::IScheduleItem* item : cellItems) {
        if (qmt_data::IModifiedShift* shift = item->GetModifiedShift()) {
            modified.push_back(shift);
            if (HoldsCategory(host, CategoryOf(shift->GetShiftType())))
                allowed.push_back(shift);
        }
    }
    if (allowed.empty())
        return;
    if (singleDay) {
        // With one modified shift in total and a non-empty allowed list, that one must be the
        // allowed one, so front() needs no further test.
        if (modified.size() == 1) {
            menu.AddItem(menu.Root(), 30120, CellCommand::EditModifiedShift, modified.front());
        } else {
            CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30121);
            for (qmt_data::IModifiedShift* shift : allowed)
                menu.AddItemText(submenu, shiftTypeName(shift->GetShiftType()),
                                 CellCommand::EditModifiedShift, shift, true);
        }
    }
    // Resetting without an item resets every modified shift in the cells, so that entry requires
    // the right to all of them. Over a range with one refused shift, no reset is offered at all,
    // because there is no submenu to choose from.
    const bool allAllowed = allowed.size() == modified.size();
    if (modified.size() == 1) {
        menu.AddItem(menu.Root(), 30130, CellCommand::ResetModifiedShifts);
    } else if (singleDay) {
        CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30140);
        if (allAllowed) {
            menu.AddItem(submenu, 30141, CellCommand::ResetModifiedShifts);
            menu.AddSeparator(submenu);
        }
        for (qmt_data::IModifiedShift* shift : allowed)
            menu.AddItemText(submenu, shiftTypeName(shift->GetShiftType()), CellCommand::ResetModifiedShifts,
                             shift, true);
    } else if (allAllowed) {
        menu.AddItem(menu.Root(), 30131, CellCommand::ResetModifiedShifts);
    }
}

// Offers setting a workplace in one of three forms: the dialog, a direct entry for the only
// candidate, or a submenu. allItems are the shifts the command will work on, changeableItems those
// of them the user may change.
void AppendWorkplaceEntries(const DataEntryHost& host, CCellContextMenu& menu,
                            const ScheduleItemVector& allItems, const ScheduleItemVector& changeableItems,
                            bool offerDialog)
{
    if (changeableItems.empty() || host.data == nullptr)
        return;
    qmt_plan::DisplayList<qmt_data::IWorkplace> candidates;
    qmt_plan::GetWorkplaceList(host.data->GetWorkplaces(), candidates, DisplayFormat(host), true);
    if (std::u16string ids; UserTypeFilter(host, "CustomWorkplaceFilter", ids))
        qmt_plan::FilterListByIDs(candidates, ids);
    // When all changeable shifts already share a workplace, choosing it again would change
    // nothing, so it is dropped from the list. If it was the only candidate, no entry remains.
    qmt_data::IWorkplace* common = changeableItems.front()->GetWorkplace();
    if (common != nullptr &&
        std::all_of(changeableItems.begin(), changeableItems.end(),
                    [&](qmt_data::IScheduleItem* item) { return item->GetWorkplace() == common; }))
        std::erase_if(candidates, [&](const auto& pair) { return pair.first == common; });
    if (candidates.empty())
        return;
    // The dialog is offered as soon as one of several shifts can be changed, unlike the direct
    // entries below.
    if (offerDialog && allItems.size() > 1) {
        menu.AddItem(menu.Root(), 30170, CellCommand::SetWorkplaceDialog);
        return;
    }
    // SetWorkplace acts on all shifts of the cells, so one that cannot be changed rules out the
    // direct entries.
    if (allItems.size() != changeableItems.size())
        return;
    if (candidates.size() == 1) {
        // The name's ampersands show; the string's own mark its access key.
        const QString text = qmt_platform::FormatResString(
            30164, {qmt_platform::ToQString(DoubleAmpersands(candidates.front().second))});
        // The name was escaped above and the resource text carries its access key, so a second
        // doubling of the finished text would spoil both.
        menu.AddItemText(menu.Root(), qmt_platform::FromQString(text), CellCommand::SetWorkplace,
                         candidates.front().first, false);
        // AddItemText knows no string id, so the id is added by hand, as AddItem does it for its
        // own entries.
        menu.Root().children.back()->textId = 30164;
        return;
    }
    CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30160);
    for (const auto& [workplace, text] : candidates)
        menu.AddItemText(submenu, text, CellCommand::SetWorkplace, workplace, true);
}

// Works on clones that are released on return. That is possible because the entries store
// workplaces or no item, never a clone; the command clones the cells again when it runs.
void AppendWorkplaceSection(const DataEntryHost& host, CCellContextMenu& menu,
                            const ScheduleItemVector& cellItems, bool offerDialog)
{
    CloneList shifts;
    qmt_plan::CloneShiftItems(shifts.items, cellItems);
    ScheduleItemVector changeable;
    FilterChangeableScheduleItems(host, changeable, shifts.items);
    AppendWorkplaceEntries(host, menu, shifts.items, changeable, offerDialog);

    CloneList withWorkplace;
    qmt_plan::CloneItemsWithWorkplace(withWorkplace.items, cellItems);
    ScheduleItemVector changeableWithWorkplace;
    if (FilterChangeableScheduleItems(host, changeableWithWorkplace, withWorkplace.items) == 0)
        return;
    if (offerDialog && withWorkplace.items.size() > 1) {
        // The first half may have added the dialog entry already. Since the same dialog serves
        // both cases, a second one is avoided.
        if (!menu.HasCommand(CellCommand::SetWorkplaceDialog))
            menu.AddItem(menu.Root(), 30170, CellCommand::SetWorkplaceDialog);
    } else if (changeableWithWorkplace.size() == withWorkplace.items.size()) {
        // RemoveWorkplace acts on every item with a workplace, so it is offered only when all of
        // them can be changed. One item gives 30162, several give 30163.
        menu.AddItem(menu.Root(), withWorkplace.items.size() == 1 ? 30162 : 30163,
                     CellCommand::RemoveWorkplace);
    }
}

// The submenu always starts with an entry without a leave type, which opens the absences dialog.
// It stays even when the id list or the categories leave no leave type to enter directly.
void AppendLeaveTypeEntries(const DataEntryHost& host, CCellContextMenu& menu)
{
    if (host.data == nullptr || host.data->GetLeaveTypes()->GetCount() == 0)
        return;
    qmt_plan::DisplayList<qmt_data::ILeaveType> leaveTypes;
    qmt_plan::GetLeaveTypeList(host.data->GetLeaveTypes(), leaveTypes, DisplayFormat(host), true);
    if (std::u16string ids; UserTypeFilter(host, "CustomLeaveTypeFilter", ids))
        qmt_plan::FilterListByIDs(leaveTypes, ids);
    std::erase_if(leaveTypes,
                  [&](const auto& pair) { return !HoldsCategory(host, pair.first->GetCategory()); });
    CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30040);
    menu.AddItem(submenu, 30041, CellCommand::EnterLeaveType);
    if (leaveTypes.empty())
        return;
    menu.AddSeparator(submenu);
    for (const auto& [leaveType, text] : leaveTypes)
        menu.AddItemText(submenu, text, CellCommand::EnterLeaveType, leaveType, true);
}

// Absences are grouped by leave type. The menu gets a direct entry for a single type, otherwise a
// submenu with the allowed types and, if none was refused, one entry for all.
void AppendDeleteAbsenceEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                const ScheduleItemVector& cellItems)
{
    std::map<qmt_data::ILeaveType*, std::size_t> counts;
    for (qmt_data::IScheduleItem* item : cellItems)
        if (qmt_data::IAbsence* absence = item->GetAbsence())
            ++counts[absence->GetLeaveType()];
    std::vector<qmt_data::ILeaveType*> allowed;
    // An absence without a leave type stays in the counts but is never allowed. A cell with such
    // an absence and one allowed type therefore gets a submenu without the entry for all.
    for (const auto& [leaveType, count] : counts)
        if (leaveType != nullptr && HoldsCategory(host, leaveType->GetCategory()))
            allowed.push_back(leaveType);
    if (allowed.empty())
        return;
    // The only type present must be the allowed one, since the allowed list is not empty. One
    // absence gives 30042, several of the type give 30043.
    if (counts.size() == 1) {
        menu.AddItem(menu.Root(), counts.begin()->second == 1 ? 30042 : 30043, CellCommand::DeleteAbsences);
        return;
    }
    CellMenuEntry& submenu = menu.AddSubmenu(menu.Root(), 30044);
    if (allowed.size() == counts.size()) {
        menu.AddItem(submenu, 30045, CellCommand::DeleteAbsences);
        menu.AddSeparator(submenu);
    }
    for (const auto& [leaveType, text] : SortedDisplayList(allowed, DisplayFormat(host)))
        menu.AddItemText(submenu, text, CellCommand::DeleteAbsences, leaveType, true);
}

// Editing needs exactly one note, because EditNote opens the first of the list. With several notes
// there is only the entry that deletes them all.
void AppendNoteEntries(const DataEntryHost& host, CCellContextMenu& menu, const EmployeeVector& employees,
                       const CellNoteVector& notes, bool singleDay, bool writable)
{
    if (employees.empty())
        return;
    menu.AddSeparator(menu.Root());
    if (writable) {
        // One employee on one day who already has a note gets no entry for a new one; the edit
        // entry below takes its place.
        if (!(singleDay && employees.size() == 1 && notes.size() == 1))
            menu.AddItem(menu.Root(), 30000, CellCommand::NewNote);
        if (notes.size() == 1) {
            menu.AddItem(menu.Root(), 30001, CellCommand::EditNote);
            menu.AddItem(menu.Root(), 30002, CellCommand::DeleteNotes);
        } else if (!notes.empty()) {
            menu.AddItem(menu.Root(), 30003, CellCommand::DeleteNotes);
        }
    }
    // Opening a link changes nothing, so it is offered without write access too. Only a single
    // note qualifies, as with several it would be unclear whose link is meant.
    if (notes.size() == 1 && !GetNoteLink(host, notes.front()).empty()) {
        menu.AddSeparator(menu.Root());
        menu.AddItem(menu.Root(), 30004, CellCommand::OpenNoteLink);
    }
}

// Runs the two leave commands and answers nullopt for any other kind, so that RunMenu can try the
// next function.
std::optional<DataInputOutcome> ExecuteLeaveCommand(const DataEntryHost& host, const CellMenuCommand& command,
                                                    const CellSelection& cells)
{
    qmt_data::ILeaveType* leaveType = ItemOf<qmt_data::ILeaveType>(command);
    switch (command.kind) {
    case CellCommand::EnterLeaveType:
        // With a leave type the absence is entered at once. Without one the dialog opens, and the
        // -1 leaves the time of day to the remembered input.
        if (leaveType != nullptr)
            return OutcomeOfSend(
                EnterLeaveType(host, cells.employees, cells.from, cells.to, cells.planType, leaveType, 0));
        return OpenAbsencesDialog(host, cells.employees, cells.planType, -1, cells.filter, nullptr,
                                  cells.from, cells.to);
    case CellCommand::DeleteAbsences: {
        // A null leave type takes all absences of the cells. The items are borrowed from the
        // selection, which has to outlive the send.
        ScheduleItemVector absences;
        for (qmt_data::IScheduleItem* item : cells.cellItems) {
            qmt_data::IAbsence* absence = item->GetAbsence();
            if (absence != nullptr && (leaveType == nullptr || absence->GetLeaveType() == leaveType))
                absences.push_back(item);
        }
        // The same checks as every other removal, the confirmation question
        // included when "ViewDataInputConfirmDeleteItem" is on.
        if (absences.empty() || !CheckItemsDeletable(host, absences, true, false, true))
            return DataInputOutcome::Nothing;
        qmt_rest::CScheduleDataChanges changes;
        for (qmt_data::IScheduleItem* item : absences)
            qmt_plan::AddScheduleItemDeletion(changes, item);
        return OutcomeOfSend(SendChangesIfAny(host, changes, kAbsenceDeletionDescription));
    }
    default:
        return std::nullopt;
    }
}

// Runs the commands for shifts, custom shifts, modified shifts and workplaces. Kinds that belong
// to leave, notes or the roster return nullopt, which differs from Nothing: Nothing means the
// command was handled here but sent no change.
std::optional<DataInputOutcome> ExecuteCellContextMenuCommand(const DataEntryHost& host,
                                                              const CellMenuCommand& command,
                                                              const CellSelection& cells)
{
    switch (command.kind) {
    case CellCommand::EnterShiftType: {
        qmt_data::IShiftType* shiftType = ItemOf<qmt_data::IShiftType>(command);
        if (shiftType == nullptr)
            return DataInputOutcome::Nothing;
        return OutcomeOfSend(
            EnterShiftTypeAndSend(host, cells.employees, cells.from, cells.to, cells.planType, shiftType));
    }
    case CellCommand::NewCustomShift:
        return OpenNewCustomShiftDialog(host, cells.employees, cells.from, cells.to, cells.planType);
    case CellCommand::EditCustomShift:
        return EditCustomShift(host, ItemOf<qmt_data::ICustomShift>(command));
    case CellCommand::RemoveShifts: {
        qmt_data::IShiftType* shiftType = ItemOf<qmt_data::IShiftType>(command);
        // Collects clones, which are released when this case ends and so live through the checks
        // and the send. Without a shift type all shifts are taken, custom ones included; with one,
        // only the type's shifts that are not custom.
        CloneList removed;
        for (qmt_data::IScheduleItem* item : cells.cellItems)
            if (!item->IsAbsence() &&
                (shiftType == nullptr || (!item->IsCustomShift() && item->GetShiftType() == shiftType)))
                removed.items.push_back(item->Clone());
        // Puts the clones in schedule order before the check and the deletion work through them.
        std::sort(removed.items.begin(), removed.items.end(), qmt_plan::CompareScheduleItems);
        // A removal from the menu runs the same checks as every other
        // removal, with the confirmation question when it is switched on.
        if (removed.items.empty() || !CheckItemsDeletable(host, removed.items, true, false, true))
            return DataInputOutcome::Nothing;
        qmt_rest::CScheduleDataChanges changes;
        for (qmt_data::IScheduleItem* item : removed.items)
            qmt_plan::AddScheduleItemDeletion(changes, item);
        return OutcomeOfSend(SendShiftDeletion(host, changes));
    }
    case CellCommand::RemoveCustomShifts: {
        qmt_data::ICustomShift* only = ItemOf<qmt_data::ICustomShift>(command);
        // A named custom shift is found by comparing pointers, so the cells must hold the same
        // objects from which the menu was built. Without a name all custom shifts are taken.
        ScheduleItemVector items;
        for (qmt_data::IScheduleItem* item : cells.cellItems)
            if (qmt_data::ICustomShift* custom = item->GetCustomShift();
                custom != nullptr && (only == nullptr || custom == only))
                items.push_back(item);
        if (items.empty() || !CheckItemsDeletable(host, items, true, false, true))
            return DataInputOutcome::Nothing;
        qmt_rest::CScheduleDataChanges changes;
        for (qmt_data::IScheduleItem* item : items)
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, item->GetCustomShift());
        return OutcomeOfSend(SendShiftDeletion(host, changes));
    }
    case CellCommand::NewModifiedShift:
        // The item is one of the selection's own cell items, not a copy, so the selection must not
        // be released before the dialog returns.
        return OpenNewModifiedShiftDialog(host, ItemOf<qmt_data::IScheduleItem>(command));
    case CellCommand::EditModifiedShift:
        return EditModifiedShift(host, ItemOf<qmt_data::IModifiedShift>(command));
    case CellCommand::ResetModifiedShifts: {
        // An entry from the submenu names one modified shift; the entry without an item collects
        // all of them from the cells.
        ModifiedShiftVector shifts;
        if (qmt_data::IModifiedShift* shift = ItemOf<qmt_data::IModifiedShift>(command)) {
            shifts.push_back(shift);
        } else {
            for (qmt_data::IScheduleItem* item : cells.cellItems)
                if (qmt_data::IModifiedShift* modified = item->GetModifiedShift())
                    shifts.push_back(modified);
        }
        return OutcomeOfSend(ResetModifiedShifts(host, shifts));
    }
    case CellCommand::SetWorkplace:
    case CellCommand::SetWorkplaceDialog: {
        // Both commands work on the same cloned shifts and differ only in where the workplace
        // comes from: the dialog or the menu entry. The clones are released after the dialog or
        // the send has returned.
        CloneList shifts;
        qmt_plan::CloneShiftItems(shifts.items, cells.cellItems);
        if (command.kind == CellCommand::SetWorkplaceDialog)
            return OpenSetWorkplaceDialog(host, shifts.items);
        return OutcomeOfSend(SetWorkplaceOfItems(host, shifts.items, ItemOf<qmt_data::IWorkplace>(command)));
    }
    case CellCommand::RemoveWorkplace: {
        CloneList items;
        qmt_plan::CloneItemsWithWorkplace(items.items, cells.cellItems);
        return OutcomeOfSend(RemoveWorkplaceOfItems(host, items.items));
    }
    default:
        return std::nullopt;
    }
}

// Deletion works on all notes of the selection, while editing and opening a link take the first.
// The menu offers those two for exactly one note, and the tests for an empty list guard other
// callers.
std::optional<DataInputOutcome> ExecuteNoteCommand(const DataEntryHost& host, const CellMenuCommand& command,
                                                   const CellSelection& cells)
{
    switch (command.kind) {
    case CellCommand::NewNote:
        return OpenNewNoteDialog(host, cells.employees, cells.from, cells.to);
    case CellCommand::DeleteNotes:
        return OutcomeOfSend(ConfirmAndDeleteNotes(host, cells.notes));
    case CellCommand::EditNote:
        if (cells.notes.empty())
            return DataInputOutcome::Nothing;
        return EditNote(host, cells.notes.front());
    case CellCommand::OpenNoteLink:
        if (!cells.notes.empty())
            OpenNoteLink(host, cells.notes.front());
        // Opening a link sends no change, so the outcome is Nothing although the command was
        // carried out.
        return DataInputOutcome::Nothing;
    default:
        return std::nullopt;
    }
}

namespace {

// The common end of the schedule menus: tidy, choose, look up and run. The Execute functions are
// tried in turn until one knows the kind. With notesOnly the leave and shift commands are skipped,
// as a notes row has no cell items for them.
DataInputOutcome RunMenu(const DataEntryHost& host, CCellContextMenu& menu, const CellSelection& cells,
                         bool notesOnly)
{
    CCellContextMenu::TidySeparators(menu.Root());
    const CellMenuCommand command = menu.Command(ChooseCellMenuCommand(menu));
    if (command.kind == CellCommand::None)
        return DataInputOutcome::Nothing;
    std::optional<DataInputOutcome> outcome;
    if (!notesOnly) {
        outcome = ExecuteLeaveCommand(host, command, cells);
        if (!outcome)
            outcome = ExecuteCellContextMenuCommand(host, command, cells);
    }
    if (!outcome)
        outcome = ExecuteNoteCommand(host, command, cells);
    return outcome.value_or(DataInputOutcome::Nothing);
}

// Releases the cell items the menu collected when it ends.
struct MenuCells
{
    // cells.cellItems copies the pointers that items owns. Keeping both in one object makes them
    // end together, so commands never see released items.
    CellSelection cells;
    qmt_plan::ScheduleItemList items;
};

} // namespace

// The menu of a whole group only enters things: shift types, leave types and a note for all its
// employees. No cell items or notes are collected, so nothing is offered that edits or removes.
// Without write access to all employees the menu stays empty.
DataInputOutcome ShowGroupCellContextMenu(const DataEntryHost& host, std::int32_t groupId, std::uint32_t from,
                                          std::uint32_t to, std::int32_t planType,
                                          qmt_filters::IFilter* filter)
{
    if (host.data == nullptr)
        return DataInputOutcome::Nothing;
    if (to < from)
        std::swap(from, to);
    CellSelection cells;
    cells.employees = GetRowEmployees(host, {groupId, 0}, from, to);
    cells.from = from;
    cells.to = to;
    cells.planType = planType;
    cells.filter = filter;
    CCellContextMenu menu;
    // Each section brings its own separator; RunMenu removes those that end up first, last or
    // doubled.
    if (IsWritableSelection(host, cells.employees)) {
        menu.AddSeparator(menu.Root());
        AppendShiftTypeEntries(host, menu);
        menu.AddSeparator(menu.Root());
        AppendLeaveTypeEntries(host, menu);
        menu.AddSeparator(menu.Root());
        menu.AddItem(menu.Root(), 30000, CellCommand::NewNote);
    }
    return RunMenu(host, menu, cells, false);
}

// The fullest of the menus: one employee's cells over one or more days. The items are collected
// first, then the writing sections are added if the employee is writable, and the notes last in
// any case.
DataInputOutcome ShowEmployeeCellContextMenu(const DataEntryHost& host, std::int32_t employeeId,
                                             std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                             qmt_filters::IFilter* filter)
{
    qmt_data::IEmployee* employee = FindEmployee(host, employeeId);
    if (employee == nullptr)
        return DataInputOutcome::Nothing;
    if (to < from)
        std::swap(from, to);
    // The menu collects the row's items day by day (cycle shifts included),
    // and its commands change them a day at a time.
    if (!CheckEntryWithinBounds(from, to, 1))
        return DataInputOutcome::Nothing;
    const bool singleDay = from == to;
    MenuCells state;
    CellSelection& cells = state.cells;
    cells.employees = {employee};
    cells.from = from;
    cells.to = to;
    cells.planType = planType;
    cells.filter = filter;
    const bool writable = IsWritableSelection(host, cells.employees);
    qmt_data::IUserPermit* user = host.data->GetCurrentUser();
    // The value turns into two flags for Collect, of which at most one is set: 2 sets the first, 1
    // the second, anything else neither. A missing user is treated like 2.
    const std::int32_t display = user == nullptr ? 2 : user->GetReadOnlyAbsencesDisplay();
    state.items.Collect(cells.employees, from, to, planType, filter, display == 2, display == 1, 31);
    cells.cellItems = state.items.items;

    CCellContextMenu menu;
    if (writable) {
        menu.AddSeparator(menu.Root());
        AppendShiftTypeEntries(host, menu);
        AppendCustomShiftEntries(host, menu, cells.cellItems, singleDay);
        AppendRemoveShiftEntries(host, menu, cells.cellItems, singleDay);
        menu.AddSeparator(menu.Root());
        AppendModifiedShiftEntries(host, menu, cells.cellItems, singleDay);
        menu.AddSeparator(menu.Root());
        // The dialog is offered for a single day only. Over a range a chosen workplace goes to all
        // shifts at once.
        AppendWorkplaceSection(host, menu, cells.cellItems, singleDay);
        menu.AddSeparator(menu.Root());
        AppendLeaveTypeEntries(host, menu);
        AppendDeleteAbsenceEntries(host, menu, cells.cellItems);
    }
    // Notes are collected without regard to write access, because a read-only user can still open
    // a note's link.
    cells.notes = CollectNotes(host, cells.employees, from, to);
    AppendNoteEntries(host, menu, cells.employees, cells.notes, singleDay, writable);
    return RunMenu(host, menu, cells, false);
}

// Offers the note entries alone, so no items are collected, and the plan type and filter are not
// set. RunMenu is told to try nothing but the note commands.
DataInputOutcome ShowNotesRowContextMenu(const DataEntryHost& host, std::int32_t employeeId,
                                         std::uint32_t from, std::uint32_t to)
{
    qmt_data::IEmployee* employee = FindEmployee(host, employeeId);
    if (employee == nullptr)
        return DataInputOutcome::Nothing;
    if (to < from)
        std::swap(from, to);
    CellSelection cells;
    cells.employees = {employee};
    cells.from = from;
    cells.to = to;
    cells.notes = CollectNotes(host, cells.employees, from, to);
    CCellContextMenu menu;
    AppendNoteEntries(host, menu, cells.employees, cells.notes, from == to,
                      IsWritableSelection(host, cells.employees));
    return RunMenu(host, menu, cells, true);
}

// Returns what the opener returns, or -1 when the shift type or group is unknown, the group is not
// writable, the menu is dismissed or no opener was given. The dates reach the opener in ascending
// order.
int ShowUtilizationCellContextMenu(const DataEntryHost& host, std::int32_t shiftTypeId, std::int32_t groupId,
                                   std::uint32_t from, std::uint32_t to, const SpecialRequirementOpener& open)
{
    if (host.data == nullptr)
        return -1;
    qmt_data::IShiftType* shiftType = host.data->GetShiftTypes()->GetByID(shiftTypeId);
    qmt_data::IGroup* group = host.data->GetGroups()->GetByID(groupId);
    if (shiftType == nullptr || group == nullptr)
        return -1;
    if (to < from)
        std::swap(from, to);
    CCellContextMenu menu;
    if (CheckGroupWritable(host, group, false)) {
        menu.AddSeparator(menu.Root());
        menu.AddItem(menu.Root(), 30200, CellCommand::SpecialShiftRequirement);
    }
    CCellContextMenu::TidySeparators(menu.Root());
    const CellMenuCommand command = menu.Command(ChooseCellMenuCommand(menu));
    if (command.kind != CellCommand::SpecialShiftRequirement || !open)
        return -1;
    return open(shiftType, group, from, to);
}

// ---- the roster's cell menu

void ShowRowNotValidOnDateMessage(const std::u16string& rowName, std::uint32_t date, bool isShiftType)
{
    // Holidays are not named: the weekday is.
    const QString weekday = qmt_platform::LoadResString(1000 + qmt_plan::GetWeekdayOf(date));
    const QString dateText = qmt_platform::ToQString(qmt_toolkit::FormatDateOrDefault(date, u"", u""));
    qmt_platform::MessageBoxById(isShiftType ? kShiftTypeNotValidMessage : kLeaveTypeNotValidMessage,
                                 qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok, nullptr,
                                 {qmt_platform::ToQString(rowName), weekday, dateText});
}

// Tells whether something can be entered in this row on this date. Validity on the date comes
// before the category, so an entry that is not valid shows the message naming the day and not the
// one about rights. Custom shifts have no validity test, just their right.
bool RosterRowAcceptsDate(const DataEntryHost& host, const qmt_plan::CRosterListItem& row, std::uint32_t date,
                          bool showMessages)
{
    // Always returns false, so a case can show its message and refuse in one statement.
    const auto refuse = [&](bool isShiftType) {
        if (showMessages)
            ShowRowNotValidOnDateMessage(row.text, date, isShiftType);
        return false;
    };
    switch (row.kind) {
    case qmt_plan::RosterShiftType:
        if (row.shiftType == nullptr || !row.shiftType->IsValidOn(date))
            return refuse(true);
        return CheckCategories(host, {row.shiftType->GetCategory()}, showMessages);
    case qmt_plan::RosterCustomShifts:
        return CanScheduleCustomShifts(host, showMessages);
    case qmt_plan::RosterLeaveType:
        if (row.leaveType == nullptr || !row.leaveType->IsValidOn(date))
            return refuse(false);
        return CheckCategories(host, {row.leaveType->GetCategory()}, showMessages);
    // Rows of other kinds take no entries and are refused without a message, even when messages
    // are wanted.
    default:
        return false;
    }
}

namespace {

// The items' employees writable, their categories held and, for a custom
// shift among them, custom shifts allowed; no messages.
bool ItemsChangeable(const DataEntryHost& host, const ScheduleItemVector& items)
{
    // An empty list passes for a user who can write, so both callers test for that first.
    EmployeeVector employees;
    std::vector<std::int32_t> categories;
    qmt_plan::GetScheduleItemEmployees(employees, items);
    qmt_plan::GetScheduleItemCategories(categories, items);
    const bool custom = std::any_of(items.begin(), items.end(),
                                    [](qmt_data::IScheduleItem* item) { return item->IsCustomShift(); });
    return CheckEmployeesWritable(host, employees, false) && CheckCategories(host, categories, false) &&
           (!custom || CanScheduleCustomShifts(host, false));
}

} // namespace

// The two entries are independent: a row that no longer accepts the date can still have its items
// deleted. Deletion acts on all items of the cell, so one that cannot be changed hides the entry.
void AppendRosterCellEntries(const DataEntryHost& host, CCellContextMenu& menu, const qmt_plan::CRosterListItem& row,
                             const ScheduleItemVector& items, std::uint32_t date)
{
    if (host.data == nullptr || host.data->IsCurrentUserReadOnly())
        return;
    menu.AddSeparator(menu.Root());
    if (RosterRowAcceptsDate(host, row, date, false))
        menu.AddItem(menu.Root(), 30300, CellCommand::AddEmployeesToRosterRow);
    if (!items.empty() && ItemsChangeable(host, items))
        menu.AddItem(menu.Root(), items.size() == 1 ? 30301 : 30302, CellCommand::DeleteRosterItems);
}

// The roster has no submenus for modified shifts: a new one needs exactly one planned shift in the
// cell, editing exactly one modified shift, and resetting takes all of them. The checks are passed
// as a replacement, so no confirmation question appears while the menu is being built.
void AppendRosterModifiedShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                      const ScheduleItemVector& cellItems, const ScheduleItemVector& modifiedItems)
{
    menu.AddSeparator(menu.Root());
    if (cellItems.size() == 1 && (cellItems.front()->IsFixedShift() || cellItems.front()->IsShiftCycleShift()) &&
        CheckItemsDeletable(host, cellItems, false, true, false))
        menu.AddItem(menu.Root(), 30110, CellCommand::NewModifiedShift, cellItems.front());
    if (modifiedItems.size() == 1 && CheckItemsDeletable(host, modifiedItems, false, true, false))
        menu.AddItem(menu.Root(), 30120, CellCommand::EditModifiedShift, modifiedItems.front()->GetModifiedShift());
    if (!modifiedItems.empty() && ItemsChangeable(host, modifiedItems))
        menu.AddItem(menu.Root(), modifiedItems.size() == 1 ? 30130 : 30131, CellCommand::ResetModifiedShifts);
}

// Edits one custom shift and therefore needs exactly one in the cell. Both the custom-shift right
// and write access to its employee are asked silently, so the entry is simply missing if either is
// refused.
void AppendRosterCustomShiftEntries(const DataEntryHost& host, CCellContextMenu& menu,
                                    const std::vector<qmt_data::ICustomShift*>& customShifts)
{
    if (customShifts.size() != 1 || host.data == nullptr || host.data->IsCurrentUserReadOnly() ||
        !CanScheduleCustomShifts(host, false) ||
        !CheckEmployeesWritable(host, {customShifts.front()->GetEmployee()}, false))
        return;
    menu.AddSeparator(menu.Root());
    menu.AddItem(menu.Root(), 30080, CellCommand::EditCustomShift, customShifts.front());
}

int DeleteScheduleItems(const DataEntryHost& host, const ScheduleItemVector& items)
{
    // The check is told that this is no deletion, to keep its own question from appearing; the
    // roster asks its differently worded one below. Otherwise the user would have to confirm
    // twice.
    if (items.empty() || !CheckItemsDeletable(host, items, false, false, true))
        return -1;
    // Refusing and answering No both return -1, which OutcomeOfSend turns into Nothing.
    if (ReadBoolSetting(host, "ViewDataInputConfirmDeleteItem", false) &&
        !qmt_plan::AskQuestion(items.size() == 1 ? kDeleteRosterItemQuestion : kDeleteRosterItemsQuestion))
        return -1;
    qmt_rest::CScheduleDataChanges changes;
    for (qmt_data::IScheduleItem* item : items)
        qmt_plan::AddScheduleItemDeletion(changes, item);
    return SendChangesIfAny(host, changes, kRosterDeletionDescription);
}

DataInputOutcome AddEmployeesToRosterRow(const DataEntryHost& host, const qmt_plan::CRosterListItem& row,
                                         std::uint32_t date, std::int32_t planType,
                                         const RosterEmployeeChooser& chooseEmployees)
{
    // The row is checked with messages before the chooser opens, so nobody picks employees for a
    // date that is then refused.
    if (!RosterRowAcceptsDate(host, row, date, true) || !chooseEmployees)
        return DataInputOutcome::Nothing;
    EmployeeVector employees;
    bool allDay = false;
    // False from the chooser means that it was given up; employees and allDay are then not used.
    if (!chooseEmployees(row, date, employees, allDay))
        return DataInputOutcome::Nothing;
    switch (row.kind) {
    case qmt_plan::RosterShiftType:
        return OutcomeOfSend(EnterShiftTypeAndSend(host, employees, date, date, planType, row.shiftType));
    case qmt_plan::RosterCustomShifts:
        return OpenNewCustomShiftDialog(host, employees, date, date, planType);
    case qmt_plan::RosterLeaveType:
        // All day needs no further input, so the absence is entered at once. Otherwise the dialog
        // opens with the row's leave type and a time range already set.
        if (allDay)
            return OutcomeOfSend(EnterLeaveType(host, employees, date, date, planType, row.leaveType, 0));
        return OpenAbsencesDialog(host, employees, planType, qmt_data::TimeRange, nullptr, row.leaveType, date, date);
    default:
        return DataInputOutcome::Nothing;
    }
}

// Applies the entry picked in the dialog bar to the selected roster cells without showing a menu.
// Employees, notes and items are first gathered from the cells, then the entry decides which of
// them are used; an entry that finds none of its kind does nothing.
DataInputOutcome ApplyDialogBarEntryToRosterCells(const DataEntryHost& host, const qmt_plan::CRosterListItem& shownRow,
                                                  const std::vector<qmt_plan::CRosterCellData*>& shownCells,
                                                  std::uint32_t date, std::int32_t planType,
                                                  const DialogBarSelection& selection,
                                                  const RosterEmployeeChooser& chooseEmployees)
{
    if (host.data == nullptr)
        return DataInputOutcome::Nothing;
    // Own copies: the send's data update rebuilds the roster's rows and cells.
    qmt_plan::CRosterListItem row;
    // These four fields are what the functions called below read from a row.
    row.kind = shownRow.kind;
    row.text = shownRow.text;
    row.shiftType = shownRow.shiftType;
    row.leaveType = shownRow.leaveType;
    EmployeeVector employees;
    std::vector<qmt_data::INote*> notes;
    CloneList items;
    for (qmt_plan::CRosterCellData* cell : shownCells) {
        // One employee can have several cells and a note can show in more than one. Each is taken
        // once, in the order of the cells, so no note is deleted twice.
        if (cell->employee != nullptr && std::find(employees.begin(), employees.end(), cell->employee) == employees.end())
            employees.push_back(cell->employee);
        if (cell->note != nullptr && std::find(notes.begin(), notes.end(), cell->note) == notes.end())
            notes.push_back(cell->note);
        // The clones keep the items alive after the cells are gone, and CloneList releases them on
        // return.
        if (cell->scheduleItem != nullptr)
            items.items.push_back(cell->scheduleItem->Clone());
    }
    switch (selection.entry) {
    case DialogBarEntry::NewNote:
        // Each employee once, however many of their cells are selected.
        return employees.empty() ? DataInputOutcome::Nothing : OpenNewNoteDialog(host, employees, date, date);
    case DialogBarEntry::DeleteNotes:
        return notes.empty() ? DataInputOutcome::Nothing : OutcomeOfSend(ConfirmAndDeleteNotes(host, notes));
    case DialogBarEntry::AddEmployees:
        return AddEmployeesToRosterRow(host, row, date, planType, chooseEmployees);
    case DialogBarEntry::DeleteItems:
        return items.items.empty() ? DataInputOutcome::Nothing : OutcomeOfSend(DeleteScheduleItems(host, items.items));
    case DialogBarEntry::Workplace: {
        // The bar remembers an id and not a pointer, so the workplace is looked up now; one that
        // no longer exists gives null and nothing is done.
        qmt_data::IWorkplace* workplace = host.data->GetWorkplaces()->GetByID(selection.itemId);
        ScheduleItemVector shifts;
        // Absences take no workplace and are left out. The copied pointers stay owned by items.
        std::copy_if(items.items.begin(), items.items.end(), std::back_inserter(shifts),
                     [](qmt_data::IScheduleItem* item) { return !item->IsAbsence(); });
        if (workplace == nullptr || shifts.empty())
            return DataInputOutcome::Nothing;
        return OutcomeOfSend(SetWorkplaceOfItems(host, shifts, workplace));
    }
    case DialogBarEntry::RemoveWorkplace: {
        // Only items that have a workplace are passed on, so a selection without any sends
        // nothing.
        ScheduleItemVector placed;
        std::copy_if(items.items.begin(), items.items.end(), std::back_inserter(placed),
                     [](qmt_data::IScheduleItem* item) { return item->GetWorkplace() != nullptr; });
        return placed.empty() ? DataInputOutcome::Nothing : OutcomeOfSend(RemoveWorkplaceOfItems(host, placed));
    }
    default:
        return DataInputOutcome::Nothing;
    }
}

// Builds the menu for a roster row on one date and runs the choice. It follows the same steps as
// RunMenu but handles the two roster commands itself, because they need the row and the chooser,
// which a CellSelection does not carry.
DataInputOutcome ShowRosterCellContextMenu(const DataEntryHost& host, const qmt_plan::CRosterListItem& shownRow,
                                           const std::vector<qmt_plan::CRosterCellData*>& shownCells,
                                           std::uint32_t date, std::int32_t planType,
                                           const RosterEmployeeChooser& chooseEmployees)
{
    if (host.data == nullptr)
        return DataInputOutcome::Nothing;
    // Own copies: the send's data update rebuilds the roster's rows and cells.
    qmt_plan::CRosterListItem row;
    row.kind = shownRow.kind;
    row.text = shownRow.text;
    row.shiftType = shownRow.shiftType;
    row.leaveType = shownRow.leaveType;
    CloneList items;
    CellSelection cells;
    for (qmt_plan::CRosterCellData* cell : shownCells) {
        if (cell->employee != nullptr &&
            std::find(cells.employees.begin(), cells.employees.end(), cell->employee) == cells.employees.end())
            cells.employees.push_back(cell->employee);
        if (cell->note != nullptr && std::find(cells.notes.begin(), cells.notes.end(), cell->note) == cells.notes.end())
            cells.notes.push_back(cell->note);
        if (cell->scheduleItem != nullptr)
            items.items.push_back(cell->scheduleItem->Clone());
    }
    cells.from = cells.to = date;
    cells.planType = planType;
    // Borrows the clones, so menu entries and commands point to objects that stay alive until this
    // function returns, even if the send rebuilds the roster.
    cells.cellItems = items.items;
    ScheduleItemVector shifts;
    ScheduleItemVector modified;
    ScheduleItemVector withWorkplace;
    std::vector<qmt_data::ICustomShift*> customShifts;
    // Sorts the items into lists that may overlap: a modified shift with a workplace stands in
    // shifts, modified and withWorkplace.
    for (qmt_data::IScheduleItem* item : items.items) {
        if (!item->IsAbsence())
            shifts.push_back(item);
        if (qmt_data::ICustomShift* custom = item->GetCustomShift())
            customShifts.push_back(custom);
        if (item->IsModifiedShift())
            modified.push_back(item);
        if (item->GetWorkplace() != nullptr)
            withWorkplace.push_back(item);
    }

    CCellContextMenu menu;
    AppendRosterCellEntries(host, menu, row, items.items, date);
    AppendRosterModifiedShiftEntries(host, menu, items.items, modified);
    AppendRosterCustomShiftEntries(host, menu, customShifts);
    menu.AddSeparator(menu.Root());
    // The check covers all shifts at once, so they are passed both as all and as changeable.
    // Without the dialog, several shifts also get the direct entries.
    if (!shifts.empty() && CheckItemsDeletable(host, shifts, false, true, false))
        AppendWorkplaceEntries(host, menu, shifts, shifts, false);
    if (!withWorkplace.empty() && CheckItemsDeletable(host, withWorkplace, false, true, false))
        menu.AddItem(menu.Root(), withWorkplace.size() == 1 ? 30162 : 30163, CellCommand::RemoveWorkplace);
    // The roster menu stands for one date, so it counts as a single day: one employee with one
    // note gets the edit entry and none for a new note.
    AppendNoteEntries(host, menu, cells.employees, cells.notes, true, IsWritableSelection(host, cells.employees));

    CCellContextMenu::TidySeparators(menu.Root());
    const CellMenuCommand command = menu.Command(ChooseCellMenuCommand(menu));
    switch (command.kind) {
    case CellCommand::None:
        return DataInputOutcome::Nothing;
    case CellCommand::AddEmployeesToRosterRow:
        return AddEmployeesToRosterRow(host, row, date, planType, chooseEmployees);
    case CellCommand::DeleteRosterItems:
        return OutcomeOfSend(DeleteScheduleItems(host, items.items));
    default:
        break;
    }
    // The leave commands are not tried, because this menu adds no leave entries; absences are
    // deleted through DeleteRosterItems.
    std::optional<DataInputOutcome> outcome = ExecuteCellContextMenuCommand(host, command, cells);
    if (!outcome)
        outcome = ExecuteNoteCommand(host, command, cells);
    return outcome.value_or(DataInputOutcome::Nothing);
}
