// A module with one entry point, loaded by the version tests.
#ifdef WITH_TEST_LIBRARY
extern "C" int TestLibraryEntry(void);
#endif

extern "C" __attribute__((visibility("default"))) int TestModuleEntry(void)
{
#ifdef WITH_TEST_LIBRARY
    return TestLibraryEntry();
#else
    return 42;
#endif
}
