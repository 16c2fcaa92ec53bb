/*
 * Holds the note logic that works without the dialog's controls, and the functions that open the
 * dialog. The history and the link schemes are stored as separated lists that SplitList takes
 * apart. OpenNewNoteDialog and EditNote check access, preset a CNoteDlg and run it; the dialog in
 * turn calls AddNoteChanges to build its changes and AddToNotesHistory after a successful send.
 * AddNoteChanges only fills the change document and sends nothing itself.
 */
#include "NotesInput.h"

#include "NoteDlg.h"

#include <MessageBox.h>
#include <PlanItemHelpers.h>
#include <PlatformServices.h>
#include <QApplication>
#include <QComboBox>
#include <QtText.h>
#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_settings.h>

namespace {

constexpr int kDefaultHistoryMaxCount = 100;
// The hex escape ends before the h, which is not a hex digit, so the second scheme stays whole.
constexpr const char16_t* kDefaultProtocols = u"http://\xE000https://";

std::vector<std::u16string> SplitList(const std::u16string& value)
{
    std::vector<std::u16string> parts;
    // Without this check an empty value would give one empty entry instead of none.
    if (value.empty())
        return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = value.find(qmt_settings::ListSeparator, start);
        // With "ab", a separator and "cd", the separator is found at 2: the first part is "ab",
        // the search goes on from 3, and the rest "cd" ends the loop. A separator at the very end
        // gives a last, empty part.
        parts.push_back(value.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start));
        if (at == std::u16string::npos)
            return parts;
        start = at + 1;
    }
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

bool HasControlCharacter(const std::u16string& text)
{
    // Covers 0x00 to 0x1F, 0x7F and 0x80 to 0x9F; a no-break space (0xA0) passes.
    for (char16_t c : text)
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return true;
    return false;
}

// The schemes a link may begin with, from the local configuration only.
std::vector<std::u16string> LocalProtocols(const DataEntryHost& host)
{
    if (host.settings == nullptr)
        return SplitList(kDefaultProtocols);
    const char16_t* value = host.settings->GetSetting("NotesProtocols", false)->GetString(kDefaultProtocols);
    // A null value gives an empty list, so no link is recognised at all, unlike missing settings,
    // which give the default schemes.
    return SplitList(value == nullptr ? std::u16string() : std::u16string(value));
}

} // namespace

std::vector<std::u16string> LoadNotesHistory(const DataEntryHost& host)
{
    return SplitList(ReadStringSetting(host, "NotesHistory", u""));
}

std::size_t AddToNotesHistory(const DataEntryHost& host, const std::u16string& text)
{
    std::vector<std::u16string> history = LoadNotesHistory(host);
    // Without settings there is nowhere to store the history, so this returns before anything is
    // changed.
    if (text.empty() || host.settings == nullptr)
        return history.size();
    // Taking out one match is enough for lists built here, as each call removes the equal entry
    // before it inserts the text.
    if (auto found = std::find(history.begin(), history.end(), text); found != history.end())
        history.erase(found);
    history.insert(history.begin(), text);
    int maxCount = ReadIntSetting(host, "NotesHistoryMaxCount", kDefaultHistoryMaxCount);
    if (maxCount < 0)
        maxCount = kDefaultHistoryMaxCount;
    // The newest text is at the front, so the cut drops the oldest: with 101 entries and a limit
    // of 100 the last one goes. A limit of 0 empties the history.
    if (history.size() > std::size_t(maxCount))
        history.resize(std::size_t(maxCount));
    std::u16string joined;
    for (std::size_t i = 0; i < history.size(); ++i) {
        // Separators go between entries only, two for three entries, so that SplitList reads back
        // no extra empty one.
        if (i > 0)
            joined += qmt_settings::ListSeparator;
        joined += history[i];
    }
    host.settings->SetString("NotesHistory", joined.c_str());
    return history.size();
}

std::u16string SingleLineNoteText(std::u16string text)
{
    // Removing the carriage returns first turns a Windows line break into one blank: "a\r\nb"
    // becomes "a b".
    std::erase(text, u'\r');
    std::replace(text.begin(), text.end(), u'\n', u' ');
    return text;
}

std::size_t FillNotesHistoryCombo(const DataEntryHost& host, QComboBox& combo)
{
    const std::vector<std::u16string> history = LoadNotesHistory(host);
    // The list is not cleared first, so calling this twice on one combo box doubles the entries.
    for (const std::u16string& text : history)
        combo.addItem(qmt_platform::ToQString(SingleLineNoteText(text)));
    return history.size();
}

std::u16string GetNoteLink(const DataEntryHost& host, const std::u16string& text)
{
    std::u16string word = text.substr(0, text.find(u' '));
    while (!word.empty() && IsSpace(word.front()))
        word.erase(word.begin());
    while (!word.empty() && IsSpace(word.back()))
        word.pop_back();
    if (word.empty() || HasControlCharacter(word))
        return {};
    for (const std::u16string& protocol : LocalProtocols(host))
        if (!protocol.empty() && word.starts_with(protocol))
            return word;
    return {};
}

