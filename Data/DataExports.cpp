// The two entry points of VM6Data.so. No exception crosses them.

#include "Data.h"

#include <cstdio>
#include <exception>

namespace {

qmt_data::CData* g_data = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) qmt_data::IData* DllGetData()
{
    try {
        // Made on the first call and shared by later ones; after DllFreeData the next call makes a
        // new object.
        if (g_data == nullptr)
            g_data = new qmt_data::CData();
        return g_data;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "DllGetData failed: %s\n", error.what());
        return nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) void DllFreeData()
{
    qmt_data::CData* data = g_data;
    // Emptied before the delete, so the global never points at an object being destroyed.
    g_data = nullptr;
    delete data;
}
