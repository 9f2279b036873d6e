// The Print glyphs command end to end: the page as a real PDF file made through Qt's printer and
// read back by poppler (pdfinfo, pdftotext, pdftoppm), the errors that stop it, and a PDF printer
// of a CUPS server this test starts.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cups_server.h"
#include "settings/device_settings.h"
#include "settings/window_settings.h"
#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "ui/print_command.h"
#include "ui/qt_services.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;
using rastrum::testing::FileNamesIn;
using rastrum::testing::RunTool;
using rastrum::testing::TempDir;
using rastrum::testing::ToolRun;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFace = "DejaVu Serif";
constexpr const char* kCredit = "Glyph table preview by Rastrum version 1.3. Copyright (C) 2026 the Rastrum developers";
constexpr int kMarginPoints = 36;  // the page's margins: the printable area starts half an inch in

// Codes DejaVu Serif has a visible glyph for, and codes without one (the control codes, the
// space, and the five codes code page 1252 leaves undefined).
std::vector<int> InkedCodes() {
    std::vector<int> codes;
    for (int code = 0x21; code <= 0x7E; ++code) codes.push_back(code);
    for (int code = 0xA1; code <= 0xFF; ++code)
        if (code != 0xAD) codes.push_back(code);
    return codes;
}

std::vector<int> BlankCodes() {
    std::vector<int> codes;
    for (int code = 0x00; code <= 0x20; ++code) codes.push_back(code);
    for (const int code : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) codes.push_back(code);
    return codes;
}

// What the user chooses in the print dialog: a PDF file on A4 paper with known margins.
std::function<bool(QPrinter&)> ToPdfFile(const std::string& file) {
    return [file](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
                               QPageLayout::Point);
        return true;
    };
}

// A grey picture of a PDF's first page as pdftoppm draws it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool Inked(int x, int y) const { return pixels[std::size_t(y) * width + x] < 128; }
    bool operator==(const Picture&) const = default;
};

Picture Rendered(const std::string& pdf, int dpi) {
    const std::string base = pdf + "-picture";
    const ToolRun run = RunTool("pdftoppm", {"-gray", "-r", std::to_string(dpi), "-singlefile", pdf, base});
    if (run.exitCode != 0) throw std::runtime_error("pdftoppm: " + run.errors);
    std::ifstream in(base + ".pgm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P5" || maximum != 255) throw std::runtime_error("pdftoppm wrote no 8-bit grey picture");
    picture.pixels.resize(std::size_t(picture.width) * picture.height);
    in.read(reinterpret_cast<char*>(picture.pixels.data()), std::streamsize(picture.pixels.size()));
    fs::remove(base + ".pgm");
    return picture;
}

// The page's geometry in printer pixels at its resolution, from the top-left of the printable area.
struct Page {
    int dpi;
    int s;   // cell
    int gy;  // label offset
    int Origin() const { return kMarginPoints * dpi / 72; }
};

// Inked pixels inside cell (column, row) of the 17 x 17 table, its grid lines left out.
int InkInCell(const Picture& picture, const Page& page, int column, int row) {
    int ink = 0;
    const int left = page.Origin() + column * page.s;
    const int top = page.Origin() + row * page.s;
    for (int y = top + 3; y < top + page.s - 3; ++y)
        for (int x = left + 3; x < left + page.s - 3; ++x) ink += picture.Inked(x, y);
    return ink;
}

int InkOfCode(const Picture& picture, const Page& page, int code) {
    return InkInCell(picture, page, code % 16 + 1, code / 16 + 1);
}

std::string PdfInfo(const std::string& pdf) { return RunTool("pdfinfo", {pdf}).output; }
bool HasOnePage(const std::string& pdf) {
    return QRegularExpression("\nPages: +1\n").match(QString::fromStdString(PdfInfo(pdf))).hasMatch();
}
std::string PdfText(const std::string& pdf) { return RunTool("pdftotext", {"-raw", pdf, "-"}).output; }

