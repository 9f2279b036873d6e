// The Convert command from the window, into a temporary current folder: the files equal those of
// the command line, the TeX tools read them, the gauge and pointer, errors, and the TeX tools
// reaped without a zombie. And the glyph table drawn in the chosen face itself.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "raster/freetype_rasterizer.h"
#include "support/font_tables.h"
#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "support/tex_tools.h"
#include "raster/face_codes.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;
using rastrum::testing::ReadFile;
using rastrum::testing::TempDir;

namespace {

const FontChoice kSerif{"DejaVu Serif", "Book", 10};
// Every conversion without a code table says so, as the command line does.
const Message kNoCodeTable{"Codetable file is not specified. No convertion is supported.", "Rastrum: Warning",
                           MessageIcon::Warning};

// Makes `folder` the current one for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// A GF file without its preamble comment (pre, id, k, then k bytes), which carries the date.
std::string WithoutPreambleComment(const std::string& gf) {
    if (gf.size() < 3) return gf;
    const std::size_t length = static_cast<unsigned char>(gf[2]);
    return gf.substr(0, 2) + gf.substr(3 + length);
}

// pltotf may only note that it merged heights, depths or italic corrections.
std::string PlToTfProblems(const std::string& plPath, const std::string& tfmPath) {
    const rastrum::testing::ToolRun run = rastrum::testing::PlToTf(plPath, tfmPath);
    std::string problems = run.exitCode != 0 ? "exit status " + std::to_string(run.exitCode) + "\n" : "";
    std::istringstream lines(run.output + run.errors);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("I had to round some ", 0) != 0) problems += line + "\n";
    return problems;
}

// The status bar shows `whole`, or where that is too wide for it, its beginning and its end on
// either side of an ellipsis.
bool ShowsWholeOrCutInTheMiddle(const QString& shown, const QString& whole) {
    if (shown == whole) return true;
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    if (cut <= 0) return false;
    const QString head = shown.left(cut), tail = shown.mid(cut + 1);
    return whole.startsWith(head) && whole.endsWith(tail) && head.size() + tail.size() < whole.size();
}

// Children of this process that have ended and were not reaped.
int Zombies() {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        zombies += parent == ::getpid() && state == 'Z';
    }
    return zombies;
}

}  // namespace

class ConvertTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void windowWritesWhatTheCommandLineWrites_data();
    void windowWritesWhatTheCommandLineWrites();
    void anErrorEndsTheCommandWithTheStandardBox_data();
    void anErrorEndsTheCommandWithTheStandardBox();
    void theToolsAreReapedWithoutWaiting();
    void aFailingToolIsReportedAndLeavesNoEmptyFolder();
    void theOutputFolderIsChosenRememberedAndUsed();
    void filesOfAnotherFaceAreReplacedOnlyWhenTheUserSaysSo();
    void theGlyphTableShowsTheFaceItself();
    void everyGlyphOfTheTableStaysInsideItsCell();
    void aDamagedFaceGivesOneBoxWithItsCauseThenOneSummary();
};

void ConvertTest::init() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif", "Book"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif", "Book").c_str());
}

void ConvertTest::windowWritesWhatTheCommandLineWrites_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("magnification");
    QTest::newRow("600 dpi at 1000") << 600 << 600 << "1000";
    QTest::newRow("360 x 180 dpi at 1095") << 360 << 180 << "1095";
}

