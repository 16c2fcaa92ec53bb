#pragma once
// The backup readers as the restore sees them: one reader per backup format
// (created by type), the exception they raise, and the REST client's one
// request that a reader sends itself (the upload of a slice).
//
// Backup types: 1 format 2, 2 format 3, 3 and 4 format 4, 5 and 6 format 5,
// 7 and 8 format 6 (the current zip format); odd types were written by the
// predecessor product, even ones by this one.
//
// A restore runs a reader in this order: Open (checks the backup), Read
// (the older formats read their items), then Upload with the restore id
// that the start request gave. Readers report progress through
// ReportProgress, which may raise the user's cancellation.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_backup {

class CRestoreBackupException : public std::exception
{
public:
    enum Code : std::int32_t
    {
        NotABackup = 0,       // not a backup of the reader's format
        NewerDataModule = 1,  // the backup needs a newer data module
        DamagedFile = 2,      // the file is damaged or its content invalid
        ServerCallFailed = 3, // a request of the restore failed
        RuntimeError = 4,     //
        CancelledByUser = 5,  //
    };

    CRestoreBackupException(std::int32_t errorCode, std::u16string errorText)
        : code(errorCode), text(std::move(errorText))
    {
    }

    const char* what() const noexcept override
    {
        switch (code) {
        case NotABackup:
            return "File is not a backup file for the application or this application version.";
        case DamagedFile:
            return "Error in backup file.";
        case RuntimeError:
            return "Runtime error.";
        case CancelledByUser:
            return "Restore cancelled by user.";
        default:
            return "Unknown error.";
        }
    }

    std::int32_t code;
    std::u16string text;
};

// The REST client's upload of one slice of a restore: a JSON object of
// data-type keys, each holding only "c" with an array of item objects (an
// empty slice holds no items). Returns a common result code.
class IRestoreUploader
{
public:
    virtual int UploadRestoreData(std::int32_t restoreId, std::string_view slice) = 0;

protected:
    ~IRestoreUploader() = default;
};

// Called with the percentage done; may raise CRestoreBackupException
// CancelledByUser.
using RestoreProgressCallback = void (*)(int percentage, void* context);

class CRestoreBackupBase
{
public:
    CRestoreBackupBase(std::u16string backupPath, std::int32_t backupType)
        : path(std::move(backupPath)), type(backupType)
    {
    }
    virtual ~CRestoreBackupBase() = default;
    CRestoreBackupBase(const CRestoreBackupBase&) = delete;
    CRestoreBackupBase& operator=(const CRestoreBackupBase&) = delete;

    // The backup's date (a day number, 1 when none), time of day in minutes
    // and note. Raises CRestoreBackupException NotABackup, NewerDataModule,
    // DamagedFile or RuntimeError; file and zip errors raise their own
    // exceptions.
    virtual void GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note) = 0;
    // Opens the backup for the restore and checks it.
    virtual void Open() = 0;
    // Reads the items (the older formats); the current format reads while
    // uploading.
    virtual void Read() {}
    // Sends every slice with `uploader` (kept in `rest`); a refused slice
    // raises ServerCallFailed after storing the result in `lastResult`.
    virtual void Upload(std::int32_t restoreId) = 0;
    // The id of the schedule the backup was made of; -1 when the format has none.
    virtual std::int32_t GetScheduleId() = 0;

    void ReportProgress(int percentage)
    {
        if (progress)
            progress(percentage, progressContext);
    }

    // What the restore leaves out of the file, or restores other than the
    // file says, one text each in the order the reader met them: the driver
    // logs them and the planner is told after the restore. At most
    // kMaxLeftOutTexts are kept, those that matter most (see LeftOutWeight)
    // before the others; LeftOutCount() counts them all.
    static constexpr std::size_t kMaxLeftOutTexts = 1000;
    const std::vector<std::u16string>& LeftOut() const { return m_leftOut; }
    std::size_t LeftOutCount() const { return m_leftOutCount; }
    // How much a text of LeftOut() matters to the planner.
    enum LeftOutWeight : std::int32_t
    {
        LeftOutValue = 0,  // a value restored other than the file has it
        LeftOutRecord = 1, // a record left out
        LeftOutWhole = 2,  // a whole item with what belongs to it, or a part of the file
    };
    // The texts of LeftOut(), those that matter most first, each weight in
    // the order the reader met them: what a message shows first.
    std::vector<std::u16string> LeftOutMostImportantFirst() const
    {
        std::vector<std::u16string> texts;
        for (const std::int32_t weight : {LeftOutWhole, LeftOutRecord, LeftOutValue})
            for (std::size_t i = 0; i < m_leftOut.size(); ++i)
                if (m_leftOutWeights[i] == weight)
                    texts.push_back(m_leftOut[i]);
        return texts;
    }

    std::u16string path;
    std::int32_t type;
    std::int32_t minimumDate = 0;
    RestoreProgressCallback progress = nullptr;
    void* progressContext = nullptr;
    IRestoreUploader* rest = nullptr;
    // The result of the last request the restore made.
    int lastResult = 0;

protected:
    void NoteLeftOut(std::u16string text, LeftOutWeight weight)
    {
        ++m_leftOutCount;
        if (m_leftOut.size() < kMaxLeftOutTexts) {
            m_leftOut.push_back(std::move(text));
            m_leftOutWeights.push_back(weight);
            return;
        }
        // Full: the text takes the place of the last one that matters less.
        for (std::int32_t lighter = LeftOutValue; lighter < weight; ++lighter)
            for (std::size_t i = m_leftOut.size(); i-- > 0;)
                if (m_leftOutWeights[i] == lighter) {
                    m_leftOut.erase(m_leftOut.begin() + static_cast<std::ptrdiff_t>(i));
                    m_leftOutWeights.erase(m_leftOutWeights.begin() + static_cast<std::ptrdiff_t>(i));
                    m_leftOut.push_back(std::move(text));
                    m_leftOutWeights.push_back(weight);
                    return;
                }
    }
    void ClearLeftOut()
    {
        m_leftOut.clear();
        m_leftOutWeights.clear();
        m_leftOutCount = 0;
    }

private:
    std::vector<std::u16string> m_leftOut;
    std::vector<std::int32_t> m_leftOutWeights;
    std::size_t m_leftOutCount = 0;
};

// Makes the reader of a backup type, or null when there is none for it.
using RestoreBackupFactory = std::unique_ptr<CRestoreBackupBase> (*)(const std::u16string& path,
                                                                     std::int32_t type);

} // namespace qmt_backup
