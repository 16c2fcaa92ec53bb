#pragma once
// EmployeeRules.h: the employee dialog's decisions without Qt: its mode and
// the names it starts with, the custom field labels, the start page, the
// note as the page shows it, the e-mail link, the checks of OK and what a
// post's result does to the dialog.

#include <DayNumber.h>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IEmployees;
class IMembership;
class ITransactionLog;
} // namespace qmt_data

namespace qmt_staff {

inline constexpr std::size_t kEmployeeTextLimit = 100;
inline constexpr std::size_t kSalutationLimit = 30;
inline constexpr std::size_t kZipLimit = 30;
inline constexpr std::size_t kNoteLimit = 1000;
inline constexpr int kCustomFieldCount = 8;

enum class EmployeeDlgMode
{
    New,  // no employee: a new one from the settings' defaults
    Copy, // a new employee from the fields and child items of another
    Edit, // the employee itself
};
// Null employee only with createNew (a new one); an employee with
// createNew is copied.
EmployeeDlgMode ModeOf(bool hasEmployee, bool createNew);

// A copy's last name: the name cut so that it and the suffix fit in 100
// characters (never between the halves of a surrogate pair), then the suffix.
std::u16string CopyLastName(std::u16string_view lastName, std::u16string_view suffix);

// The label of custom field index (0 to 7): a name with every "&" doubled,
// then " (&n):" with n = index + 1, so that n is its mnemonic; without a
// name `unnamedFormat` (printf style, one number) with n, or "Field n:"
// when that template does not fit.
std::u16string CustomFieldLabel(std::u16string_view name, int index, std::u16string_view unnamedFormat);

// The page shown first: the stored index within 0 to pageCount - 1.
int StartPage(int stored, int pageCount);

// The note as the page shows it (stored LF line ends become CR LF; stray CR
// dropped), and back (CR LF become LF). Nothing is cut: a note longer than
// the page's limit keeps all of it, and the user decides what to remove.
std::u16string NoteForPage(std::u16string_view stored);
std::u16string NoteForEmployee(std::u16string_view shown);
// The most characters the note edit takes (line breaks as stored, one
// character each): 1000, and never less than the stored note it shows.
int NoteEditLimit(std::u16string_view stored);

// Whether the e-mail button is usable: always without the check, else for
// an address that contains "@".
bool EmailButtonEnabled(bool checkAddress, std::u16string_view address);
// The link the e-mail button opens: "MailToFormat" (printf style, %s the
// address) with the address percent-encoded, so that it cannot add headers
// or recipients; a format without %s as it stands. None unless the result
// is a mailto: link (any other scheme, a file or a program is refused).
std::optional<std::u16string> MailLink(std::u16string_view format, std::u16string_view address);

// The warnings of OK that the settings switch on and a Yes switches off
// for the rest of the dialog's life.
struct EmployeeWarnings
{
    bool noPersonnelNumber = false;
    bool duplicatePersonnelNumber = true;
    bool overlappingPeriods = true;
    bool noFutureAccess = true;
};

// Clearing a number that was stored (or saving a new employee without one).
bool LacksPersonnelNumber(std::u16string_view number, const qmt_data::IEmployee* loaded,
                          std::u16string_view storedNumber);
// A number, new or changed, that another employee of the schedule holds
// exactly (letter case counts).
bool DuplicatesPersonnelNumber(std::u16string_view number, bool hasLoaded, std::u16string_view storedNumber,
                               qmt_data::IEmployees* employees);
// A restricted user who would lose sight of the employee: no direct access
// to the loaded employee, and no working membership (or, without any, the
// root group) in a group the user may read or change.
bool LosesFutureAccess(qmt_data::IData* data, qmt_data::IEmployee* loaded,
                       const std::vector<qmt_data::IMembership*>& working);

// What OK does after the post.
struct EmployeeSaveReaction
{
    bool saved = false; // 0: the change is in; end with IDOK
    int endCode = 0;    // 1001 to 1003: end with it
    int messageId = 0;  // a failure nobody has reported yet: show it
    bool messageHasCode = false;
};
EmployeeSaveReaction ReactToEmployeeSave(int result);

// The id the service gave the new employee: read from the log of a
// successful post by the type key "employee" only; -1 without a log.
std::int32_t NewEmployeeId(qmt_data::ITransactionLog* log);

// Whether a view's request opens the dialog of an employee, and whether
// read-only: not without a current user, nor when the user's master-data
// visibility restriction is 2, or 1 while the user cannot change the
// employee. It is writable only where the employee's access level is 2, a
// restricted user also has the right to change master data, and the user
// is no read-only user.
struct EmployeeDialogAccess
{
    bool open = false;
    bool readOnly = true;
};
EmployeeDialogAccess AccessToEmployeeDialog(bool hasUser, int rights, int visibilityRestriction,
                                            bool mayUpdateMasterData, int employeeAccessLevel);
EmployeeDialogAccess AccessToEmployeeDialog(qmt_data::IData* data, qmt_data::IEmployee* employee);

// The position of a new employee: the largest position (at least 0) + 1.
std::int32_t NextEmployeePosition(qmt_data::IEmployees* employees);

} // namespace qmt_staff
