/*
 * Turns the rows of an import file into new employees in a change document; employees already in
 * the schedule are read but not altered. ValidateCell checks single cells and remembers the
 * personnel number of each row, which FinishCheck then compares across the file and with the
 * schedule. BeforeAddRows has to run ahead of the first AddRow, since it finds the position from
 * which the new employees are numbered. Checking and adding share ParseColor, so both accept the
 * same colour texts.
 */
#include "ImportEmployees.h"

#include <MessageBox.h>
#include <QtText.h>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <algorithm>
#include <cwctype>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>
#include <set>
#include <unordered_set>

namespace qmt_import {

namespace {

// The length limit of a column; 0 for none.
std::size_t LengthLimit(int id)
{
    using C = CImportEmployees::Column;
    switch (id) {
    case C::Zip:
    case C::Salutation:
        return 30;
    case C::Note:
        return 1000;
    // These columns have no length check; dates and colours are judged by their own parsers
    // instead.
    case C::Birthday:
    case C::ColorNameFg:
    case C::ColorNameBk:
    case C::ColorScheduleFg:
    case C::ColorScheduleBk:
    case C::BoldText:
        return 0;
    default:
        // Ids from CustomFieldName up to just below CustomFieldValue are the custom names, with 30
        // characters. This relies on the names' block coming directly before the values' block in
        // the enumeration.
        return id >= C::CustomFieldName && id < C::CustomFieldValue ? 30 : 100;
    }
}

bool IsColorColumn(int id)
{
    // Needs the four colour ids to stay consecutive in the enumeration.
    return id >= CImportEmployees::ColorNameFg && id <= CImportEmployees::ColorScheduleBk;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Decimal digits only, at most eight of them; -1 otherwise.
long Decimal(std::u16string_view text)
{
    // Eight digits give at most 99999999, which fits a 32-bit long, so the loop cannot overflow.
    if (text.empty() || text.size() > 8)
        return -1;
    long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// Accepts "#RRGGBB", one decimal number up to 16777215, or three decimal components from 0 to 255.
// The first component ends up in the lowest byte: "#FF8000" and "255, 128, 0" both give 255 + 128
// * 256 = 33023. Empty text yields no colour.
std::optional<std::uint32_t> ParseColor(std::u16string_view text)
{
    const std::u16string trimmed = TrimText(text);
    if (trimmed.size() == 7 && trimmed[0] == u'#') {
        std::uint32_t rgb[3];
        for (int i = 0; i < 3; ++i) {
            const int high = HexDigit(trimmed[1 + 2 * i]);
            const int low = HexDigit(trimmed[2 + 2 * i]);
            if (high < 0 || low < 0)
                return std::nullopt;
            rgb[i] = static_cast<std::uint32_t>(high * 16 + low);
        }
        return rgb[0] | rgb[1] << 8 | rgb[2] << 16;
    }
    const long whole = Decimal(trimmed);
    // A plain number is taken as the finished value, in the same byte order, so "255" is pure red.
    // One that is too large is refused here and not tried as components.
    if (whole >= 0)
        return whole <= 0xFFFFFF ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(whole)) : std::nullopt;
    // Three components.
    std::vector<long> parts;
    std::size_t i = 0;
    // Each round reads one number up to a comma or white space, then skips the separator. "10, 20
    // 30" takes three rounds and gives the parts 10, 20 and 30.
    while (i < trimmed.size()) {
        std::size_t end = i;
        while (end < trimmed.size() && trimmed[end] != u',' && !std::iswspace(static_cast<wint_t>(trimmed[end])))
            ++end;
        // Two commas in a row leave an empty part here, for which Decimal returns -1, so "1,,2,3"
        // is refused.
        const long part = Decimal(std::u16string_view(trimmed).substr(i, end - i));
        if (part < 0 || part > 255)
            return std::nullopt;
        parts.push_back(part);
        // One comma, white space, or both between two numbers.
        i = end;
        while (i < trimmed.size() && std::iswspace(static_cast<wint_t>(trimmed[i])))
            ++i;
        if (i < trimmed.size() && trimmed[i] == u',')
            ++i;
        while (i < trimmed.size() && std::iswspace(static_cast<wint_t>(trimmed[i])))
            ++i;
        // Without this test "1,2,3," would pass, because its three parts satisfy the count below.
        if (i == trimmed.size() && end != trimmed.size() && trimmed.back() == u',')
            return std::nullopt; // a trailing comma
    }
    if (parts.size() != 3)
        return std::nullopt;
    return static_cast<std::uint32_t>(parts[0] | parts[1] << 8 | parts[2] << 16);
}

CImportEmployees::CImportEmployees(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    BuildColumns();
    if (Settings() != nullptr) {
        m_askMissingNumber = Settings()->GetSetting("EmployeeDlgNoPersonnelNumberWarning", true)->GetBool(false);
        m_checkRepeatedNumbers =
            Settings()->GetSetting("EmployeeDlgCheckDuplicatePersonnelNumber", true)->GetBool(true);
    }
    // Loaded after BuildColumns, so that the columns exist when the settings of this kind are
    // applied to them.
    LoadKindSettings("Employees");
}

// Every row creates an employee, so a restricted user needs that very permission. Without data or
// a current user, or for a user who is neither full nor restricted, the answer is no.
bool CImportEmployees::HasImportRights()
{
    qmt_data::IUserPermit* user = Data() != nullptr ? Data()->GetCurrentUser() : nullptr;
    if (user == nullptr)
        return false;
    if (user->IsFull())
        return true;
    return user->IsRestricted() && user->GetCreateEmployees();
}

void CImportEmployees::BuildColumns()
{
    // Indexed by column id, so the order must follow the enumeration from LastName to BoldText. A
    // new id in that range needs its caption at the same place, or the loop below reads past the
    // end.
    const int captions[] = {44310, 44311, 44312, 44314, 44315, 44316, 44317, 44318, 44319,
                            44320, 44321, 44322, 44325, 44326, 44327, 44328, 44329, 44330};
    for (int id = LastName; id <= BoldText; ++id)
        AddColumn(id, captions[id], id == LastName);
    // Captions count from 1 but ids from the base: n = 1 belongs to the id CustomFieldName itself
    // and puts "1" in place of "%1".
    for (int base : {CustomFieldName, CustomFieldValue}) {
        const QString caption = qmt_platform::LoadResString(base == CustomFieldName ? 44323 : 44324);
        for (int n = 1; n <= CustomFields; ++n)
            AddColumn(base + n - 1, qmt_platform::FromQString(QString(caption).replace("%1", QString::number(n))),
                      false);
    }
}

void CImportEmployees::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                    std::vector<ImportError>& errors)
{
    const std::size_t limit = LengthLimit(column.id);
    if (limit != 0 && CountCharacters(cell) > limit)
        errors.push_back({row, column.caption, cell, TooLongStringId});
    // Empty numbers are stored too, because FinishCheck looks for them when it asks about missing
    // ones.
    if (column.id == PersonnelNumber)
        m_numbersByRow[row] = cell;
    else if (column.id == Birthday)
        ValidateDateCell(column, cell, row, false, errors);
    else if (IsColorColumn(column.id) && !TrimText(cell).empty() && !ParseColor(cell))
        errors.push_back({row, column.caption, cell, ColorInvalidStringId});
}

// The result is false only when a question is declined. Errors found here go into the list, and
// the result is still true.
bool CImportEmployees::FinishCheck(std::vector<ImportError>& errors, bool quiet)
{
    if (IsAutomatic() && m_checkRepeatedNumbers) {
        // Nobody can be asked: a number that repeats within the file is an
        // error of the rows that repeat it, and a number that an employee of
        // the schedule holds already an error of every row that names it.
        // The other rows are checked on, so that one run lists every such row.
        std::set<std::u16string> seen;
        const std::unordered_set<std::u16string> held = NumbersInSchedule();
        // The column id serves as the index, which holds because BuildColumns adds the columns in
        // id order.
        const std::u16string& caption = GetColumns()[PersonnelNumber].caption;
        for (const auto& [row, number] : m_numbersByRow) {
            if (number.empty())
                continue;
            // The schedule is tested first, so a row gets one error at most. With 9 held and the
            // numbers 7, 7, 9 in turn, the first 7 passes, the second is reported as repeated and
            // 9 as held.
            if (held.count(number) != 0)
                errors.push_back({row, caption, number, NumberHeldStringId});
            else if (!seen.insert(number).second)
                errors.push_back({row, caption, number, NumberRepeatedStringId});
        }
    }
    // Questions make sense only for a file that could be imported, so any error skips them.
    if (!errors.empty() || quiet || !m_showWarnings)
        return true;
    const auto ask = [](int questionId) {
        return qmt_platform::AskQuestion(questionId);
    };
    if (m_askMissingNumber &&
        std::any_of(m_numbersByRow.begin(), m_numbersByRow.end(), [](const auto& entry) { return entry.second.empty(); }) &&
        !ask(MissingNumberQuestionId))
        return false;
    if (!m_checkRepeatedNumbers)
        return true;
    std::set<std::u16string> seen;
    // The first repetition settles the matter: the question is put once and its answer is the
    // result, however many rows repeat a number.
    for (const auto& [row, number] : m_numbersByRow) {
        if (!number.empty() && !seen.insert(number).second)
            return ask(RepeatedNumberQuestionId);
    }
    const std::unordered_set<std::u16string> held = NumbersInSchedule();
    // Reached only if no number repeats within the file; seen then holds all its non-empty
    // numbers.
    for (const std::u16string& number : seen) {
        if (held.count(number) != 0)
            return ask(RepeatedNumberQuestionId);
    }
    return true;
}

std::unordered_set<std::u16string> CImportEmployees::NumbersInSchedule() const
{
    std::unordered_set<std::u16string> numbers;
    if (qmt_data::IEmployees* employees = Data() != nullptr ? Data()->GetEmployees() : nullptr) {
        // The loop relies on GetAt returning null past the last employee.
        for (std::int32_t i = 0; qmt_data::IEmployee* employee = employees->GetAt(i); ++i) {
            // Employees without a number are left out, so that an empty text never counts as held.
            if (const char16_t* number = employee->GetPersonnelNumber(); number != nullptr && number[0] != 0)
                numbers.insert(number);
        }
    }
    return numbers;
}

void CImportEmployees::BeforeAddRows()
{
    // Starting from 0 gives an empty schedule the first position 1. With positions 3 and 8 the new
    // employees get 9, 10 and so on.
    int largest = 0;
    if (qmt_data::IEmployees* employees = Data() != nullptr ? Data()->GetEmployees() : nullptr) {
        for (std::int32_t i = 0; qmt_data::IEmployee* employee = employees->GetAt(i); ++i)
            largest = std::max(largest, employee->GetPosition());
    }
    m_nextPosition = largest + 1;
}

bool CImportEmployees::AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells)
{
    qmt_data::IEmployees* employees = Data() != nullptr ? Data()->GetEmployees() : nullptr;
    qmt_data::IEmployee* employee = employees != nullptr ? employees->CreateItem() : nullptr;
    if (employee == nullptr)
        return false;
    qmt_rest::CScheduleDataChanges::AddItem(document.created, employee); // owned by the document from here
    // The pointers lead into the map's own strings and stay valid while the map is unchanged. at()
    // throws for a missing column, so unmapped ones need an empty entry as well.
    const auto text = [&cells](int id) { return cells.at(id).c_str(); };
    employee->SetLastname(text(LastName));
    employee->SetFirstname(text(FirstName));
    employee->SetPersonnelNumber(text(PersonnelNumber));
    // A blank birthday is left unset, whereas a text that yields no date fails the row.
    if (!TrimText(cells.at(Birthday)).empty()) {
        const std::uint32_t birthday = ParseImportDate(cells.at(Birthday), DateFormat());
        if (birthday == 0)
            return false;
        employee->SetBirthday(birthday);
    }
    employee->SetStreet(text(Street));
    employee->SetZip(text(Zip));
    employee->SetTown(text(Town));
    employee->SetPhone0(text(Phone0));
    employee->SetPhone1(text(Phone1));
    employee->SetSalutation(text(Salutation));
    employee->SetFunction(text(Function));
    employee->SetEmail(text(Email));
    employee->SetNote(text(Note));
    using ColorSetter = void (qmt_data::IEmployee::*)(std::uint32_t);
    // Pairs each colour column with its setter, so that one loop treats all four alike.
    const std::pair<int, ColorSetter> colors[] = {{ColorNameFg, &qmt_data::IEmployee::SetColorNameFg},
                                                  {ColorNameBk, &qmt_data::IEmployee::SetColorNameBk},
                                                  {ColorScheduleFg, &qmt_data::IEmployee::SetColorScheduleFg},
                                                  {ColorScheduleBk, &qmt_data::IEmployee::SetColorScheduleBk}};
    for (const auto& [id, setter] : colors) {
        if (TrimText(cells.at(id)).empty())
            continue; // the colour of a new employee stays
        const std::optional<std::uint32_t> color = ParseColor(cells.at(id));
        if (!color)
            return false;
        (employee->*setter)(*color);
    }
    // Lower-casing covers A to Z, enough for the words compared below: "FALSE" and "No" both
    // switch bold off. Any other non-empty text, such as "1" or "x", switches it on.
    std::u16string bold = TrimText(cells.at(BoldText));
    std::transform(bold.begin(), bold.end(), bold.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    employee->SetBoldText(!(bold.empty() || bold == u"0" || bold == u"off" || bold == u"false" || bold == u"no" ||
                            bold == u"n"));
    for (int i = 0; i < CustomFields; ++i) {
        employee->SetCustomFieldName(static_cast<std::uint32_t>(i), text(CustomFieldName + i));
        employee->SetCustomFieldValue(static_cast<std::uint32_t>(i), text(CustomFieldValue + i));
    }
    // Advanced only once the row has succeeded, so a failed row uses up no position.
    employee->SetPosition(m_nextPosition++);
    return true;
}

} // namespace qmt_import