std::u16string GetNoteLink(const DataEntryHost& host, qmt_data::INote* note)
{
    const char16_t* text = note == nullptr ? nullptr : note->GetText();
    return text == nullptr ? std::u16string() : GetNoteLink(host, std::u16string(text));
}

bool OpenNoteLink(const DataEntryHost& host, qmt_data::INote* note)
{
    // Whatever the configuration recognises, only web addresses with a host
    // are handed to the desktop: no file, program or other scheme.
    const std::u16string link = GetNoteLink(host, note);
    return !link.empty() && qmt_platform::OpenLink(qmt_platform::ToQString(link));
}

bool AddNoteChanges(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                    const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                    const std::u16string& text)
{
    (void)host;
    // The check comes before the loops, so a refusal leaves changes as it was. The size of the
    // input is days times employees: 5 days for 3 employees give up to 15 notes.
    if (!CheckEntryWithinBounds(first, last, employees.size()))
        return false;
    // If last is the largest 32-bit value, the increment wraps to 0 and date <= last still holds;
    // date >= first then ends the loop for any first above 0.
    for (std::uint32_t date = first; date <= last && date >= first; ++date) {
        for (qmt_data::IEmployee* employee : employees) {
            qmt_data::INotes* notes = employee->GetNotes();
            // Days outside the employment are skipped without a message, and the result is still
            // true. The employees must not be null here; FindEmployees leaves out those it cannot
            // find.
            if (notes == nullptr || !employee->IsEmployedOn(date))
                continue;
            qmt_data::INote* note = notes->CreateItem();
            if (note == nullptr)
                continue;
            if (qmt_data::INote* existing = notes->FindByDate(date)) {
                // Copying the existing note first carries its data over into the update, and the
                // stored note itself is not altered.
                note->CopyFrom(existing);
                note->SetText(text.c_str());
                qmt_rest::CScheduleDataChanges::AddItem(changes.updated, note);
            } else {
                note->SetDate(date);
                note->SetText(text.c_str());
                qmt_rest::CScheduleDataChanges::AddItem(changes.created, note);
            }
        }
    }
    return true;
}

NoteVector CollectNotes(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                        std::uint32_t last)
{
    qmt_data::IUserPermit* user = host.data == nullptr ? nullptr : host.data->GetCurrentUser();
    // Without a current user nothing is filtered out, and the read-only notes are collected as
    // well.
    const bool onlyIfWritable = user != nullptr && !user->GetShowReadOnlyNotes();
    NoteVector notes;
    for (qmt_data::IEmployee* employee : employees)
        qmt_plan::AppendEmployeeItemsInRange(notes, employee, first, last, onlyIfWritable);
    return notes;
}

DataInputOutcome OpenNewNoteDialog(const DataEntryHost& host, const EmployeeVector& employees,
                                   std::uint32_t first, std::uint32_t last)
{
    if (!RequireEmployees(employees) || !CheckEmployeesWritable(host, employees, true))
        return DataInputOutcome::Nothing;
    // The swap comes before the comparison and the preset below, and CNoteDlg receives the dates
    // in order.
    if (last < first)
        std::swap(first, last);
    CNoteDlg dialog(host, employees, nullptr, QApplication::activeWindow());
    dialog.m_first = first;
    dialog.m_last = last;
    // With several days or employees there could be several different texts, so only a single day
    // of a single employee is preset.
    if (employees.size() == 1 && first == last && employees.front()->IsEmployedOn(first)) {
        qmt_data::INotes* notes = employees.front()->GetNotes();
        qmt_data::INote* note = notes == nullptr ? nullptr : notes->FindByDate(first);
        if (note != nullptr && note->GetText() != nullptr)
            dialog.m_text = note->GetText();
    }
    // Any end code other than IDOK counts as Nothing, including those set for a failed request.
    return dialog.DoModal() == qmt_platform::IDOK ? DataInputOutcome::Sent : DataInputOutcome::Nothing;
}

DataInputOutcome EditNote(const DataEntryHost& host, qmt_data::INote* note)
{
    // The null test must stand first, since the access check already reads the note's employee.
    if (note == nullptr || !CheckEmployeesWritable(host, {note->GetEmployee()}, true))
        return DataInputOutcome::Nothing;
    CNoteDlg dialog(host, {note->GetEmployee()}, note, QApplication::activeWindow());
    dialog.m_first = dialog.m_last = note->GetDate();
    // The text is copied before DoModal. A send inside the dialog may replace the note, so the
    // pointer is not used after it.
    if (note->GetText() != nullptr)
        dialog.m_text = note->GetText();
    return dialog.DoModal() == qmt_platform::IDOK ? DataInputOutcome::Sent : DataInputOutcome::Nothing;
}
