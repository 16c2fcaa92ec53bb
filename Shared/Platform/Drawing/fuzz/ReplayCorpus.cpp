// Plays every record of the folders on the command line through the fuzz
// entry, as the fuzzer replays its corpus (a crash or a sanitizer's report
// ends the run), and checks the verdict the file's name gives: a record
// named "whole-..." plays whole, one named "broken-..." is refused.
#include "DrawingRecord.h"
#include "RecordingDC.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    int played = 0, wrong = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            // A buffer of the record's own size, so that a read past its end
            // is one past the allocation.
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            LLVMFuzzerTestOneInput(data, bytes.size());
            ++played;
            const std::string name = entry.path().filename().string();
            const bool whole = name.rfind("whole-", 0) == 0;
            if (!whole && name.rfind("broken-", 0) != 0)
                continue;
            qmt_draw::CRecordingDC dc;
            if (qmt_draw::PlayDrawingRecord(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size(),
                                            dc) != whole) {
                std::cerr << name << (whole ? " was refused\n" : " was played\n");
                ++wrong;
            }
        }
    }
    std::cout << played << " records played, " << wrong << " with the wrong verdict\n";
    return played > 0 && wrong == 0 ? 0 : 1;
}
