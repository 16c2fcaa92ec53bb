// A module with one visible export and one hidden function.
extern "C" __attribute__((visibility("default"))) int VisibleExport()
{
    return 42;
}

extern "C" int HiddenFunction()
{
    return 7;
}
