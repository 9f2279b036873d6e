#pragma once
// A CUPS server of the test's own: cupsd in the foreground with a private configuration, state
// and a unix socket in temporary folders, and PDF printers (the PostScript printer of
// printer-driver-cups-pdf, its pages made PDF files by Ghostscript in a backend of the server's
// own), for root and for any other user alike. CUPS_SERVER points at its socket for the rest of
// the process, so the printers Qt lists are this server's. Stopped and removed when the object
// goes.
#include <QProcess>
#include <QString>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace rastrum::ui::testing {

class CupsServer {
public:
    // Why the test cannot have a server of its own, or nothing when it can.
    static std::optional<std::string> MissingReason();

    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool Running() const { return running_; }
    const std::string& Failure() const { return failure_; }
    const std::string& Socket() const { return socket_; }

    // lpadmin on this server; false with Failure() set when it fails.
    bool Admin(const QStringList& arguments);
    bool AddPdfPrinter(const QString& name, bool makeDefault);
    // A PDF printer that leaves each job in `outFolder` as job-ID.pdf, written whole.
    bool AddPdfPrinterWritingTo(const QString& name, const std::string& outFolder);
    bool RemovePrinter(const QString& name) { return Admin({"-x", name}); }

private:
    rastrum::testing::TempDir dir_;
    rastrum::testing::TempDir socketDir_;
    std::string socket_;
    QProcess cupsd_;
    bool running_ = false;
    std::string failure_;
};

}  // namespace rastrum::ui::testing
