// A process that starts the crash reports over the application folder it is given and then raises
// SIGSEGV, or with "fault" after the folder writes to address 0x10, for the tests of the crash marker.

#include "system/DiagnosticReportService.h"
#include "system/DiagnosticReportStore.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    // No core file from this deliberate crash.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    DiagnosticReportStore store(QString::fromLocal8Bit(argv[1]));
    DiagnosticReportService service(
        store,
        DiagnosticReportService::Options{.applicationFolder = QString::fromLocal8Bit(argv[1]),
                                         .appVersion = QStringLiteral("9.8.7")});
    service.start();
    if (argc > 2 && qstrcmp(argv[2], "fault") == 0)
        *reinterpret_cast<volatile int *>(std::uintptr_t(0x10)) = 1;
    std::raise(SIGSEGV);
    return 0;
}
