#pragma once
// The order of setting keys as the store compares them (qmt_settings.h):
// byte by byte with the ASCII letters upper-cased, a key before the longer
// keys it begins. Two keys that differ only in the case of their letters name
// one setting, so whatever keeps something per key keeps it in this order.

#include <cstddef>
#include <string_view>

namespace qmt_settings {

struct KeyLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        const auto upper = [](char c) {
            return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        };
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i)
            if (upper(a[i]) != upper(b[i]))
                return upper(a[i]) < upper(b[i]);
        return a.size() < b.size();
    }
};

} // namespace qmt_settings
