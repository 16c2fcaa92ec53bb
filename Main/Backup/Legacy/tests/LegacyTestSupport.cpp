#include "LegacyTestSupport.h"

#include <Unicode.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace legacy_test {

std::unique_ptr<qmt_backup::CRestoreBackupBase> Rig::Reader(const std::string& file, std::int32_t type)
{
    const std::string path = file.find('/') == std::string::npos ? "data/" + file : file;
    return qmt_backup::CreateLegacyRestoreBackup(qmt_unicode_lib::Utf8ToWide(path), type, context);
}

std::string ItemLines(const qmt_backup::CRestoreBackupBase& reader)
{
    const auto& legacy = dynamic_cast<const qmt_backup::CRestoreBackupLegacyBase&>(reader);
    std::string out;
    for (const auto& [key, items] : legacy.Changes().created)
        for (qmt_data::IItem* item : items)
            out += Narrow(key) + " " + Narrow(item->ToJSONString(0)) + "\n";
    return out;
}

std::vector<std::string> ItemsOf(const qmt_backup::CRestoreBackupBase& reader, const std::string& key)
{
    std::vector<std::string> lines;
    std::istringstream in(ItemLines(reader));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + " ", 0) == 0)
            lines.push_back(line.substr(key.size() + 1));
    return lines;
}

std::string ReadDataFile(const std::string& file)
{
    std::ifstream in("data/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WriteTempFile(const std::string& name, const std::string& bytes)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vm_backup_legacy_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

std::string Narrow(const std::u16string& text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

void KeepActual(const std::string& expected, const std::string& lines)
{
    if (const char* folder = std::getenv("VM_LEGACY_ACTUAL_DIR")) {
        std::ofstream out(std::string(folder) + "/" + expected, std::ios::binary | std::ios::trunc);
        out << lines;
    }
}

} // namespace legacy_test
