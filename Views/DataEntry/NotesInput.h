#pragma once
// Notes of employees: one free text per employee and day. Writing them over
// a range (a day that has a note gets its text replaced, never a second
// note), the history of recently used note texts, and the link a note may
// begin with.
//
// A note's link opens in the desktop's browser only when it is an http or
// https address without control characters, and only the schemes listed in
// the local configuration ("NotesProtocols") are recognised at all: the
// schedule's user settings, which other collaborators of the schedule can
// write, are never consulted for them.

#include "AccessChecks.h"
#include "DialogBarInput.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
namespace qmt_data {
class INote;
}
namespace qmt_rest {
class CScheduleDataChanges;
}

using NoteVector = std::vector<qmt_data::INote*>;

// The texts of "NotesHistory", most recent first.
std::vector<std::u16string> LoadNotesHistory(const DataEntryHost& host);
// Moves the text to the front of the history (an equal entry, compared
// exactly, is taken out first) and cuts the history to
// "NotesHistoryMaxCount" entries (default 100; a negative value means the
// default). An empty text changes nothing. The history's new size.
std::size_t AddToNotesHistory(const DataEntryHost& host, const std::u16string& text);
// A note text as one line: carriage returns removed, line feeds made blanks.
std::u16string SingleLineNoteText(std::u16string text);
// Appends the history's texts, each as one line, to the combo box's list
// (the note and absences dialogs' text boxes); the number appended.
std::size_t FillNotesHistoryCombo(const DataEntryHost& host, QComboBox& combo);

// The link at the start of the text: its first word (up to the first blank,
// trimmed) when it begins with one of the recognised schemes (case-sensitive)
// and holds no control character; else empty.
std::u16string GetNoteLink(const DataEntryHost& host, const std::u16string& text);
std::u16string GetNoteLink(const DataEntryHost& host, qmt_data::INote* note);
// Opens the note's link when it is an http or https address; false when
// there was none to open or it was refused.
bool OpenNoteLink(const DataEntryHost& host, qmt_data::INote* note);

// For every date of the range and every employee employed on it: a new note
// with the text, or the employee's note of that date updated to it. False,
// with nothing added, for a range beyond the entry's bounds
// (CheckEntryWithinBounds).
bool AddNoteChanges(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                    const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                    const std::u16string& text);

// The notes of the employees from first to last, employee by employee;
// notes of employees the user may not write are left out when the user
// does not see read-only notes.
NoteVector CollectNotes(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                        std::uint32_t last);

// The note dialog for new notes (preset with the note of the day when one
// employee is selected on one day), and for one existing note, after the
// access checks. Sent when the dialog ended with a change sent, else Nothing.
DataInputOutcome OpenNewNoteDialog(const DataEntryHost& host, const EmployeeVector& employees,
                                   std::uint32_t first, std::uint32_t last);
DataInputOutcome EditNote(const DataEntryHost& host, qmt_data::INote* note);
