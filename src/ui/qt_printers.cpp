/*
 * Lists printers through Qt and asks CUPS for the default resolution of each. The three lookups
 * all end in Describe, which pairs the printer's name with what ReportedResolution finds. A
 * missing or unusable answer on that way becomes 0, which PageResolution takes as unknown. Nothing
 * is kept between calls, so each one asks again.
 */
#include "ui/qt_printers.h"

#include <cups/cups.h>

#include <QPrinterInfo>

#include <memory>
#include <utility>

namespace rastrum::ui {

namespace {

// Values outside 1..kMaxDeviceResolution become 0 instead of being cut to 16 bits.
std::int16_t AsResolution(int dotsPerInch) {
    return dotsPerInch > 0 && dotsPerInch <= kMaxDeviceResolution ? static_cast<std::int16_t>(dotsPerInch) : 0;
}

// The single destination of cupsGetNamedDest is freed as an array of one.
struct DestinationFree {
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
struct InfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// The printer's default "printer-resolution" as the printing system reports it, in dots per inch
// both ways; 0 x 0 when it reports none.
std::pair<std::int16_t, std::int16_t> ReportedResolution(const std::string& name) {
    const std::unique_ptr<cups_dest_t, DestinationFree> destination(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr));
    if (!destination) return {0, 0};
    // The attribute found below belongs to `info`, so `info` must live until the values are read.
    const std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination.get()));
    if (!info) return {0, 0};
    ipp_attribute_t* attribute =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, destination.get(), info.get(), "printer-resolution");
    if (attribute == nullptr || ippGetValueTag(attribute) != IPP_TAG_RESOLUTION) return {0, 0};
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(attribute, 0, &y, &units);
    // 118 dots per centimetre become 299.72 + 0.5, cut to 300 dots per inch.
    if (units == IPP_RES_PER_CM) {
        x = static_cast<int>(x * 2.54 + 0.5);
        y = static_cast<int>(y * 2.54 + 0.5);
    }
    return {AsResolution(x), AsResolution(y)};
}

OutputDevice Describe(const QPrinterInfo& info) {
    const std::string name = info.printerName().toStdString();
    const auto [x, y] = ReportedResolution(name);
    return {DeviceKind::Printer, name, x, y};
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
    // An unknown name gives nothing, so Describe runs only for a listed printer.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (!names.contains(QString::fromStdString(name))) return std::nullopt;
    return Describe(QPrinterInfo::printerInfo(QString::fromStdString(name)));
}

}  // namespace rastrum::ui
