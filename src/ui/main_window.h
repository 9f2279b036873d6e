#pragma once
// The main window: the glyph table of the chosen face, the file name, the resolution,
// the magnification, the gauge and the Convert and Print glyphs buttons; the menu dispatches the
// commands. The window wires: the engine converts, the glyph table library draws, and every
// outside service arrives through the interfaces of outside_services.h.
#include <QImage>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "codetable/code_map.h"
#include "common/clock.h"
#include "common/messages.h"
#include "engine/conversion_job.h"
#include "postprocess/font_files.h"
#include "postprocess/tex_tools_launch.h"
#include "raster/render_context.h"
#include "settings/output_record.h"
#include "settings/settings_file.h"
#include "ui/background_conversion.h"
#include "ui/held_messages.h"
#include "ui/output_device.h"
#include "ui/outside_services.h"
#include "ui/painter_canvas.h"
#include "ui/qt_sinks.h"
#include "ui/tool_reaper.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace rastrum::ui {

class AboutBox;
class OptionsDialog;

struct WindowServices {
    SettingsFile& settingsFile;
    MessageSink& messages;
    FontChooser& fonts;
    DeviceChooser& devices;
    PrinterDirectory& printers;
    CodeTableFileChooser& files;
    FolderChooser& folders;  // the output folder and the options dialog's folders
    Questions& questions;    // whether to replace another face's files
    UrlOpener& urls;
    DialogRunner& dialogs;  // the options dialog and the About box
    ProcessStarter& starter;  // the TeX tools; the window reaps them
    const Clock& clock;
    CatalogSource& catalog;
    FaceCache& faces;
    std::string programDirectory;  // where the manual is looked for; ends in "/"
    PrintDialog* print = nullptr;  // the Print glyphs command's printer and page
};

// The manual: <program>/../share/doc/rastrum/index.html when installed, else
// <program>/manual/index.html beside a built program; nothing when neither exists.
std::optional<std::string> ManualPath(const std::string& programDirectory);

// A conversion the window finished: the values it made the files with, the files it wrote and
// the TeX tools it started on them.
struct FinishedConversion {
    JobParameters parameters;
    FontFilePaths files;
    std::vector<LaunchedTool> tools;
};

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    QLabel* glyphTable;
    QFrame* tableFrame;
    QFrame* statusFrame;
    QLabel* statusLine;
    QFrame* sidePanel;
    QLabel* fileNameLabel;
    QLineEdit* fileNameEdit;
    QGroupBox* resolutionBox;
    QLabel* resolutionLabel;
    QGroupBox* scaledBox;
    QComboBox* magnificationBox;
    QPushButton* convertButton;
    QProgressBar* gauge;
    QPushButton* printGlyphsButton;
    QLabel* outputFolderStatus;  // in the status bar: where the GF and PL files go
    QPushButton* cancelButton;  // in the status bar while a conversion runs

    QMenuBar* mainMenu;
    QMenu* fileMenu;
    QAction* outputFolderAction;
    QAction* exitAction;
    QAction* fontAction;
    QAction* deviceAction;
    QAction* optionsAction;
    QMenu* viewMenu;  // the glyph table's sizes
    QMenu* helpMenu;
    QAction* contentsAction;
    QAction* aboutAction;

    OptionsDialog* optionsDialog;
    AboutBox* aboutBox;

    const rastrum::SelectedFont& CurrentFont() const { return selectedFont_; }
    const OutputDevice& CurrentDevice() const { return device_; }
    std::int16_t ResolutionX() const { return resolutionX_; }
    std::int16_t ResolutionY() const { return resolutionY_; }
    const QImage& Picture() const { return picture_; }
    // The density P of the screen's pixels, which the glyph table is drawn for.
    int Density() const { return density_; }
    ToolReaper& Tools() { return reaper_; }
    // The folder the GF and PL files go to; empty: the current directory.
    const std::string& OutputFolder() const { return outputFolder_; }
    // The last conversion that finished.
    const std::optional<FinishedConversion>& LastConversion() const { return lastConversion_; }
    // The status bar's last news whole, as its tooltip holds it; the bar may show it shortened.
    QString StatusNews() const;
    bool Converting() const { return converting_; }
    // A stop was asked for the running conversion and the engine has not yet seen it.
    bool StopRequested() const { return converting_ && engineProgress_->StopRequested(); }
    int TableSize() const { return tableSize_; }

public slots:
    void ChooseOutputFolder();
    void Exit();
    void ChooseFont();
    void ChooseDevice();
    void ShowOptions();
    void ShowManual();
    void ShowAbout();
    void Convert();
    void PrintGlyphs();
    // Asks the running conversion to stop after its current glyph.
    void StopConversion();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadStartState();
    void BuildControls();
    void BuildMenu();
    void PlaceControls();
    void RememberInSettings(const std::function<void()>& store);
    void ChooseTableSize(int size);
    void ReadResolution(const OutputDevice& device, bool warnOnFailure);
    void RestoreRememberedFace();
    void TakeFont(const FontChoice& choice);
    void DrawGlyphTable();
    void ShowOutputFolder();
    bool MayReplaceOutput(const std::string& gfPath, const std::string& plPath);
    bool ToolFoldersExist(const Settings& settings);
    void TellWhenNoCodeTable(const Settings& settings);
    std::optional<FinishedConversion> ConvertOffThisThread(const ConversionRequest& request);
    void Converted(FinishedConversion conversion, const Settings& settings);
    void RememberMaker(const std::string& gfPath);
    std::optional<OutputMaker> MakerNow() const;
    void ShowNews(const QString& whole);
    QString ForStatusBar(const QString& whole) const;
    void WatchTools(const std::vector<LaunchedTool>& tools);
    QPrinter& PrintPrinter();
    ConversionEngine& Engine();

    WindowServices services_;
    HeldMessages messages_;
    std::unique_ptr<GaugeProgress> progress_;
    std::unique_ptr<CrossThreadMessages> engineMessages_;
    std::unique_ptr<CrossThreadProgress> engineProgress_;
    bool converting_ = false;
    bool closeWhenStopped_ = false;
    SettingsFile outputRecord_;
    ToolReaper reaper_;
    rastrum::SelectedFont selectedFont_;
    std::optional<FontChoice> fontChoice_;
    OutputDevice device_;
    std::int16_t resolutionX_ = 0;
    std::int16_t resolutionY_ = 0;
    int density_ = 96;
    int tableSize_ = 1;  // in the View menu
    bool settingsWriteTold_ = false;
    std::vector<QAction*> tableSizeActions_;
    QImage picture_;
    CodeMap tableCodes_;
    std::string outputFolder_;
    std::vector<std::string> toolResults_;  // of the last conversion, for the status bar
    std::unique_ptr<FontRasterizer> rasterizer_;
    std::unique_ptr<ConversionEngine> engine_;
    int engineCatalog_ = -1;  // the catalog generation the rasterizer reads
    std::optional<FinishedConversion> lastConversion_;
    // The printer or PDF file last chosen in the Print glyphs dialog, where the next one starts.
    // Only the Device command changes the resolution of the conversions.
    std::unique_ptr<QPrinter> printer_;
    QString pdfProposal_;  // the PDF file last proposed in the output folder
};

}  // namespace rastrum::ui