void ConvertTest::windowWritesWhatTheCommandLineWrites() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, magnification);
    WindowRig rig;
    StoreRememberedDevice(rig.settings, ToRemembered(CustomDevice(std::int16_t(x), std::int16_t(y))));
    TempDir windowFolder;
    TempDir cliFolder;
    {
        CurrentFolder current(windowFolder.Path());
        MainWindow& window = rig.Open();
        rig.fonts.answer = kSerif;
        window.fontAction->trigger();
        window.magnificationBox->setCurrentText(magnification);
        std::vector<int> gauge;
        bool busyThroughout = true;
        connect(window.gauge, &QProgressBar::valueChanged, [&](int value) {
            gauge.push_back(value);
            busyThroughout &= QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        QTest::mouseClick(window.convertButton, Qt::LeftButton);
        QCOMPARE(rig.messages.shown, std::vector<Message>{kNoCodeTable});
        QVERIFY(window.gauge->isHidden());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(busyThroughout);
        QVERIFY(!gauge.empty());
        QCOMPARE(gauge.back(), 100);
        QVERIFY(window.LastConversion());
    }
    const rastrum::testing::ToolRun cli = rastrum::testing::RunTool(
        RASTRUM_CLI, {"convert", "DejaVu Serif", "--style", "Book", "--size", "10", "--dpi",
                      std::to_string(x) + "x" + std::to_string(y), "--mag", magnification.toStdString(), "--name",
                      "DejaVu Serif10"},
        cliFolder.Path().string());
    QVERIFY2(cli.exitCode == 0, cli.errors.c_str());

    QCOMPARE(rastrum::testing::FileNamesIn(windowFolder.Path()), (std::vector<std::string>{"DejaVu S.gf", "DejaVu S.pl"}));
    const std::string gf = ReadFile(windowFolder.File("DejaVu S.gf"));
    QVERIFY(WithoutPreambleComment(gf) == WithoutPreambleComment(ReadFile(cliFolder.File("DejaVu S.gf"))));
    QVERIFY(ReadFile(windowFolder.File("DejaVu S.pl")) == ReadFile(cliFolder.File("DejaVu S.pl")));
    QCOMPARE(rastrum::testing::GfTypeProblems(windowFolder.File("DejaVu S.gf")), std::string());
    QCOMPARE(PlToTfProblems(windowFolder.File("DejaVu S.pl"), windowFolder.File("serif.tfm")), std::string());
}

void ConvertTest::anErrorEndsTheCommandWithTheStandardBox_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<bool>("blockGfFile");
    QTest::addColumn<QString>("textStart");
    QTest::newRow("render height beyond 16 bits") << 32767 << 72 << "2488" << false << "Integer overflow.";
    QTest::newRow("the GF file cannot be put in place") << 300 << 10 << "1000" << true << "";
}

void ConvertTest::anErrorEndsTheCommandWithTheStandardBox() {
    QFETCH(int, resolution);
    QFETCH(int, size);
    QFETCH(QString, magnification);
    QFETCH(bool, blockGfFile);
    QFETCH(QString, textStart);
    WindowRig rig;
    StoreRememberedDevice(rig.settings, ToRemembered(CustomDevice(std::int16_t(resolution), std::int16_t(resolution))));
    TempDir folder;
    if (blockGfFile) std::filesystem::create_directory(folder.Path() / "DejaVu S.gf");
    CurrentFolder current(folder.Path());
    MainWindow& window = rig.Open();
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", size};
    window.fontAction->trigger();
    window.magnificationBox->setCurrentText(magnification);
    window.Convert();
    QCOMPARE(rig.messages.shown.size(), std::size_t(2));
    QCOMPARE(rig.messages.shown[0], kNoCodeTable);
    const Message& report = rig.messages.shown[1];
    QCOMPARE(report.title, std::string("Rastrum"));
    QCOMPARE(report.icon, MessageIcon::Stop);
    QVERIFY(QString::fromStdString(report.text).startsWith(textStart));
    QVERIFY(QString::fromStdString(report.text).endsWith("."));
    QVERIFY(window.gauge->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!std::filesystem::exists(folder.Path() / "DejaVu S.pl"));
}

void ConvertTest::theToolsAreReapedWithoutWaiting() {
    TempDir tools;
    for (const char* tool : {"gftopk", "pltotf"}) {
        rastrum::testing::WriteFile(tools.File(tool), "#!/bin/sh\nsleep 0.3\n");
        std::filesystem::permissions(tools.File(tool), std::filesystem::perms::owner_all);
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (tools.Path().string() + ":" + path).c_str(), 1);
    WindowRig rig;
    rastrum::testing::WriteFile(rig.settings.Path(), "[Options]\nCallGFtoPK=1\nCallPLtoTF=1\nPKpath=pk/\nTFMpath=tfm/\n");
    TempDir folder;
    std::filesystem::create_directories(folder.Path() / "pk");
    std::filesystem::create_directories(folder.Path() / "tfm");
    CurrentFolder current(folder.Path());
    MainWindow& window = rig.Open();
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 5};
    window.fontAction->trigger();
    window.Convert();
    ::setenv("PATH", path.c_str(), 1);
    QCOMPARE(rig.messages.shown, std::vector<Message>{kNoCodeTable});
    QVERIFY(window.LastConversion());
    QCOMPARE(window.LastConversion()->tools.size(), std::size_t(2));
    QCOMPARE(window.Tools().Pending(), std::size_t(2));  // the window did not wait for them
    QTRY_COMPARE_WITH_TIMEOUT(window.Tools().Pending(), std::size_t(0), 10000);
    QCOMPARE(Zombies(), 0);
}

