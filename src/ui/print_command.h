#pragma once
// The print job of the Print glyphs command: one page, drawn at the page's resolution, delivered
// to a PDF file or to a printer of the printing system. The page is always made as a PDF first:
// a PDF file is written beside its name and renamed into place only once the page is complete,
// so a failed job leaves nothing half-written under that name; a printer's page goes to the
// printing system as one PDF job, whose refusal is reported with the printing system's reason.
#include <QString>

#include <cstdint>
#include <functional>

#include "ui/output_device.h"

class QPainter;
class QPrinter;

namespace rastrum::ui {

// The vertical resolution the page is drawn at: for a PDF file the current device's
// (`deviceResolutionY`); for a printer the one the printing system reports for it, as the device
// dialog reads it, else the resolution Qt gives the printer.
int PageResolution(const QPrinter& chosen, std::int16_t deviceResolutionY, PrinterDirectory& printers);

// Draws the page with `draw` on a painter at `dpi` dots per inch, on the page size and margins
// chosen in `chosen`, and delivers it where `chosen` points. Raises RastrumError with the reason
// when the job cannot be started or fails.
void PrintOnePage(const QPrinter& chosen, int dpi, const QString& title, const std::function<void(QPainter&)>& draw);

}  // namespace rastrum::ui
