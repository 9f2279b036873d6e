#pragma once
// The printers Qt lists over CUPS, each with the default resolution the printing system reports
// for it (its "printer-resolution" default, both ways, which Qt's printer object does not tell).
#include "ui/output_device.h"

namespace rastrum::ui {

class QtPrinterDirectory final : public PrinterDirectory {
public:
    std::vector<OutputDevice> Printers() override;
    std::optional<OutputDevice> DefaultPrinter() override;
    std::optional<OutputDevice> Printer(const std::string& name) override;
};

}  // namespace rastrum::ui