// A tool on the path, for the life of the object: `script` is its shell script.
class ToolsOnPath {
public:
    explicit ToolsOnPath(const std::vector<std::pair<std::string, std::string>>& tools)
        : previous_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        for (const auto& [name, script] : tools) {
            rastrum::testing::WriteFile(folder_.File(name), "#!/bin/sh\n" + script + "\n");
            std::filesystem::permissions(folder_.File(name), std::filesystem::perms::owner_all);
        }
        ::setenv("PATH", (folder_.Path().string() + ":" + previous_).c_str(), 1);
    }
    ~ToolsOnPath() { ::setenv("PATH", previous_.c_str(), 1); }

private:
    TempDir folder_;
    std::string previous_;
};

// gftopk refusing a GF file: the window tells its exit status and its last line when it ends,
// without having waited, and removes the PK folder made for it; pltotf's file is named in the
// status bar.
void ConvertTest::aFailingToolIsReportedAndLeavesNoEmptyFolder() {
    TempDir folder;
    std::filesystem::create_directories(folder.Path() / "pk");
    std::filesystem::create_directories(folder.Path() / "tfm");
    const ToolsOnPath tools({{"gftopk", "sleep 0.3\necho 'This is GFtoPK'\necho 'Bad GF file: Locator for this "
                                        "character already found'\nexit 1"},
                             {"pltotf", "cp \"$1\" \"$2\""}});
    WindowRig rig;
    rastrum::testing::WriteFile(rig.settings.Path(),
                                "[Options]\nCallGFtoPK=1\nCallPLtoTF=1\nPKpath=pk/\nTFMpath=tfm/\n");
    CurrentFolder current(folder.Path());
    MainWindow& window = rig.Open();
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 5};
    window.fontAction->trigger();
    window.Convert();
    QCOMPARE(rig.messages.shown, std::vector<Message>{kNoCodeTable});  // nothing waited for
    QVERIFY(std::filesystem::is_directory(folder.Path() / "pk/dpi600"));
    QTRY_COMPARE_WITH_TIMEOUT(window.Tools().Pending(), std::size_t(0), 10000);
    QTRY_COMPARE(rig.messages.shown.size(), std::size_t(2));
    QCOMPARE(rig.messages.shown[1], (Message{"gftopk failed with exit status 1", "Rastrum: Error", MessageIcon::Stop,
                                             "Bad GF file: Locator for this character already found"}));
    QVERIFY(!std::filesystem::exists(folder.Path() / "pk/dpi600"));
    // Both tools' results, whole in the tooltip, cut in the middle where the bar is too narrow.
    const QString status = window.StatusNews();
    QVERIFY2(status.contains("gftopk failed with exit status 1"), qPrintable(status));
    QVERIFY2(status.contains(QString::fromStdString("TFM file written: " + folder.File("tfm/DejaVu S.tfm"))),
             qPrintable(status));
    QVERIFY2(ShowsWholeOrCutInTheMiddle(window.statusBar()->currentMessage(), status),
             qPrintable(window.statusBar()->currentMessage()));
    QCOMPARE(Zombies(), 0);
}

