// The QPainter canvas on a printer as well as on a picture: the glyph table drawn into a PDF
// page at a printer's resolution, read back by poppler's tools.
#include <QPainter>
#include <QPrinter>
#include <QtTest>

#include "codetable/code_map.h"
#include "glyphtable/screen_table.h"
#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "ui/painter_canvas.h"

using namespace rastrum;
using namespace rastrum::ui;

class PainterCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void drawsOnAPrintedPage();
};

void PainterCanvasTest::drawsOnAPrintedPage() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    rastrum::testing::TempDir dir;
    const std::string pdf = dir.File("table.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(600);
    {
        QPainter painter(&printer);
        CatalogSource catalog;
        FaceCache faces(catalog);
        PainterCanvas canvas(painter, faces);
        ScreenTableRequest request;
        request.density = 600;  // the table at the printer's resolution
        request.pictureWidth = 1700;
        request.pictureHeight = 1500;
        request.family = "DejaVu Serif";
        request.style = "Book";
        CodeMap codes;
        NullMessageSink messages;
        DrawScreenTable(canvas, request, codes, messages);
    }
    const rastrum::testing::ToolRun info = rastrum::testing::RunTool("pdfinfo", {pdf});
    QVERIFY2(info.exitCode == 0, info.errors.c_str());
    QVERIFY(QString::fromStdString(info.output).contains(QRegularExpression("Pages:\\s+1\\n")));
    const rastrum::testing::ToolRun text = rastrum::testing::RunTool("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.exitCode == 0, text.errors.c_str());
    for (const char* label : {"00", "0F", "20", "F0"})
        QVERIFY2(QString::fromStdString(text.output).contains(label), label);
    // The glyphs are on the page: rendered, the table has several times the ink of its labels alone.
    const rastrum::testing::ToolRun page =
        rastrum::testing::RunTool("pdftoppm", {"-r", "100", "-gray", "-singlefile", pdf, dir.File("page")});
    QVERIFY2(page.exitCode == 0, page.errors.c_str());
    const QImage image(QString::fromStdString(dir.File("page.pgm")));
    QVERIFY(!image.isNull());
    int dark = 0;
    for (int y = 0; y < 250 && y < image.height(); ++y)
        for (int x = 0; x < 290 && x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY2(dark > 2500, qPrintable(QString::number(dark)));
}

QTEST_MAIN(PainterCanvasTest)
#include "painter_canvas_test.moc"