// The top-left corner of the first word `text` on the page, in points, as pdftotext places it.
std::optional<QPointF> WordAt(const std::string& pdf, const std::string& text) {
    const QString html = QString::fromStdString(RunTool("pdftotext", {"-bbox", pdf, "-"}).output);
    const QRegularExpression word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (QRegularExpressionMatchIterator words = word.globalMatch(html); words.hasNext();) {
        const QRegularExpressionMatch match = words.next();
        if (match.captured(3).toStdString() == text) return QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return std::nullopt;
}

// The page pixel a point of the PDF lies on.
int PixelOf(double points, const Page& page) { return int(std::lround(points * page.dpi / 72.0)) - page.Origin(); }

bool HasFace(const std::string& style) { return rastrum::testing::InstalledFaceFile(kFace, style).has_value(); }

// A window on a device of `dpi` with the DejaVu Serif face of `style` chosen.
MainWindow& WindowWithFace(WindowRig& rig, int dpi, const std::string& style = "Book") {
    StoreRememberedDevice(rig.settings, {std::to_string(dpi) + " dpi", std::int16_t(dpi), std::int16_t(dpi)});
    rig.fonts.answer = FontChoice{kFace, style, 10};
    MainWindow& window = rig.Open();
    window.fontAction->trigger();
    return window;
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pdfFileHoldsTheTableAtTheDeviceResolution_data();
    void pdfFileHoldsTheTableAtTheDeviceResolution();
    void printingTwiceGivesTheSamePage();
    void boldFacePrintsBoldGlyphsWithRegularLabels();
    void destinationOrderFollowsTheCodeTable();
    void refusedOrFailedJobsLeaveNoFile_data();
    void refusedOrFailedJobsLeaveNoFile();
    void printerPageArrivesInThePrintersOutputFolder();
    void aPrinterThatIsGoneIsReported();
    void aFaceWhoseFileHasGoneIsReportedAndNothingPrinted();
    void qtPrintDialogOffersThePrintersAndAPdfFile();
    void pickingPdfProposesTheOutputFolder();
    void aPrinterDeviceStaysAPrinterAndTheDialogGetsTheProposal();

private:
    std::unique_ptr<CupsServer> cups_;
    std::string cupsMissing_;
};

void PrintTest::initTestCase() {
    // Before anything asks the printing system: CUPS_SERVER is read once per process.
    if (const std::optional<std::string> reason = CupsServer::MissingReason()) {
        cupsMissing_ = *reason;
        return;
    }
    cups_ = std::make_unique<CupsServer>();
    QVERIFY2(cups_->Running(), cups_->Failure().c_str());
}

void PrintTest::cleanupTestCase() { cups_.reset(); }

void PrintTest::pdfFileHoldsTheTableAtTheDeviceResolution_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("gy");
    QTest::newRow("300 dpi") << 300 << 133 << 22;
    QTest::newRow("360 dpi, halves to even") << 360 << 159 << 26;
    QTest::newRow("600 dpi") << 600 << 266 << 44;
}

