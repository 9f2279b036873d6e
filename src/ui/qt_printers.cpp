#include "ui/qt_printers.h"

#include <QPrinter>
#include <QPrinterInfo>


namespace rastrum::ui {

namespace {

std::int16_t AsResolution(int dotsPerInch) {
    return dotsPerInch > 0 && dotsPerInch <= kMaxDeviceResolution ? static_cast<std::int16_t>(dotsPerInch) : 0;
}

OutputDevice Describe(const QPrinterInfo& info) {
    QPrinter printer(info, QPrinter::HighResolution);
    return {DeviceKind::Printer, info.printerName().toStdString(), AsResolution(printer.logicalDpiX()),
            AsResolution(printer.logicalDpiY())};
}

}  // namespace

std::vector<OutputDevice> QtPrinterDirectory::Printers() {
    std::vector<OutputDevice> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) printers.push_back(Describe(info));
    return printers;
}

std::optional<OutputDevice> QtPrinterDirectory::DefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    return Describe(info);
}

std::optional<OutputDevice> QtPrinterDirectory::Printer(const std::string& name) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (!names.contains(QString::fromStdString(name))) return std::nullopt;
    return Describe(QPrinterInfo::printerInfo(QString::fromStdString(name)));
}

}  // namespace rastrum::ui
