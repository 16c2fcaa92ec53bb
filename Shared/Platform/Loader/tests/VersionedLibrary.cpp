// A shared library that the module without a record depends on; it carries a
// record of its own, which must not answer for that module.
extern "C" __attribute__((visibility("default"))) int TestLibraryEntry(void)
{
    return 42;
}
