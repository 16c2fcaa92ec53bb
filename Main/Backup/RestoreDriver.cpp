// The restore driver: format detection over the table of readers, the
// progress window, and the sequence open, read, start, upload, finish over
// the REST client's restore requests.

#include "RestoreDriver.h"

#include <FileToolkit.h>
#include <JsonRead.h>
#include <QApplication>
#include <ProgressRun.h>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <Unicode.h>
#include <ZipException.h>
#include <algorithm>
#include <memory>

using qmt_backup::CRestoreBackupBase;
using qmt_backup::CRestoreBackupException;
using qmt_rest::CRestAPI;
using qmt_rest::CWaitCursor;
using qmt_rest::Number;

namespace qmt_backup_io {

namespace {

constexpr int kRestoreCaption = 6490;
constexpr int kRestoreCancel = 6491;
constexpr int kRestoreText = 6492;

// RestoreBackup keeps one of these on its stack and passes its address as the progress context,
// which is how OnRestoreProgress finds the window. `run` stays null when the wait cursor is shown
// instead.
struct RestoreWindow
{
    std::unique_ptr<qmt_controls::CProgressRun> run;
};

// Runs inside the reader's progress report. A refused Step means that the user pressed cancel; the
// exception then unwinds the reader and is turned into an outcome by RunRestore, so cancelling
// needs no flag that the reader would have to poll.
void OnRestoreProgress(int percentage, void* context)
{
    auto* window = static_cast<RestoreWindow*>(context);
    if (!window || !window->run)
        return;
    // The window disables the rest of the program: only its own cancel
    // button takes input meanwhile.
    if (!window->run->Step(std::clamp(percentage, 0, 100), 100))
        throw CRestoreBackupException(CRestoreBackupException::CancelledByUser, u"");
}

// Lets the REST client reach the free functions through its interface; it holds no state. No
// report is passed on, so callers of this route get the outcome but neither the reason nor the
// list of what was left out.
class CRestoreDriver final : public qmt_rest::IRestoreDriver
{
public:
    int RestoreBackup(CRestAPI& client, const std::u16string& path, std::int32_t* minimumDate, int* restResult,
                      std::int32_t type) override
    {
        // The namespace has to be written out: inside the class the plain name finds this member,
        // which hides the free function.
        return qmt_backup_io::RestoreBackup(client, path, minimumDate, restResult, type);
    }
    int ReadBackupFileInfo(CRestAPI& client, const std::u16string& path, std::int32_t& type,
                           std::uint32_t& date, std::int32_t& minutes, std::u16string& note) override
    {
        return qmt_backup_io::ReadBackupFileInfo(client, path, type, date, minutes, note);
    }
    int RunRestore(CRestAPI& client, CRestoreBackupBase& reader, std::int32_t* minimumDate,
                   qmt_backup::RestoreProgressCallback progress, void* context) override
    {
        return qmt_backup_io::RunRestore(client, reader, minimumDate, progress, context, nullptr);
    }
};

} // namespace

// The object is created at the first call and lives until the program ends; the caller gets a
// reference and must not delete it.
qmt_rest::IRestoreDriver& RestoreDriver()
{
    static CRestoreDriver driver;
    return driver;
}

// Every exception of the steps inside the try block ends here as an outcome number, so callers
// need no catch for them. The caller keeps ownership of the reader and can look at its
// `lastResult` afterwards.
int RunRestore(CRestAPI& client, CRestoreBackupBase& reader, std::int32_t* minimumDate,
               qmt_backup::RestoreProgressCallback progress, void* context, RestoreReport* report)
{
    // The reader's callback, context and client must be in place before Open, since the steps
    // below report and send through them. Without a minimum date the reader gets 0, while
    // StartRestore below still gets the null pointer.
    reader.minimumDate = minimumDate ? *minimumDate : 0;
    reader.progress = progress;
    reader.progressContext = context;
    reader.rest = &client;
    reader.lastResult = 0;
    qmt_rest_api::IApiSchedule* open = client.GetOpenSchedule();
    // A plain refusal: nothing is opened, sent, logged or put in the report, and `lastResult`
    // stays 0.
    if (!client.IsLoggedIn() || !open || !open->IsCurrentUserOwnerOrAdmin() || reader.path.empty())
        return 4;
    int outcome = 0;
    std::u16string message;
    std::u16string reason;
    try {
        // The file is opened and read in full before the first request, so one that fails here
        // never starts a restore on the service.
        reader.Open();
        reader.Read();
        std::int32_t restoreId = -1;
        reader.lastResult = client.StartRestore(reader.GetScheduleId(), minimumDate, reader.type, restoreId);
        // A failed start, a failed finish and a refused slice all raise ServerCallFailed. Setting
        // the outcome here (4, and 6 for the finish) keeps them apart, because the table in the
        // handler has just one outcome for each exception code.
        if (reader.lastResult != 0) {
            outcome = 4;
            throw CRestoreBackupException(CRestoreBackupException::ServerCallFailed, u"");
        }
        reader.Upload(restoreId);
        reader.lastResult = client.FinishRestore(restoreId);
        if (reader.lastResult != 0) {
            outcome = 6;
            throw CRestoreBackupException(CRestoreBackupException::ServerCallFailed, u"");
        }
        // The finish has restored the schedule: a cancel pressed meanwhile
        // has nothing left to stop, and the restore is reported as done.
        try {
            reader.ReportProgress(100);
        } catch (const CRestoreBackupException& e) {
            if (e.code != CRestoreBackupException::CancelledByUser)
                throw;
        }
        // The planner learns what the restore did not take as the file has it.
        const std::u16string leftOutLine = u"RestoreBackup of file \"" + reader.path + u"\" left out: ";
        for (const std::u16string& text : reader.LeftOut())
            client.Log(leftOutLine + text);
        // LeftOut() holds a limited number of texts while LeftOutCount() counts them all. With 15
        // left out and 12 held, twelve lines are logged and then "and 3 more."
        if (reader.LeftOutCount() > reader.LeftOut().size())
            client.Log(leftOutLine + u"and " + Number(static_cast<int>(reader.LeftOutCount() - reader.LeftOut().size())) +
                       u" more.");
        if (report) {
            // What matters most first: the message shows the first texts only.
            report->leftOut = reader.LeftOutMostImportantFirst();
            report->leftOutCount = reader.LeftOutCount();
        }
        return 0;
    } catch (const ftk::CFileTkException& e) {
        // File and zip errors set 7 and 8 whichever step raised them, even while slices are being
        // uploaded.
        outcome = 7;
        message = e.GetErrorDescription();
        reason = message;
    } catch (const ztk::CZipException& e) {
        outcome = 8;
        message = MultiByteToWide(e.what(), kCodePageAnsi);
        reason = message;
    } catch (const CRestoreBackupException& e) {
        // A failed start or finish has set its outcome before the throw.
        static constexpr int kOutcomes[] = {9, 12, 11, 5, 1, 2};
        // The exception's code is the index: code 0 gives 9, code 2 gives 11, code 5 gives 2. A
        // code outside 0 to 5 gives 1, so a new code needs its own place in the table and in the
        // range check.
        if (outcome == 0)
            outcome = e.code >= 0 && e.code <= 5 ? kOutcomes[e.code] : 1;
        message = MultiByteToWide(e.what(), kCodePageAnsi);
        reason = e.text;
        // A slice or the finish that the service refused: its reason, not
        // only the log's.
        if (e.code == CRestoreBackupException::ServerCallFailed && reason.empty())
            reason = client.RestoreRefusal();
        if (!reason.empty())
            message += u" - " + reason;
    } catch (...) {
        // `reason` stays empty here, so the report adds nothing to the outcome's message.
        outcome = 1;
        message = u"Unknown error";
    }
    // A cancel is the user's choice and is not logged as a failure.
    if (outcome != 2)
        client.Log(u"RestoreBackup failed for file \"" + reader.path + u"\" - Error code: " + Number(outcome) +
            u" - Error message: " + message);
    if (report)
        report->reason = reason;
    return outcome;
}

// Asks one reader after another until one accepts the file. `type`, which comes from the reader
// and not from the candidate number, is set only on success; on the other outcomes the caller must
// not use it.
int ReadBackupFileInfo(CRestAPI& client, const std::u16string& path, std::int32_t& type, std::uint32_t& date,
                       std::int32_t& minutes, std::u16string& note, RestoreReport* report)
{
    CWaitCursor wait;
    const auto because = [report](std::u16string reason, int result) {
        if (report)
            report->reason = std::move(reason);
        return result;
    };
    for (const std::int32_t candidate : {8, 6, 4, 2, 1}) {
        std::unique_ptr<CRestoreBackupBase> reader =
            client.restoreReaders ? client.restoreReaders(path, candidate) : nullptr;
        if (!reader)
            continue;
        try {
            reader->GetInfo(date, minutes, note);
            type = reader->type;
            return 0;
        } catch (const ftk::CFileTkException& e) {
            client.Log(u"Read file error for file \"" + path + u"\" - Error: " + Number(e.code) + u" - Message: " +
                e.GetErrorDescription());
            // A file error ends the search at once, as do a newer data module and damage below;
            // the remaining formats are not tried.
            return because(e.GetErrorDescription(), 7);
        } catch (const CRestoreBackupException& e) {
            // The one exception code that hands the file on to the next candidate.
            if (e.code == CRestoreBackupException::NotABackup)
                continue;
            if (e.code == CRestoreBackupException::NewerDataModule)
                return because(e.text, 12);
            if (e.code == CRestoreBackupException::RuntimeError) {
                client.Log(u"Runtime error for reading backup file \"" + path + u"\" - Error: " + e.text);
                return because(e.text, 7);
            }
            // All codes not handled above count as damage, not only DamagedFile.
            client.Log(u"The backup file \"" + path + u"\" is damaged - Error: " + e.text);
            return because(e.text, 11);
        } catch (...) {
            // An exception of another kind is taken as "not this reader's format", and the search
            // goes on without a log line.
            continue;
        }
    }
    // Reached when no reader accepted the file, and also when the client has no reader factory;
    // the report is left untouched.
    return 9;
}

int RestoreBackup(CRestAPI& client, const std::u16string& path, std::int32_t* minimumDate, int* restResult,
                  std::int32_t type, RestoreReport* report)
{
    if (!client.IsScheduleOpen())
        return 3;
    // `type` is a copy, so the detected format is not handed back to the caller. The date, minutes
    // and note serve only to make the call.
    if (type == 0) {
        std::uint32_t date = 1;
        std::int32_t minutes = 0;
        std::u16string note;
        if (const int detected = ReadBackupFileInfo(client, path, type, date, minutes, note, report); detected != 0)
            return detected;
    }
    // Detection's readers are gone by now; the restore works with a fresh one for the chosen type.
    std::unique_ptr<CRestoreBackupBase> reader = client.restoreReaders ? client.restoreReaders(path, type) : nullptr;
    if (!reader)
        return 9;
    RestoreWindow window;
    std::unique_ptr<CWaitCursor> wait;
    // A program that runs on a plain QCoreApplication cannot show widgets; the cast then gives
    // null and the wait cursor is used.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui && client.SettingBool("RestoreBackupShowProgressWindow", true)) {
        // Shown at once, with a cancel button unless the settings take it
        // away: the service stages the restore, so a cancelled one leaves
        // the schedule as it was.
        const bool cancel = client.SettingBool("RestoreBackupAllowCancel", true);
        window.run = std::make_unique<qmt_controls::CProgressRun>(
            qmt_controls::ProgressRunTexts{qmt_platform::LoadResString(kRestoreCaption),
                                           qmt_platform::LoadResString(kRestoreText),
                                           cancel ? qmt_platform::LoadResString(kRestoreCancel) : QString()},
            QApplication::activeWindow(), qmt_toolkit::WorkProgressTiming{0, 40});
        window.run->Step(0, 100);
    } else {
        wait = std::make_unique<CWaitCursor>();
    }
    // The returns above leave `*restResult` as the caller set it. From here on it is written:
    // first with this value, then with the reader's last result.
    if (restResult)
        *restResult = qmt_rest_api::RestFailed;
    // `window` has to outlive this call, because the callback reaches it through the raw pointer.
    // Without a window the reader gets no callback, so nothing can cancel the restore.
    const int outcome =
        RunRestore(client, *reader, minimumDate, window.run ? OnRestoreProgress : nullptr, &window, report);
    if (restResult)
        *restResult = reader->lastResult;
    return outcome;
}

} // namespace qmt_backup_io
