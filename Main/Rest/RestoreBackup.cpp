// The restore of a backup into the open schedule on the service: format
// detection, the progress window, the driver and its three requests.

#include "JsonRead.h"
#include "RequestWait.h"
#include "RestAPI.h"
#include "RestRequest.h"

#include <DayNumber.h>
#include <FileToolkit.h>
#include <JSONException.h>
#include <QApplication>
#include <QProgressDialog>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Unicode.h>
#include <ZipException.h>
#include <cstdio>
#include <qmt_data_types.h>

using namespace qmt_json;
using qmt_backup::CRestoreBackupBase;
using qmt_backup::CRestoreBackupException;

namespace qmt_rest {

namespace {

constexpr int MsgRestore = 625;
constexpr int kRestoreCaption = 6490;
constexpr int kRestoreCancel = 6491;
constexpr int kRestoreText = 6492;

std::u16string Resource(int id)
{
    return qmt_platform::FromQString(qmt_platform::LoadResString(id));
}

// A slice is an object of data-type keys, each an object holding only "c"
// with an array of item objects.
bool IsRestoreSlice(const CJSONValue* value)
{
    const CJSONObject* slice = AsObject(value);
    if (!slice)
        return false;
    // An empty object passes, since there is no member to refuse; UploadRestoreData relies on this
    // for blank entries.
    for (const auto& [key, member] : slice->members) {
        if (!qmt_data_types::IsItemType(qmt_data_types::Find(std::u16string_view(key))))
            return false;
        const CJSONObject* type = AsObject(member);
        // Size one together with the search for "c" rules out other keys: {"c":[],"x":[]} fails on
        // the size, {"x":[]} on the search.
        if (!type || type->members.size() != 1)
            return false;
        const CJSONArray* created = AsArray(type->Find(u"c"));
        if (!created)
            return false;
        for (const CJSONValue* item : created->elements)
            if (!AsObject(item))
                return false;
    }
    return true;
}

// Handed through RunRestore as the callback's context pointer. An empty dialog means that no
// window is shown.
struct RestoreWindow
{
    std::unique_ptr<QProgressDialog> dialog;
};

// Progress callback of the reader. It updates the window, lets Qt handle input and stops the
// restore by throwing, since it has no return value to do so.
void OnRestoreProgress(int percentage, void* context)
{
    auto* window = static_cast<RestoreWindow*>(context);
    if (!window || !window->dialog)
        return;
    if (!window->dialog->isVisible())
        window->dialog->show();
    // Values outside the range are held at its ends: 120 shows as 100 and -5 as 0.
    window->dialog->setValue(std::clamp(percentage, 0, 100));
    // The window is modal: only its own cancel button takes input meanwhile.
    QCoreApplication::processEvents();
    // RunRestore catches this and turns its code into an outcome, so code between the reader's
    // progress report and RunRestore must let it pass.
    if (window->dialog->wasCanceled())
        throw CRestoreBackupException(CRestoreBackupException::CancelledByUser, u"");
}

} // namespace

// First of the three requests of a restore. The service answers with the id that the data and
// finish requests carry in their path. restoreId is set on success only.
int CRestAPI::StartRestore(std::int32_t backedUpScheduleId, const std::int32_t* minimumDate,
                           std::int32_t type, std::int32_t& restoreId)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    static constexpr const char16_t* kCreators[] = {u"qv2", u"vm3", u"qv4", u"vm4",
                                                    u"qv5", u"vm5", u"qv6", u"vm6"};
    CJSONObject body;
    if (backedUpScheduleId < 0)
        body.AddNull(u"backed_up_schedule_id");
    else
        body.AddNumber(u"backed_up_schedule_id", backedUpScheduleId);
    // The type counts from 1, the table from 0: type 1 gives "qv2" and type 8 gives "vm6". Another
    // type sends an empty string and does not read past the table.
    body.AddString(u"creator", type >= 1 && type <= 8 ? kCreators[type - 1] : u"");
    // A null pointer or a day number of 1 or less means no lower limit, and the key is left out.
    if (minimumDate && *minimumDate > 1) {
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(static_cast<DayNumber>(*minimumDate), month, day, year);
        char text[16];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
        // The text is ASCII such as 2024-03-05, ten characters, so copying it unit by unit gives
        // correct UTF-16.
        body.AddString(u"min_date", std::u16string(text, text + 10));
    }
    Request request;
    request.post = true;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"restore", u"start"};
    request.body = qmt_unicode_lib::WideToUtf8(body.ToString(true), false);
    request.defaultMessage = MsgRestore;
    // Stays -1 if the answer has no usable id, which is then refused as invalid. An id of 0 is
    // accepted.
    std::int32_t id = -1;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        id = AsObject(data.get())->GetInt(u"id", -1);
        if (id < 0)
            ThrowInvalidResponse();
    });
    if (result == 0)
        restoreId = id;
    return result;
}

