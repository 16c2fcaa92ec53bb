#pragma once
// An A4 PDF printer for the print tests. The file goes into the folder that
// VM_PRINT_TEST_OUTPUT names, where it stays for a look, else into a
// temporary folder that lives as long as the object.

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

class CPdfOutput
{
public:
    explicit CPdfOutput(const QString& fileName) : m_printer(QPrinter::HighResolution)
    {
        const QString folder = qEnvironmentVariableIsSet("VM_PRINT_TEST_OUTPUT")
                                   ? qEnvironmentVariable("VM_PRINT_TEST_OUTPUT")
                                   : m_temporary.path();
        QDir().mkpath(folder);
        m_path = QDir(folder).filePath(fileName);
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_path);
        m_printer.setPageSize(QPageSize(QPageSize::A4));
    }

    bool IsValid() const { return m_temporary.isValid(); }
    const QString& Path() const { return m_path; }
    QPrinter& Printer() { return m_printer; }

private:
    QTemporaryDir m_temporary;
    QPrinter m_printer;
    QString m_path;
};
