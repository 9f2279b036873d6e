#pragma once
// The printers Qt lists over CUPS, each with the resolution it reports in high resolution mode
// (its default resolution), read as a paint device's logical dots per inch.
#include "ui/output_device.h"

namespace rastrum::ui {

class QtPrinterDirectory final : public PrinterDirectory {
public:
    std::vector<OutputDevice> Printers() override;
    std::optional<OutputDevice> DefaultPrinter() override;
    std::optional<OutputDevice> Printer(const std::string& name) override;
};

}  // namespace rastrum::ui