void PrintTest::pdfFileHoldsTheTableAtTheDeviceResolution() {
    QFETCH(int, dpi);
    QFETCH(int, s);
    QFETCH(int, gy);
    if (!HasFace("")) QSKIP(rastrum::testing::MissingFaceReason(kFace).c_str());
    WindowRig rig;
    MainWindow& window = WindowWithFace(rig, dpi);
    const std::string pdf = rig.dir.File("serif.pdf");
    rig.print.answer = ToPdfFile(pdf);
    window.printGlyphsButton->click();
    QCOMPARE(rig.print.asked, 1);
    QCOMPARE(rig.messages.shown, std::vector<Message>{});
    QCOMPARE(window.StatusNews(), QString::fromStdString("PDF file written: " + pdf));  // no box for good news
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(window.resolutionLabel->text(), QString::fromStdString(ResolutionText(dpi, dpi)));

    QVERIFY2(HasOnePage(pdf), PdfInfo(pdf).c_str());
    const std::string text = PdfText(pdf);
    QVERIFY2(text.find("The DejaVu Serif font\n") != std::string::npos, text.c_str());
    QVERIFY2(text.find(kCredit) != std::string::npos, text.c_str());

    // The labels and the footer where the geometry puts them (pdftotext gives the top of the
    // label font's box, a few pixels above the cell's top for these faces).
    const Page page{dpi, s, gy};
    const std::vector<std::tuple<std::string, int, int>> words = {
        {"0F", gy + 16 * s, gy}, {"F0", gy, gy + 16 * s}, {"00", gy + s, gy}, {"The", s, 18 * s}, {"Glyph", s, 19 * s}};
    for (const auto& [word, x, y] : words) {
        const std::optional<QPointF> at = WordAt(pdf, word);
        QVERIFY2(at, word.c_str());
        QVERIFY2(std::abs(PixelOf(at->x(), page) - x) <= dpi / 150, (word + " x " + std::to_string(PixelOf(at->x(), page))).c_str());
        QVERIFY2(std::abs(PixelOf(at->y(), page) - y) <= dpi / 50, (word + " y " + std::to_string(PixelOf(at->y(), page))).c_str());
    }

    // The picture at the page's resolution: one-pixel grid lines on the cell boundaries, ink in
    // the cells of the face's glyphs and none where the face has none.
    const Picture picture = Rendered(pdf, dpi);
    const int middle = page.Origin() + 8 * s + s / 2;
    for (int k = 0; k <= 17; ++k) {
        const int line = page.Origin() + k * s;
        QVERIFY2(picture.Inked(line, middle) || picture.Inked(line - 1, middle), std::to_string(k).c_str());
        QVERIFY2(!picture.Inked(line + 2, middle) && !picture.Inked(line - 3, middle), std::to_string(k).c_str());
        QVERIFY2(picture.Inked(middle, line) || picture.Inked(middle, line - 1), std::to_string(k).c_str());
    }
    for (const int code : InkedCodes()) QVERIFY2(InkOfCode(picture, page, code) > 0, std::to_string(code).c_str());
    for (const int code : BlankCodes()) QVERIFY2(InkOfCode(picture, page, code) == 0, std::to_string(code).c_str());
    QVERIFY(!picture.Inked(page.Origin() + 17 * s + 3, middle));  // nothing right of the table
}

void PrintTest::printingTwiceGivesTheSamePage() {
    if (!HasFace("")) QSKIP(rastrum::testing::MissingFaceReason(kFace).c_str());
    WindowRig rig;
    MainWindow& window = WindowWithFace(rig, 300);
    for (const char* name : {"first.pdf", "second.pdf"}) {
        rig.print.answer = ToPdfFile(rig.dir.File(name));
        window.PrintGlyphs();
    }
    QCOMPARE(rig.messages.shown, std::vector<Message>{});
    QVERIFY(Rendered(rig.dir.File("first.pdf"), 300) == Rendered(rig.dir.File("second.pdf"), 300));
}

void PrintTest::boldFacePrintsBoldGlyphsWithRegularLabels() {
    if (!HasFace("") || !HasFace("Bold")) QSKIP(rastrum::testing::MissingFaceReason(kFace, "Bold").c_str());
    const Page page{300, 133, 22};
    std::vector<Picture> pictures;
    for (const char* style : {"Book", "Bold"}) {
        WindowRig rig;
        MainWindow& window = WindowWithFace(rig, page.dpi, style);
        rig.print.answer = ToPdfFile(rig.dir.File("page.pdf"));
        window.PrintGlyphs();
        QCOMPARE(rig.messages.shown, std::vector<Message>{});
        pictures.push_back(Rendered(rig.dir.File("page.pdf"), page.dpi));
    }
    int regularInk = 0;
    int boldInk = 0;
    for (int code = 'A'; code <= 'Z'; ++code) {
        regularInk += InkOfCode(pictures[0], page, code);
        boldInk += InkOfCode(pictures[1], page, code);
    }
    QVERIFY2(boldInk > regularInk * 5 / 4, (std::to_string(boldInk) + " " + std::to_string(regularInk)).c_str());
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(InkInCell(pictures[1], page, k, 0), InkInCell(pictures[0], page, k, 0));
        QCOMPARE(InkInCell(pictures[1], page, 0, k), InkInCell(pictures[0], page, 0, k));
    }
}

