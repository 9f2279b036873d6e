/*
 * Draws one page into a PDF and delivers it as a file or as a CUPS job. PrintOnePage picks the way
 * from the output format of `chosen`; both ways go through RenderPdf, which paints on a second
 * QPrinter and takes only the page layout from `chosen`. PageResolution stands apart and finds the
 * dpi to draw at. Failures leave as RastrumError, and the temporary file or folder goes with the
 * stack.
 */
#include "ui/print_command.h"

#include <cups/cups.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "common/error.h"

namespace rastrum::ui {

namespace {

namespace fs = std::filesystem;

std::string Text(const QString& text) { return text.toStdString(); }

// Writes the page as a PDF file at `file`.
void RenderPdf(const QPrinter& chosen, int dpi, const QString& title, const QString& file,
               const std::function<void(QPainter&)>& draw) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    pdf.setPageLayout(chosen.pageLayout());
    pdf.setResolution(dpi);
    pdf.setDocName(title);
    pdf.setCreator("Rastrum");
    QPainter painter;
    // The painter is declared after `pdf`, so it is destroyed first, also when `draw` throws.
    if (!painter.begin(&pdf)) throw RastrumError("Unable to start the print job on " + Text(file));
    draw(painter);
    // end finishes the PDF; an empty file counts as a failure even when end reports success.
    if (!painter.end() || QFileInfo(file).size() == 0)
        throw RastrumError("The print job on " + Text(file) + " failed");
}

void PrintToFile(const QPrinter& chosen, int dpi, const QString& title, const std::function<void(QPainter&)>& draw) {
    const QString target = chosen.outputFileName();
    if (target.isEmpty()) throw RastrumError("No file name given for the PDF file");
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) throw RastrumError("Unable to write " + Text(target) + ": it is a folder");
    // Being in the target's own folder keeps the later rename inside one file system. For a.pdf
    // the template is .a.pdf.XXXXXX, whose last part Qt replaces. If a later step throws, the
    // destructor removes the file.
    QTemporaryFile partial(targetInfo.absolutePath() + "/." + targetInfo.fileName() + ".XXXXXX");
    if (!partial.open())
        throw RastrumError("Unable to write " + Text(target) + ": " + Text(partial.errorString()));
    partial.close();
    RenderPdf(chosen, dpi, title, partial.fileName(), draw);
    std::error_code error;
    // QTemporaryFile creates its file for the owner alone, and the rename would carry that mode to
    // the target.
    fs::permissions(Text(partial.fileName()),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    error);
    fs::rename(Text(partial.fileName()), Text(targetInfo.absoluteFilePath()), error);
    if (error) throw RastrumError("Unable to write " + Text(target) + ": " + error.message());
}

void PrintToPrinter(const QPrinter& chosen, int dpi, const QString& title,
                    const std::function<void(QPainter&)>& draw) {
    const std::string printer = Text(chosen.printerName());
    if (printer.empty()) throw RastrumError("No printer chosen");
    // Lives until the function returns, after cupsPrintFile2 has sent the page, and then removes
    // itself with the page.
    QTemporaryDir spool;
    if (!spool.isValid())
        throw RastrumError("Unable to start the print job on " + printer + ": " + Text(spool.errorString()));
    const QString page = spool.filePath("page.pdf");
    RenderPdf(chosen, dpi, title, page, draw);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), Text(page).c_str(), Text(title).c_str(), 0,
                                   nullptr);
    // A job number is positive, so 0 means that no job was made.
    if (job == 0)
        throw RastrumError("Unable to print on " + printer + ": " + (cupsLastErrorString() ? cupsLastErrorString() : ""));
}

}  // namespace

int PageResolution(const QPrinter& chosen, std::int16_t deviceResolutionY, PrinterDirectory& printers) {
    if (chosen.outputFormat() == QPrinter::PdfFormat) return deviceResolutionY;
    // A printer that is not listed, or whose resolution came back as 0, falls through to Qt's own
    // value.
    if (const std::optional<OutputDevice> printer = printers.Printer(Text(chosen.printerName()));
        printer && printer->resolutionY > 0)
        return printer->resolutionY;
    return chosen.resolution();
}

void PrintOnePage(const QPrinter& chosen, int dpi, const QString& title, const std::function<void(QPainter&)>& draw) {
    if (chosen.outputFormat() == QPrinter::PdfFormat)
        PrintToFile(chosen, dpi, title, draw);
    else
        PrintToPrinter(chosen, dpi, title, draw);
}

}  // namespace rastrum::ui