// File > Output folder: the folder is remembered in the settings file, shown in the status bar,
// the conversion's files and tools go there, and the PDF page of Print glyphs is proposed there.
void ConvertTest::theOutputFolderIsChosenRememberedAndUsed() {
    TempDir current;
    TempDir output;
    CurrentFolder inCurrent(current.Path());
    WindowRig rig;
    {
        MainWindow& window = rig.Open();
        QCOMPARE(window.OutputFolder(), std::string());  // none chosen: the current folder
        QVERIFY2(ShowsWholeOrCutInTheMiddle(window.outputFolderStatus->text(),
                                            "Output folder: the current folder, " + QDir::currentPath()),
                 qPrintable(window.outputFolderStatus->text()));
        QCOMPARE(window.outputFolderStatus->toolTip(), "the current folder, " + QDir::currentPath());
        window.outputFolderAction->trigger();  // cancelled
        QCOMPARE(window.OutputFolder(), std::string());
        rig.folders.answer = output.Path().string();
        window.outputFolderAction->trigger();
        QCOMPARE(window.OutputFolder(), output.Path().string());
    }
    rig.window.reset();
    MainWindow& window = rig.Open();
    QCOMPARE(window.OutputFolder(), output.Path().string());
    const QString chosen = QString::fromStdString(output.Path().string());
    QVERIFY2(ShowsWholeOrCutInTheMiddle(window.outputFolderStatus->text(), "Output folder: " + chosen),
             qPrintable(window.outputFolderStatus->text()));
    QCOMPARE(window.outputFolderStatus->toolTip(), chosen);
    QVERIFY(window.convertButton->toolTip().contains(QString::fromStdString(output.Path().string())));
    rig.fonts.answer = kSerif;
    window.fontAction->trigger();
    window.Convert();
    QCOMPARE(rastrum::testing::FileNamesIn(output.Path()), (std::vector<std::string>{"DejaVu S.gf", "DejaVu S.pl"}));
    QCOMPARE(rastrum::testing::FileNamesIn(current.Path()), std::vector<std::string>{});
    QCOMPARE(rastrum::testing::GfTypeProblems(output.File("DejaVu S.gf")), std::string());

    QString proposed;
    rig.print.answer = [&](QPrinter& printer) {
        proposed = printer.outputFileName();
        return false;
    };
    window.PrintGlyphs();
    QCOMPARE(proposed, QString::fromStdString(output.File("Glyph table of DejaVu Serif.pdf")));
}

// Faces whose names begin alike share a base name: before the files of another face are
// replaced the user is asked, once, with both faces named; the same face again asks nothing.
void ConvertTest::filesOfAnotherFaceAreReplacedOnlyWhenTheUserSaysSo() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Sans", "Book"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Sans", "Book").c_str());
    TempDir folder;
    CurrentFolder current(folder.Path());
    WindowRig rig;
    MainWindow& window = rig.Open();
    const auto convert = [&](const FontChoice& face) {
        rig.fonts.answer = face;
        window.fontAction->trigger();
        window.Convert();
    };
    convert({"DejaVu Sans", "Book", 10});
    QVERIFY(rig.questions.asked.empty());
    const std::string sans = ReadFile(folder.File("DejaVu S.gf"));

    rig.questions.answer = false;
    convert(kSerif);
    QCOMPARE(rig.questions.asked.size(), std::size_t(1));
    const QString question = rig.questions.asked[0].second;
    QVERIFY2(question.contains("made from DejaVu Sans Book 10 pt") && question.contains("with DejaVu Serif Book 10 pt?"),
             qPrintable(question));
    QVERIFY(ReadFile(folder.File("DejaVu S.gf")) == sans);  // No: nothing written

    rig.questions.answer = true;
    convert(kSerif);
    QCOMPARE(rig.questions.asked.size(), std::size_t(2));
    QVERIFY(ReadFile(folder.File("DejaVu S.gf")) != sans);
    QVERIFY(ReadFile(folder.File("DejaVu S.pl")).find("(FAMILY DejaVu Serif)") != std::string::npos);

    convert(kSerif);  // its own files: no question
    QCOMPARE(rig.questions.asked.size(), std::size_t(2));

    // The files record the family alone: another style or size of it is told by the record the
    // window keeps beside the settings, and the question names both faces whole.
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif", "Bold"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif", "Bold").c_str());
    const std::string book = ReadFile(folder.File("DejaVu S.gf"));
    const struct {
        FontChoice face;
        const char* madeFrom;
        const char* replacedWith;
    } others[] = {{{"DejaVu Serif", "Bold", 10}, "DejaVu Serif Book 10 pt", "DejaVu Serif Bold 10 pt"},
                  {{"DejaVu Serif", "Book", 12}, "DejaVu Serif Book 10 pt", "DejaVu Serif Book 12 pt"}};
    rig.questions.answer = false;
    for (const auto& other : others) {
        rig.questions.asked.clear();
        convert(other.face);
        QCOMPARE(rig.questions.asked.size(), std::size_t(1));
        const QString asked = rig.questions.asked[0].second;
        QVERIFY2(asked.contains(QString("made from ") + other.madeFrom) &&
                     asked.contains(QString("with ") + other.replacedWith + "?"),
                 qPrintable(asked));
        QVERIFY(ReadFile(folder.File("DejaVu S.gf")) == book);
    }
    QVERIFY(std::filesystem::exists(rig.dir.File("config/outputs.ini")));  // beside the settings
    QVERIFY(ReadFile(rig.settings.Path()).find("DejaVu S.gf") == std::string::npos);
}

