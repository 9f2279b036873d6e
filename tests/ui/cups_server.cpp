#include "cups_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <sys/un.h>

#include <cstdlib>
#include <filesystem>

namespace rastrum::ui::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kSystemServerBin = "/usr/lib/cups";

// The server's PDF printer: each job, as the queue's PostScript, becomes job-ID.pdf in the folder
// that the device URI names, through Ghostscript as cups-pdf does it. The file appears whole.
// Mode 0700 makes a root cupsd run it as root, as it runs cups-pdf, so it can write into the
// test's own folders; a cupsd of another user runs it as that user. cups-pdf itself can do
// neither: it needs root, and reads a queue's settings from /etc/cups only.
constexpr const char* kPdfBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct rastrum-pdf "Rastrum" "PDF files of the test server"'; exit 0; fi
folder=${DEVICE_URI#rastrum-pdf:}
input=-
[ $# -ge 6 ] && input=$6
gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sOutputFile="$folder/.job-$1.part" "$input" &&
  mv "$folder/.job-$1.part" "$folder/job-$1.pdf"
)";

// Looks in the system folders before PATH, because an ordinary user's PATH often lacks the sbin
// folders where cupsd lives. The result is empty when neither search finds the program.
QString Executable(const char* name) {
    const QString found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

// The socket is the one Listen address, so no TCP port can clash with the machine's own cupsd. No
// authentication and open policies let lpadmin work without a password prompt.
std::string ServerConfiguration(const std::string& socket) {
    return "Listen " + socket +
           "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
}

std::string FilesConfiguration(const std::string& root) {
    return "ServerRoot " + root + "\nServerBin " + root + "/bin\nRequestRoot " + root + "/spool\nCacheDir " + root +
           "/cache\nStateDir " + root +
           "/state\nTempDir " + root + "/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
           "/log/access_log\nPageLog " + root + "/log/page_log\n";
}

// The system's filters and helper programs, with the PDF printer as the one backend.
void MakeServerBin(const fs::path& bin) {
    fs::create_directories(bin / "backend");
    for (const char* part : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"})
        if (fs::exists(fs::path(kSystemServerBin) / part))
            fs::create_directory_symlink(fs::path(kSystemServerBin) / part, bin / part);
    const fs::path backend = bin / "backend" / "rastrum-pdf";
    rastrum::testing::WriteFile(backend.string(), kPdfBackend);
    fs::permissions(backend, fs::perms::owner_all);
}

constexpr const char* kSocketName = "cups.sock";

// A unix socket's path holds fewer than sizeof(sun_path) bytes: under a TMPDIR too long for that,
// the server's socket goes into a folder of its own in /tmp.
std::filesystem::path SocketBase() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::size_t length = (temp / "rastrum-test-XXXXXX" / kSocketName).string().size();
    return length < sizeof(sockaddr_un{}.sun_path) ? temp : std::filesystem::path("/tmp");
}

}  // namespace

std::optional<std::string> CupsServer::MissingReason() {
    if (Executable("cupsd").isEmpty()) return "cupsd is not installed (Debian package cups)";
    for (const char* client : {"lpadmin", "lpstat"})
        if (Executable(client).isEmpty()) return std::string(client) + " is not installed (Debian package cups-client)";
    if (!QFileInfo::exists(kPdfPpd)) return "the PDF printer driver is not installed (printer-driver-cups-pdf)";
    if (Executable("gs").isEmpty()) return "gs is not installed (Debian package ghostscript)";
    return std::nullopt;
}

CupsServer::CupsServer() : socketDir_(SocketBase()) {
    const std::string root = dir_.Path().string();
    socket_ = socketDir_.File(kSocketName);
    for (const char* folder : {"spool", "cache", "state", "tmp", "log", "ppd"})
        std::filesystem::create_directories(dir_.Path() / folder);
    // The filters run as the unprivileged user of the printing system and write their files here.
    std::filesystem::permissions(dir_.Path() / "tmp", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    MakeServerBin(dir_.Path() / "bin");
    rastrum::testing::WriteFile(dir_.File("cupsd.conf"), ServerConfiguration(socket_));
    rastrum::testing::WriteFile(dir_.File("cups-files.conf"), FilesConfiguration(root));
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);

    const QString cupsd = Executable("cupsd");
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(cupsd.isEmpty() ? kCupsd : cupsd,
                 {"-f", "-c", QString::fromStdString(dir_.File("cupsd.conf")), "-s",
                  QString::fromStdString(dir_.File("cups-files.conf"))});
    if (!cupsd_.waitForStarted(5000)) {
        failure_ = "cupsd did not start: " + cupsd_.errorString().toStdString();
        return;
    }
    for (int attempt = 0; attempt < 100 && !running_; ++attempt) {
        QProcess status;
        status.start(Executable("lpstat"), {"-r"});
        running_ = status.waitForFinished(5000) && status.exitCode() == 0 && QFileInfo::exists(socket_.c_str());
        if (!running_) QThread::msleep(50);
        if (cupsd_.state() != QProcess::Running) break;
    }
    if (!running_)
        failure_ = "cupsd did not answer: " + cupsd_.readAll().toStdString() +
                   rastrum::testing::ReadFile(dir_.File("log/error_log"));
}

CupsServer::~CupsServer() {
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
}

bool CupsServer::Admin(const QStringList& arguments) {
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(Executable("lpadmin"), arguments);
    // An exit code means nothing after a crash, hence the exitStatus check. A timeout or a failed
    // start ends in the false branch too.
    if (admin.waitForFinished(20000) && admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0) return true;
    failure_ = "lpadmin " + arguments.join(' ').toStdString() + ": " + admin.readAll().toStdString();
    return false;
}

bool CupsServer::AddPdfPrinter(const QString& name, bool makeDefault) {
    if (!AddPdfPrinterWritingTo(name, dir_.File("pages-" + name.toStdString()))) return false;
    return !makeDefault || Admin({"-d", name});
}

bool CupsServer::AddPdfPrinterWritingTo(const QString& name, const std::string& outFolder) {
    fs::create_directories(outFolder);
    return Admin({"-p", name, "-E", "-v", QString::fromStdString("rastrum-pdf:" + outFolder), "-P", kPdfPpd});
}

}  // namespace rastrum::ui::testing
