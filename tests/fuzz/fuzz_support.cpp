// The readers use Qt's text and I/O classes, which want an application
// object; libFuzzer calls this once before the first input.
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
