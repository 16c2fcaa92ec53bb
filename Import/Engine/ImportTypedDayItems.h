#pragma once
// CImportTypedDayItems: the shape of the kinds that add one plan item of a
// type per row (personnel number, date, type by name or short name), such
// as the absences (leave types) and the fixed shifts (shift types). Existing
// items are neither matched nor replaced. A user with restricted rights may
// import only types without a category or of a category he may plan.
//
// Traits: Types(IData&) the type collection, Items(IEmployee&) the
// employee's collection of the items, SetType(item, type), and
// UnknownTypeStringId.

#include "ImportBase.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>

namespace qmt_import {

template <typename Traits> class CImportTypedDayItems : public CImportBase
{
public:
    enum Column : int
    {
        PersonnelNumber = 0,
        Date = 1,
        Type = 2,
    };

    bool HasImportRights() override { return CurrentUserMayWrite(); }

    void BuildColumns() override
    {
        for (int id : {PersonnelNumber, Date, Type})
            AddColumn(id, Traits::FirstCaptionStringId + id, true);
    }

    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override
    {
        if (column.id == PersonnelNumber)
            ValidateWritableEmployee(column, cell, row, errors);
        else if (column.id == Date)
            ValidateDateCell(column, cell, row, true, errors);
        else if (column.id == Type)
            ValidatePlannableType(Types(), column, cell, row, Traits::UnknownTypeStringId, errors);
    }

    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override
    {
        qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cells.at(PersonnelNumber));
        const std::uint32_t date = ParseImportDate(cells.at(Date), DateFormat());
        auto* type = FindItemByNameOrShortName(Types(), cells.at(Type));
        auto* items = employee != nullptr ? Traits::Items(*employee) : nullptr;
        auto* item = items != nullptr && type != nullptr && date != 0 ? items->CreateItem() : nullptr;
        if (item == nullptr)
            return false;
        qmt_rest::CScheduleDataChanges::AddItem(document.created, item); // owned by the document from here
        item->SetDate(date);
        Traits::SetType(*item, type);
        return true;
    }

protected:
    // kind: the name of the settings keys ("ScheduleAbsences").
    CImportTypedDayItems(bool automatic, ImportServices services, const std::string& kind)
        : CImportBase(automatic, std::move(services))
    {
        BuildColumns();
        LoadKindSettings(kind);
    }

private:
    auto* Types() const { return Data() != nullptr ? Traits::Types(*Data()) : nullptr; }
};

} // namespace qmt_import
