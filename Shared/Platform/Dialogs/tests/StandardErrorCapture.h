#pragma once
// For tests of what the program writes to standard error (an unattended
// run's messages): while it lives, standard error goes to a temporary file;
// Text() gives what was written so far.

#include <QString>
#include <cstdio>
#include <unistd.h>

class CStandardErrorCapture
{
public:
    CStandardErrorCapture() : m_file(std::tmpfile()), m_saved(-1)
    {
        std::fflush(stderr);
        if (m_file != nullptr) {
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(::fileno(m_file), STDERR_FILENO);
        }
    }
    ~CStandardErrorCapture()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    CStandardErrorCapture(const CStandardErrorCapture&) = delete;
    CStandardErrorCapture& operator=(const CStandardErrorCapture&) = delete;

    QString Text() const
    {
        if (m_file == nullptr)
            return {};
        std::fflush(stderr);
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(read));
        std::fseek(m_file, 0, SEEK_END);
        return QString::fromUtf8(bytes);
    }

private:
    std::FILE* m_file;
    int m_saved;
};