void ConvertTest::theGlyphTableShowsTheFaceItself() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    rig.fonts.answer = kSerif;
    window.fontAction->trigger();
    const QImage picture = window.Picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(272, 240));
    const QRgb grey = qRgb(128, 128, 128);
    QCOMPARE(picture.pixel(271, 100), grey);  // the last vertical line
    QCOMPARE(picture.pixel(100, 239), grey);  // the last horizontal line
    QCOMPARE(picture.pixel(15, 100), grey);
    QVERIFY(picture.pixel(0, 100) != grey);  // no line on the left edge

    // Each glyph's ink lies where the rasterizer puts the face's own glyph at a cell height of 14
    // pixels: the same box, one pixel right of the cell's left edge, the baseline at its ascent.
    FreeTypeRasterizer rasterizer;
    rastrum::SelectedFont font;
    font.faceName = kSerif.family;
    font.style = kSerif.style;
    font.pointSize = kSerif.pointSize;
    const std::unique_ptr<RenderContext> context = rasterizer.Open(font, {96, 96});
    context->SetHeight(14);
    const std::optional<FaceGlyphs> face =
        ReadFaceGlyphs(*rastrum::testing::InstalledFaceFile(kSerif.family, kSerif.style), 0);
    QVERIFY(face);
    const int baseline = static_cast<int>(std::lround(14.0 * face->ascentUnits / face->cellUnits));
    for (const int code : {int('A'), int('g'), int('Q'), 0xE9, 0x80}) {
        GlyphMetrics glyph;
        QVERIFY(context->QueryGlyph(static_cast<std::uint8_t>(code), glyph) > 0);
        const int left = (code % 16 + 1) * 16 + 1;
        const int top = (code / 16 - 1) * 16;
        QRect ink;
        for (int y = top; y < top + 15; ++y)
            for (int x = left - 1; x < left + 14; ++x)
                if (qGray(picture.pixel(x, y)) < 192) ink |= QRect(x, y, 1, 1);
        const QString where = QString("code %1: ink %2,%3 %4x%5, face box %6,%7 %8x%9")
                                  .arg(code)
                                  .arg(ink.x() - left)
                                  .arg(ink.y() - top)
                                  .arg(ink.width())
                                  .arg(ink.height())
                                  .arg(glyph.gmptGlyphOriginX)
                                  .arg(baseline - glyph.gmptGlyphOriginY)
                                  .arg(glyph.gmBlackBoxX)
                                  .arg(glyph.gmBlackBoxY);
        QVERIFY2(!ink.isEmpty(), qPrintable(where));
        QVERIFY2(std::abs(ink.width() - glyph.gmBlackBoxX) <= 1, qPrintable(where));
        QVERIFY2(std::abs(ink.height() - glyph.gmBlackBoxY) <= 1, qPrintable(where));
        QVERIFY2(std::abs(ink.x() - left - glyph.gmptGlyphOriginX) <= 1, qPrintable(where));
        QVERIFY2(std::abs(ink.y() - top - (baseline - glyph.gmptGlyphOriginY)) <= 1, qPrintable(where));
    }
    // A code the face's character set leaves undefined stays blank.
    for (int y = 0; y < 15; ++y)
        for (int x = 1; x < 15; ++x) QCOMPARE(picture.pixel((0x81 % 16 + 1) * 16 + x, (0x81 / 16 - 1) * 16 + y), qRgb(255, 255, 255));
}