void PrintTest::destinationOrderFollowsTheCodeTable() {
    if (!HasFace("")) QSKIP(rastrum::testing::MissingFaceReason(kFace).c_str());
    WindowRig rig;
    const std::string table = rig.dir.File("table.ctf");
    rastrum::testing::WriteFile(table, "[Encoding]\nc65=-1\nc66=1\nc1=-1\n");  // A left out, B into cell 01
    rastrum::testing::WriteFile(rig.settings.Path(), "[Options]\nPreview=1\nCTfile=" + table + "\n");
    MainWindow& window = WindowWithFace(rig, 300);
    rig.messages.shown.clear();
    rig.print.answer = ToPdfFile(rig.dir.File("page.pdf"));
    window.PrintGlyphs();
    QCOMPARE(rig.messages.shown, std::vector<Message>{});
    const Picture picture = Rendered(rig.dir.File("page.pdf"), 300);
    const Page page{300, 133, 22};
    QCOMPARE(InkOfCode(picture, page, 'A'), 0);
    QCOMPARE(InkOfCode(picture, page, 'B'), 0);
    QVERIFY(InkOfCode(picture, page, 1) > 0);
    QVERIFY(InkOfCode(picture, page, 'C') > 0);
}

void PrintTest::refusedOrFailedJobsLeaveNoFile_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("file");  // in the test's folder, which also holds "blocker", a file
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("error");  // the start of the error box's text; empty: no box
    QTest::newRow("a page beyond 16 bits at 4000 dpi") << 4000 << "page.pdf" << true << "Integer overflow.";
    QTest::newRow("a folder that is a file") << 300 << "blocker/page.pdf" << true << "Unable to write ";
    QTest::newRow("dialog cancelled") << 300 << "page.pdf" << false << "";
}

void PrintTest::refusedOrFailedJobsLeaveNoFile() {
    QFETCH(int, dpi);
    QFETCH(QString, file);
    QFETCH(bool, confirmed);
    QFETCH(QString, error);
    WindowRig rig;
    const TempDir target;
    rastrum::testing::WriteFile(target.File("blocker"), "");
    StoreRememberedDevice(rig.settings, {kCustomDeviceName, std::int16_t(dpi), std::int16_t(dpi)});
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    MainWindow& window = rig.Open();
    window.fontAction->trigger();
    const auto choose = ToPdfFile(target.File(file.toStdString()));
    rig.print.answer = [&](QPrinter& printer) { return choose(printer) && confirmed; };
    window.PrintGlyphs();

    QCOMPARE(rig.print.asked, 1);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(FileNamesIn(target.Path()), std::vector<std::string>{"blocker"});
    if (error.isEmpty()) {
        QCOMPARE(rig.messages.shown, std::vector<Message>{});
        return;
    }
    QCOMPARE(rig.messages.shown.size(), std::size_t(1));
    const Message& shown = rig.messages.shown.front();
    QVERIFY2(QString::fromStdString(shown.text).startsWith(error), shown.text.c_str());
    QVERIFY2(shown.text.back() == '.', shown.text.c_str());
    QCOMPARE(shown.title, std::string("Rastrum"));
    QCOMPARE(shown.icon, MessageIcon::Stop);
}

