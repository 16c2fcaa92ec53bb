// A shared library for the tests of the exports check (CheckExports.cmake).
// Built without optimisation and with default visibility, so that it exports
// what a sanitizer build of our executables does: vague-linkage copies of the
// standard library's templates, some of them function templates whose
// demangled names start with their return type ("void std::...").
// Beside them it exports functions of ours, which the check must always
// name, whatever their names start with when demangled.
#include <string>
#include <vector>

namespace qmt_fixture {

template <class T> T Twice(T value)
{
    return value + value;
}
template int Twice<int>(int);

// Demangled, this starts with "std::__cxx11::basic_string<...> ", as a
// library template would.
template <class T> std::string Named(T value)
{
    return std::to_string(value);
}
template std::string Named<int>(int);

} // namespace qmt_fixture

extern "C" int ours_count(const char* text, unsigned long length)
{
    std::vector<std::string> parts;
    parts.push_back(std::string(text, text + length));
    return static_cast<int>(parts.size());
}
