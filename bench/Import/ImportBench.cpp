// Reading an import file as a customer brings one: 100,000 rows of staff
// data, about 20 MB of semicolon-separated UTF-8 with quoted fields, doubled
// quotation marks and non-ASCII names. Beside it, Python's csv module
// (its C reader) reads the same file in the same run, timed inside the
// interpreter so that its start-up is not counted. Both report bytes per
// second; the reader's goal is at least Python's throughput.

#include <DelimitedTextFile.h>
#include <Unicode.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kRows = 100'000;

// The file, written once into the benchmark's working folder.
const std::filesystem::path& ImportFile()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path file = std::filesystem::current_path() / "import-bench-100k.csv";
        std::ofstream out(file, std::ios::binary);
        std::mt19937 random(44);
        const char* const first[] = {"Anna", "Björn", "Zoë", "Łukasz", "Mary-Jane", "Oğuz", "Renée", "Tom"};
        const char* const last[] = {"Müller", "O'Neill", "Nakamura", "Šimek", "Smith", "van der Berg"};
        const char* const notes[] = {"", "prefers early shifts", "first aid; fire warden",
                                     "says \"\"no nights\"\"", "part time, 30 h"};
        out << "PersonnelNo;LastName;FirstName;ShortName;Street;City;Phone;Email;Hours;Start;Note\r\n";
        for (int row = 0; row < kRows; ++row) {
            const char* lastName = last[random() % 6];
            const char* firstName = first[random() % 8];
            const char* note = notes[random() % 5];
            char line[640];
            std::snprintf(line, sizeof line,
                          "P%06d;%s;%s;%c%c%02d;\"%d Long Street, Apartment %d\";Springfield %d;+49 30 %08u;"
                          "%s.%s%d@example.org;%d,%d;20%02d-%02d-%02d;\"%s\";\"%s, additional remarks of "
                          "the department about row %d\"\r\n",
                          row, lastName, firstName, 'A' + row % 26, 'A' + row / 26 % 26, row % 100, row % 400 + 1,
                          row % 90 + 1, row % 7, static_cast<unsigned>(random() % 100000000), firstName, lastName,
                          row, 20 + row % 21, row % 10, row % 25, row % 12 + 1, row % 28 + 1, note, lastName, row);
            out << line;
        }
        return file;
    }();
    return path;
}

void ReaderLoad(benchmark::State& state)
{
    const std::u16string path = qmt_unicode_lib::Utf8ToWide(ImportFile().string());
    std::size_t rows = 0;
    for (auto _ : state) {
        qmt_import::CDelimitedTextFile file(u';', u'"');
        if (!file.Load(path, 0)) {
            state.SkipWithError("the file could not be read");
            return;
        }
        rows = file.Rows().size();
        benchmark::DoNotOptimize(file.Rows().data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(ImportFile())));
}

// Python reads the file with csv.reader into a list of rows; it prints the
// seconds the reading took.
void PythonCsv(benchmark::State& state)
{
    const std::string command = "/usr/bin/python3 -c '"
                                "import csv, sys, time\n"
                                "t = time.perf_counter()\n"
                                "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f:\n"
                                "    rows = list(csv.reader(f, delimiter=\";\"))\n"
                                "print(time.perf_counter() - t, len(rows))\n' \"" +
                                ImportFile().string() + "\"";
    double rows = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = -1;
        if (pipe == nullptr || std::fscanf(pipe, "%lf %lf", &seconds, &rows) != 2) {
            if (pipe != nullptr)
                ::pclose(pipe);
            state.SkipWithError("python3 did not run");
            return;
        }
        ::pclose(pipe);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(ImportFile())));
}

} // namespace

BENCHMARK(ReaderLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(PythonCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

BENCHMARK_MAIN();
