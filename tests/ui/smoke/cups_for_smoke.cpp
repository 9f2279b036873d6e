// A CUPS server of the smoke test's own, with one PDF printer "RastrumSmoke" as its default: prints
// the server's socket on standard output, then serves until the file named by its argument
// exists. Exit status 77: no server can be had here (the reason on standard error).
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

#include "cups_server.h"

int main(int argc, char** argv) {
    using rastrum::ui::testing::CupsServer;
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PAGES-FOLDER UNTIL-FILE\n", argv[0]);
        return 2;
    }
    if (const auto missing = CupsServer::MissingReason()) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return 77;
    }
    CupsServer server;
    if (!server.Running() || !server.AddPdfPrinterWritingTo("RastrumSmoke", argv[1]) ||
        !server.Admin({"-d", "RastrumSmoke"})) {
        std::fprintf(stderr, "%s\n", server.Failure().c_str());
        return 1;
    }
    std::printf("%s\n", server.Socket().c_str());
    std::fflush(stdout);
    while (!QFileInfo::exists(argv[2])) QThread::msleep(100);
    return 0;
}
