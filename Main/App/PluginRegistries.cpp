#include "PluginRegistries.h"

#include "Collation.h"

#include <StringToolkit.h>
#include <string>
#include <string_view>

using namespace qmt_app_api;

namespace {

// A fixed field read up to its null or its width, whichever comes first: a
// record from a plug-in is not trusted to be terminated.
template <std::size_t N> std::u16string_view FieldText(const char16_t (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    return {field, length};
}

template <typename T> int Append(std::vector<T*>& registry, T* record)
{
    registry.push_back(record);
    return 1;
}

} // namespace

int CRegistries::RegisterCommand(const CommandRegistration* command)
{
    if (command == nullptr)
        return 0;
    const int id = FirstPluginCommandId + static_cast<int>(m_commands.size());
    if (id > LastPluginCommandId)
        return -1;
    m_commands.push_back(*command);
    return id;
}

bool CRegistries::IsViewIdentifierTaken(const char16_t* identifier) const
{
    const std::u16string_view wanted(identifier);
    for (const auto* views : {&m_upperViews, &m_lowerViews}) {
        for (const ViewRegistration* view : *views) {
            if (FieldText(view->identifier) == wanted)
                return true;
        }
    }
    return false;
}

bool CRegistries::IsViewNameTaken(const ViewRegistration& view) const
{
    // A pane's views are keyed by name: a bracketed prefix runs together
    // with the rest ("[1]Plan" is "1Plan"), compared without regard to case
    // in the user's locale. An equivalent name would never be added to the
    // pane, so the registration answers failure instead of seeming to work.
    std::u16string wanted;
    stk::SplitBracketPrefix(wanted, FieldText(view.name), false);
    std::u16string prepared;
    for (const ViewRegistration* registered : view.upperPane ? m_upperViews : m_lowerViews) {
        stk::SplitBracketPrefix(prepared, FieldText(registered->name), false);
        if (qmt_collation::CompareIgnoreCase(nullptr, wanted, prepared) == 0)
            return true;
    }
    return false;
}

int CRegistries::RegisterView(ViewRegistration* view)
{
    if (view == nullptr || view->window == nullptr || FieldText(view->name).empty() ||
        FieldText(view->description).empty())
        return 0;
    if (IsViewNameTaken(*view))
        return 0;
    // Start views and the show-view message find a view by its identifier,
    // so a second view under a taken identifier could never be reached.
    const std::u16string identifier(FieldText(view->identifier));
    if (!identifier.empty() && IsViewIdentifierTaken(identifier.c_str()))
        return 0;
    (view->upperPane ? m_upperViews : m_lowerViews).push_back(view);
    return 1;
}

int CRegistries::RegisterViewSettingSet(SettingSetRegistration* set)
{
    return Append(m_viewSettingSets, set);
}

int CRegistries::RegisterReportsSettingSet(SettingSetRegistration* set)
{
    return Append(m_reportSettingSets, set);
}

int CRegistries::RegisterReport(ReportRegistration* report)
{
    return Append(m_reports, report);
}

int CRegistries::RegisterDataImport(DataImportRegistration* dataImport)
{
    return Append(m_dataImports, dataImport);
}

CRegistries::Mark CRegistries::GetMark() const
{
    return {m_commands.size(),          m_upperViews.size(), m_lowerViews.size(), m_viewSettingSets.size(),
            m_reportSettingSets.size(), m_reports.size(),    m_dataImports.size()};
}

void CRegistries::RollBack(const Mark& mark)
{
    auto cut = [](auto& registry, std::size_t size) {
        if (registry.size() > size)
            registry.resize(size);
    };
    cut(m_commands, mark.commands);
    cut(m_upperViews, mark.upperViews);
    cut(m_lowerViews, mark.lowerViews);
    cut(m_viewSettingSets, mark.viewSettingSets);
    cut(m_reportSettingSets, mark.reportSettingSets);
    cut(m_reports, mark.reports);
    cut(m_dataImports, mark.dataImports);
}

void CRegistries::Clear()
{
    RollBack({});
}

const CommandRegistration* CRegistries::FindCommand(int commandId) const
{
    if (commandId < FirstPluginCommandId || commandId > LastPluginCommandId)
        return nullptr;
    const auto index = static_cast<std::size_t>(commandId - FirstPluginCommandId);
    return index < m_commands.size() ? &m_commands[index] : nullptr;
}

bool CRegistries::RunCommand(int commandId, WindowHandle mainWindow) const
{
    const CommandRegistration* command = FindCommand(commandId);
    if (command == nullptr)
        return false;
    if (command->handler != nullptr)
        command->handler(mainWindow);
    return true;
}

int CRegistries::UpdateCommand(int commandId, WindowHandle mainWindow) const
{
    const CommandRegistration* command = FindCommand(commandId);
    if (command == nullptr || command->update == nullptr)
        return 0;
    return command->update(mainWindow);
}