// Shared by the data and finish requests. The schedule id is read from m_openSchedule at each
// step, so the same schedule must stay open from start to finish.
int CRestAPI::SendRestoreStep(std::int32_t restoreId, std::u16string_view step, std::string body)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    Request request;
    request.post = true;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"restore", Number(restoreId),
                        std::u16string(step)};
    request.body = std::move(body);
    request.defaultMessage = MsgRestore;
    return RunRequest(request, [](Answer&) {});
}

// Sends one slice of the backup. It is parsed, checked by IsRestoreSlice and written out again
// under "schedule_data"; a slice that fails is reported without sending a request.
int CRestAPI::UploadRestoreData(std::int32_t restoreId, std::string_view slice)
{
    // SendRestoreStep makes the same two tests, but the error path below needs the open schedule's
    // id before that call.
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    std::string body;
    // Checked and written again before anything is sent: a backup file is
    // outside input, and its bytes never become part of a request as they are.
    std::u16string problem;
    try {
        const std::u16string text = qmt_unicode_lib::Utf8ToWide(slice.data(), slice.size(), true);
        const bool blank = text.find_first_not_of(u" \t\r\n") == std::u16string::npos;
        // A slice of blanks counts as an empty object, so {"schedule_data":{}} is sent instead of
        // failing in the parser.
        JsonPtr parsed = blank ? JsonPtr(new CJSONObject(nullptr, true)) : ParseJson(text);
        if (!IsRestoreSlice(parsed.get()))
            problem = u"The backup holds an entry that is not a set of items by data type.";
        else {
            CJSONObject document;
            // The document gets a raw pointer into the tree that parsed holds, so its text is made
            // while both still exist.
            document.Add(u"schedule_data", parsed.get());
            body = qmt_unicode_lib::WideToUtf8(document.ToString(false), false);
        }
    } catch (const std::exception& e) {
        problem =
            u"The backup holds an entry that is not valid JSON: " + MultiByteToWide(e.what(), kCodePageAnsi);
    }
    if (!problem.empty()) {
        const CRequestError error(problem);
        // Goes the same way as a failed request, with the path that the data request would have
        // used, so the caller sees an ordinary request result.
        return HandleRequestError(u"v1/schedules/" + std::u16string(m_openSchedule->GetApiId()) +
                                      u"/restore/" + Number(restoreId) + u"/data",
                                  MsgRestore, error);
    }
    return SendRestoreStep(restoreId, u"data", std::move(body));
}

int CRestAPI::FinishRestore(std::int32_t restoreId)
{
    return SendRestoreStep(restoreId, u"finish", {});
}

// Drives a restore: open and read the file, start, upload, finish. Returns 0 on success, 4 if it
// may not or cannot start, 6 if finishing fails, and otherwise a number chosen by the exception
// caught. The reader's lastResult holds the last request result stored there.
int CRestAPI::RunRestore(CRestoreBackupBase& reader, std::int32_t* minimumDate,
                         qmt_backup::RestoreProgressCallback progress, void* context)
{
    reader.minimumDate = minimumDate ? *minimumDate : 0;
    reader.progress = progress;
    reader.progressContext = context;
    reader.rest = this;
    reader.lastResult = 0;
    // Here lastResult is still 0, so the outcome and not lastResult tells whether the restore
    // worked.
    if (!m_login || !m_openSchedule || !m_openSchedule->IsCurrentUserOwnerOrAdmin() || reader.path.empty())
        return 4;
    int outcome = 0;
    std::u16string message;
    try {
        // The file is read before the service is asked for anything, so an unreadable backup
        // starts no restore there.
        reader.Open();
        reader.Read();
        std::int32_t restoreId = -1;
        reader.lastResult = StartRestore(reader.GetScheduleId(), minimumDate, reader.type, restoreId);
        if (reader.lastResult != 0)
            return 4;
        // A return value would not be noticed here: just an exception keeps a failed upload from
        // going on to FinishRestore.
        reader.Upload(restoreId);
        reader.lastResult = FinishRestore(restoreId);
        if (reader.lastResult != 0)
            return 6;
        reader.ReportProgress(100);
        return 0;
    } catch (const ftk::CFileTkException& e) {
        outcome = 7;
        message = e.GetErrorDescription();
    } catch (const ztk::CZipException& e) {
        outcome = 8;
        message = MultiByteToWide(e.what(), kCodePageAnsi);
    } catch (const CRestoreBackupException& e) {
        // Indexed by the exception's code: 0 gives 9, 3 gives 5 and 5 gives 2. Codes outside the
        // table give 1.
        static constexpr int kOutcomes[] = {9, 12, 11, 5, 1, 2};
        outcome = e.code >= 0 && e.code <= 5 ? kOutcomes[e.code] : 1;
        message = e.text.empty() ? MultiByteToWide(e.what(), kCodePageAnsi) : e.text;
    } catch (const std::exception& e) {
        // Must stay last: handlers are tried in order, and placed earlier this one would take the
        // types derived from std::exception.
        outcome = 1;
        message = MultiByteToWide(e.what(), kCodePageAnsi);
    }
    // Outcome 2 is not logged. For the others the log is where the message ends up, since callers
    // get just the number.
    if (outcome != 2)
        Log(u"RestoreBackup failed for file \"" + reader.path + u"\" - Error code: " + Number(outcome) +
            u" - Error message: " + message);
    return outcome;
}