void PrintTest::printerPageArrivesInThePrintersOutputFolder() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    if (!HasFace("")) QSKIP(rastrum::testing::MissingFaceReason(kFace).c_str());
    const TempDir out;
    QVERIFY2(cups_->AddPdfPrinterWritingTo("RastrumPages", out.File("pages")), cups_->Failure().c_str());
    WindowRig rig;
    MainWindow& window = WindowWithFace(rig, 600);  // the printer reports 300 dpi
    const OutputDevice device = window.CurrentDevice();
    rig.print.answer = [](QPrinter& printer) {
        printer.setPrinterName("RastrumPages");
        return printer.outputFormat() == QPrinter::NativeFormat;
    };
    window.PrintGlyphs();
    QCOMPARE(rig.messages.shown, std::vector<Message>{});
    QVERIFY(!QApplication::overrideCursor());

    // The printing system converts the job after Print glyphs returns; its file appears whole.
    std::vector<std::string> pages;
    for (int wait = 0; wait < 300; ++wait) {
        pages.clear();
        for (const std::string& name : FileNamesIn(out.File("pages")))
            if (name.ends_with(".pdf")) pages.push_back(out.File("pages/" + name));
        if (pages.size() == 1 && HasOnePage(pages[0])) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QCOMPARE(pages.size(), std::size_t(1));
    QVERIFY2(HasOnePage(pages[0]), PdfInfo(pages[0]).c_str());
    // The printing system's conversion keeps the picture, not the text.
    QVERIFY2(PdfInfo(pages[0]).find("Glyph table of DejaVu Serif") != std::string::npos, PdfInfo(pages[0]).c_str());
    const Picture picture = Rendered(pages[0], 100);
    QVERIFY(std::count_if(picture.pixels.begin(), picture.pixels.end(), [](std::uint8_t grey) { return grey < 128; }) >
            10000);
    // The page was drawn at the resolution the printer reports, not at the device's.
    QPrinter printer;
    printer.setPrinterName("RastrumPages");
    QCOMPARE(PageResolution(printer, 600, rig.printers), 300);

    // Another printer in this dialog leaves the device, its label and the next conversion's
    // resolution as they were.
    QCOMPARE(window.resolutionLabel->text(), QString("600x600dpi"));
    QCOMPARE(window.ResolutionX(), std::int16_t(600));
    QCOMPARE(window.ResolutionY(), std::int16_t(600));
    QCOMPARE(window.CurrentDevice(), device);
}

void PrintTest::aPrinterThatIsGoneIsReported() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    if (!HasFace("")) QSKIP(rastrum::testing::MissingFaceReason(kFace).c_str());
    QVERIFY2(cups_->AddPdfPrinter("RastrumGone", false), cups_->Failure().c_str());
    WindowRig rig;
    MainWindow& window = WindowWithFace(rig, 300);
    rig.print.answer = [this](QPrinter& printer) {
        printer.setPrinterName("RastrumGone");
        return printer.printerName() == "RastrumGone" && cups_->RemovePrinter("RastrumGone");  // gone meanwhile
    };
    window.PrintGlyphs();
    QCOMPARE(rig.messages.shown.size(), std::size_t(1));
    const Message& shown = rig.messages.shown.front();
    QVERIFY2(shown.text.starts_with("Unable to print on RastrumGone: "), shown.text.c_str());
    QCOMPARE(shown.title, std::string("Rastrum"));
    QCOMPARE(shown.icon, MessageIcon::Stop);
    QVERIFY(!QApplication::overrideCursor());
}

// The real dialog, answered by closing it as soon as it shows.
// The face's file removed after the Font command: Print glyphs reports it as Convert does, and
// neither asks for a printer nor prints.
void PrintTest::aFaceWhoseFileHasGoneIsReportedAndNothingPrinted() {
    TempDir fonts;
    const std::string file = fonts.File("RastrumTestBox.ttf");
    fs::copy_file(RASTRUM_TEST_FONTS "/RastrumTestBox.ttf", file);
    WindowRig rig;
    rig.catalog = CatalogSource(std::make_shared<const FontCatalog>(std::vector<std::string>{fonts.Path().string()}));
    rig.fonts.answer = FontChoice{"Rastrum Test Box", "Regular", 10};
    MainWindow& window = rig.Open();
    window.fontAction->trigger();
    fs::remove(file);
    rig.print.answer = ToPdfFile(rig.dir.File("box.pdf"));
    window.PrintGlyphs();
    QCOMPARE(rig.print.asked, 0);
    QCOMPARE(rig.messages.shown.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(rig.messages.shown[0].text),
             QString::fromStdString("Cannot open font file " + file + ": no such file."));
    QCOMPARE(rig.messages.shown[0].title, std::string("Rastrum"));
    QVERIFY(!fs::exists(rig.dir.File("box.pdf")));
    QVERIFY(!QApplication::overrideCursor());
    window.Convert();  // Convert says the same, after its code table warning
    QCOMPARE(rig.messages.shown.size(), std::size_t(3));
    QCOMPARE(rig.messages.shown.back().text, rig.messages.shown[0].text);
}