// DejaVu Serif at 96 dpi, where hinting drew the capitals taller than the outlines the glyphs are
// placed by: each glyph, drawn alone where the table draws it, keeps its ink, accents included,
// inside its cell (the grid lines left out; sideways only where its advance fits the cell, which
// that of the per mille sign does not), and every accented capital has ink above its letter's.
// Ink: pixels darker than 160 of 255, leaving out the faint fringe of an accent that reaches a
// fraction of a pixel past the face's ascent.
void ConvertTest::everyGlyphOfTheTableStaysInsideItsCell() {
    WindowRig rig;
    const int s = 16;  // cells and glyph heights of a 96 dpi screen
    QStringList outside;
    std::map<int, int> topOfInk;
    std::map<int, int> advance;
    for (int code = 32; code < 256; ++code) {
        QImage picture(17 * s, 15 * s, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const int left = (code % 16 + 1) * s;
        const int top = (code / 16 - 1) * s;
        {
            QPainter painter(&picture);
            PainterCanvas canvas(painter, rig.faces);
            canvas.SetFont({kSerif.family, kSerif.style, 14, kBlack});
            canvas.DrawCode(left + 1, top, static_cast<std::uint8_t>(code));
            advance[code] = canvas.CodeAdvance(static_cast<std::uint8_t>(code));
        }
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
        if (ink.isEmpty()) continue;
        topOfInk[code] = ink.top() - top;
        const bool fits = advance[code] + 1 <= s - 1;
        const QRect cell = fits ? QRect(left, top, s - 1, s - 1) : QRect(ink.left(), top, ink.width(), s - 1);
        if (!cell.contains(ink))
            outside << QString("%1: %2,%3 %4x%5").arg(code).arg(ink.x() - left).arg(ink.y() - top).arg(ink.width()).arg(ink.height());
    }
    QVERIFY2(outside.isEmpty(), qPrintable("ink outside its cell: " + outside.join("; ")));
    // A-grave..A-ring over A, E-grave..E-diaeresis over E, N-tilde over N, S-caron over S.
    for (const auto& [accented, bare] : std::vector<std::pair<int, int>>{
             {0xC0, 'A'}, {0xC5, 'A'}, {0xC8, 'E'}, {0xCB, 'E'}, {0xCF, 'I'}, {0xD1, 'N'}, {0xD6, 'O'}, {0xDD, 'Y'},
             {0x8A, 'S'}, {0x8E, 'Z'}, {0x9F, 'Y'}})
        QVERIFY2(topOfInk[accented] < topOfInk[bare] - 1, qPrintable(QString("%1 over %2").arg(accented).arg(bare)));
}

// A face whose glyph outlines are broken: the first failure is one box with its cause, the rest
// one summary at the end of the bitmap pass; a face of which no glyph renders is an error, and
// writes nothing.
void ConvertTest::aDamagedFaceGivesOneBoxWithItsCauseThenOneSummary() {
    for (const std::uint32_t spared : {1u, 0u}) {
        TempDir fonts;
        const std::string broken = fonts.File("broken.ttf");
        rastrum::testing::WriteFile(broken, rastrum::testing::WithBrokenGlyphs(ReadFile(RASTRUM_TEST_FONTS "/RastrumTestCell.ttf"), spared));
        TempDir folder;
        CurrentFolder current(folder.Path());
        WindowRig rig;
        rig.catalog = CatalogSource(std::make_shared<const FontCatalog>(std::vector<std::string>{fonts.Path().string()}));
        MainWindow& window = rig.Open();
        rig.fonts.answer = FontChoice{"Rastrum Test Cell", "Regular", 10};
        window.fontAction->trigger();
        rig.messages.shown.clear();
        window.Convert();
        QCOMPARE(rig.messages.shown.size(), std::size_t(spared ? 3 : 2));
        QCOMPARE(rig.messages.shown[0], kNoCodeTable);
        const Message& first = rig.messages.shown[1];
        const std::string cause = "code 65: Cannot load glyph 65 of " + broken + ": ";
        QVERIFY2(first.detail.starts_with(cause), first.detail.c_str());
        if (spared) {
            QCOMPARE(first.text, std::string("Symbol is too large"));
            QCOMPARE(first.title, std::string("GDI Error"));
            const Message& summary = rig.messages.shown[2];
            QCOMPARE(QString::fromStdString(summary.text),
                     QString("4 more characters could not be rendered: codes 72, 84, 86, 111"));
            QCOMPARE(summary.title, std::string("GDI Error"));
            QCOMPARE(summary.icon, MessageIcon::Warning);
            QCOMPARE(rastrum::testing::FileNamesIn(folder.Path()), (std::vector<std::string>{"Rastrum .gf", "Rastrum .pl"}));
            QCOMPARE(rastrum::testing::GfTypeProblems(folder.File("Rastrum .gf")), std::string());
        } else {
            QCOMPARE(first.text, std::string("No character of the face could be rendered."));
            QCOMPARE(first.title, std::string("Rastrum"));
            QCOMPARE(rastrum::testing::FileNamesIn(folder.Path()), std::vector<std::string>{});
        }
    }
}

QTEST_MAIN(ConvertTest)
#include "convert_test.moc"