// Finds the format by letting one reader after another try the file. Returns 0 with the type, 7
// for a read error, 12 for a newer data module, 11 for other restore errors and 9 if no reader
// accepts it. The date, minutes and note count only with 0, since a failed try may have changed
// them.
int CRestAPI::ReadBackupFileInfo(const std::u16string& path, std::int32_t& type, std::uint32_t& date,
                                 std::int32_t& minutes, std::u16string& note)
{
    CWaitCursor wait;
    for (const std::int32_t candidate : {8, 6, 4, 2, 1}) {
        std::unique_ptr<CRestoreBackupBase> reader =
            restoreReaders ? restoreReaders(path, candidate) : nullptr;
        if (!reader)
            continue;
        try {
            reader->GetInfo(date, minutes, note);
            // Taken from the reader, not from the candidate: types 3, 5 and 7 are not tried in the
            // loop and can only come from here.
            type = reader->type;
            return 0;
        } catch (const ftk::CFileTkException& e) {
            Log(u"Read file error for file \"" + path + u"\" - Error: " + Number(e.code) + u" - Message: " +
                e.GetErrorDescription());
            return 7;
        } catch (const CRestoreBackupException& e) {
            // Just this code moves on to the next format; the other restore errors end the search.
            if (e.code == CRestoreBackupException::NotABackup)
                continue;
            if (e.code == CRestoreBackupException::NewerDataModule)
                return 12;
            if (e.code == CRestoreBackupException::RuntimeError) {
                Log(u"Runtime error for reading backup file \"" + path + u"\" - Error: " + e.text);
                return 7;
            }
            return 11;
        } catch (...) {
            // Other exceptions, such as a parser's, count as "not this format".
            continue;
        }
    }
    return 9;
}

// Entry point for a restore into the open schedule. Type 0 means that the format is detected
// first, and a failed detection is returned as the outcome.
int CRestAPI::RestoreBackup(const std::u16string& path, std::int32_t* minimumDate, int* restResult,
                            std::int32_t type)
{
    if (!m_openSchedule)
        return 3;
    if (type == 0) {
        std::uint32_t date = 1;
        std::int32_t minutes = 0;
        std::u16string note;
        if (const int detected = ReadBackupFileInfo(path, type, date, minutes, note); detected != 0)
            return detected;
    }
    std::unique_ptr<CRestoreBackupBase> reader = restoreReaders ? restoreReaders(path, type) : nullptr;
    if (!reader)
        return 9;
    // Declared outside the branch because RunRestore gets its address as context; the window
    // closes when this method returns.
    RestoreWindow window;
    std::unique_ptr<CWaitCursor> wait;
    // With a plain QCoreApplication the cast gives null, and no widget may be created then.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui && SettingBool("RestoreBackupShowProgressWindow", true)) {
        window.dialog = std::make_unique<QProgressDialog>(qmt_platform::ToQString(Resource(kRestoreText)),
                                                          QString(), 0, 100, QApplication::activeWindow());
        window.dialog->setWindowTitle(qmt_platform::ToQString(Resource(kRestoreCaption)));
        if (SettingBool("RestoreBackupAllowCancel", false))
            window.dialog->setCancelButtonText(qmt_platform::ToQString(Resource(kRestoreCancel)));
        else
            window.dialog->setCancelButton(nullptr);
        window.dialog->setWindowModality(Qt::ApplicationModal);
        // Qt waits some seconds before showing a progress dialog by default; 0 removes that delay.
        window.dialog->setMinimumDuration(0);
        // By default the dialog resets and hides at its maximum. With both turned off it stays
        // until this method ends.
        window.dialog->setAutoClose(false);
        window.dialog->setAutoReset(false);
        window.dialog->setValue(0);
        window.dialog->show();
    } else {
        wait = std::make_unique<CWaitCursor>();
    }
    // Stands in case an exception leaves RunRestore; otherwise the reader's last result replaces
    // it below.
    if (restResult)
        *restResult = qmt_rest_api::RestFailed;
    const int outcome =
        RunRestore(*reader, minimumDate, window.dialog ? OnRestoreProgress : nullptr, &window);
    if (restResult)
        *restResult = reader->lastResult;
    return outcome;
}

} // namespace qmt_rest