void PrintTest::qtPrintDialogOffersThePrintersAndAPdfFile() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    QVERIFY2(cups_->AddPdfPrinter("RastrumListed", false), cups_->Failure().c_str());
    QtPrintDialog dialog;
    QPrinter printer(QPrinter::HighResolution);
    QStringList offered;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!shown) return;
        for (const QComboBox* list : shown->findChildren<QComboBox*>())
            for (int row = 0; row < list->count(); ++row) offered << list->itemText(row);
        shown->reject();
    });
    closer.start(20);
    QVERIFY(!dialog.Choose(printer, {}));
    QVERIFY2(offered.contains("RastrumListed") && offered.contains("Print to File (PDF)"), qPrintable(offered.join(", ")));
    QVERIFY2(cups_->RemovePrinter("RastrumListed"), cups_->Failure().c_str());
}

// With a printer of the printing system chosen, picking "Print to File (PDF)" offers the PDF file
// in the output folder, not in the current or home folder, and the printer stays a printer until
// then; a name the user typed is kept.
void PrintTest::pickingPdfProposesTheOutputFolder() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    QVERIFY2(cups_->AddPdfPrinter("RastrumProposing", false), cups_->Failure().c_str());
    const TempDir output;
    const QString proposal = QString::fromStdString(output.File("Glyph table of DejaVu Serif.pdf"));
    for (const bool typed : {false, true}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName("RastrumProposing");
        QPrintDialog dialog(&printer);
        ProposePdfFile(dialog, proposal);
        dialog.show();
        auto* printers = dialog.findChild<QComboBox*>("printers");
        auto* file = dialog.findChild<QLineEdit*>("filename");
        QVERIFY(printers && file);
        QCOMPARE(printers->currentText(), QString("RastrumProposing"));
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        if (typed) {
            file->setEnabled(true);
            QTest::keyClicks(file, "x");
            file->setEnabled(false);
        }
        const QString before = file->text();
        printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
        QCOMPARE(file->text(), typed ? before : proposal);
        dialog.reject();
    }
    QVERIFY2(cups_->RemovePrinter("RastrumProposing"), cups_->Failure().c_str());
}

// The window with a printer as its device: Print glyphs hands the dialog a printer still in its
// own mode, and the PDF file to propose in the output folder, which a PDF device gets at once.
void PrintTest::aPrinterDeviceStaysAPrinterAndTheDialogGetsTheProposal() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    if (!HasFace("")) QSKIP(rastrum::testing::MissingFaceReason(kFace).c_str());
    QVERIFY2(cups_->AddPdfPrinter("RastrumDevice", false), cups_->Failure().c_str());
    const TempDir output;
    WindowRig rig;
    StoreRememberedDevice(rig.settings, {"RastrumDevice", 300, 300});
    StoreOutputFolder(rig.settings, output.Path().string());
    rig.fonts.answer = FontChoice{kFace, "Book", 10};
    MainWindow& window = rig.Open();
    QCOMPARE(window.CurrentDevice().kind, DeviceKind::Printer);
    window.fontAction->trigger();
    QPrinter::OutputFormat format = QPrinter::PdfFormat;
    QString file = "unset";
    rig.print.answer = [&](QPrinter& printer) {
        format = printer.outputFormat();
        file = printer.outputFileName();
        return false;
    };
    window.PrintGlyphs();
    QCOMPARE(format, QPrinter::NativeFormat);
    QCOMPARE(file, QString());
    QCOMPARE(rig.print.proposals,
             std::vector<QString>{QString::fromStdString(output.File("Glyph table of DejaVu Serif.pdf"))});
    QVERIFY2(cups_->RemovePrinter("RastrumDevice"), cups_->Failure().c_str());
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
