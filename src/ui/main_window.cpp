/*
 * Builds the program's window and carries out its commands: choosing a face, a device, a table
 * size and an output folder, converting to GF and PL files, and printing the glyph table. Choices
 * live in members that the commands read when they start, and are written to the settings as they
 * are made. A conversion asks its questions on the window's thread, computes and writes on another
 * one while events go on, then starts the TeX tools and reports their ends in the status bar. The
 * window counts as converting for that middle part only, and a close asked for meanwhile waits
 * until it is over.
 */
#include "ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QCloseEvent>
#include <QStyle>
#include <QValidator>

#include <cmath>

#include "codetable/code_table.h"
#include "common/error.h"
#include "engine/job_steps.h"
#include "raster/freetype_rasterizer.h"
#include "settings/device_settings.h"
#include "glyphtable/printed_table.h"
#include "glyphtable/screen_table.h"
#include "postprocess/tex_tools_launch.h"
#include "settings/window_settings.h"
#include "ui/about_box.h"
#include "ui/font_dialog.h"
#include "ui/gauge.h"
#include "ui/layout96.h"
#include "ui/missing_folders.h"
#include "ui/options_dialog.h"
#include "ui/output_owner.h"
#include "ui/print_command.h"

namespace rastrum::ui {

namespace {

// Sizes at table size 1, in 96 dpi pixels. PlaceControls adds to the client size what the table
// gains, so the two pairs have to be changed together.
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 276;
constexpr int kPictureWidth = 272;
constexpr int kPictureHeight = 240;
constexpr int kTypedNameLimit = 8;
constexpr int kTableSizes = 3;

// The table's size in the View menu: 1 is the layout's, 2 and 3 larger by half and by double.
int TableScalePercent(int size) { return 50 + 50 * size; }
constexpr const char* kNoFontYet = "Select TrueType font from \"Font\" menu";
const QColor kNavyColor(0, 0, 128);
constexpr QKeyCombination kConvertShortcut(Qt::CTRL, Qt::Key_R);
constexpr QKeyCombination kPrintShortcut(Qt::CTRL, Qt::Key_P);

// NativeText writes the keys as the platform does, for example "(Ctrl+P)".
QString WithShortcut(const QString& tip, QKeyCombination shortcut) {
    return tip + " (" + QKeySequence(shortcut).toString(QKeySequence::NativeText) + ")";
}

// Typing is limited to 8 characters, but a longer text the program put there may stay and be
// shortened: only an edit that makes a text longer than the limit and longer than before is
// refused.
class TypingLimit final : public QValidator {
public:
    // After the program puts in 12 characters, deleting one (11) is accepted and adding one (13)
    // is refused; once the text is down to 8, a ninth is refused. The length is taken from
    // textChanged, which also follows setText. The edit owns the validator.
    TypingLimit(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { lengthBefore_ = text.size(); });
    }
    State validate(QString& input, int&) const override {
        return input.size() > limit_ && input.size() > lengthBefore_ ? Invalid : Acceptable;
    }

private:
    int limit_;
    qsizetype lengthBefore_ = 0;
};

// The busy pointer for the life of a conversion, restored however it ends.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. That is why
    // copying is ruled out below: a copy would restore twice.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Both roles are set because a label draws its text in WindowText and a line edit in Text.
void Navy(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, kNavyColor);
    palette.setColor(QPalette::Text, kNavyColor);
    widget->setPalette(palette);
}

QFrame* RaisedBevel(QWidget* parent, const char* name) {
    auto* bevel = Named(new QFrame(parent), name);
    bevel->setFrameStyle(QFrame::Box | QFrame::Raised);
    return bevel;
}

// The desktop's icon theme draws the buttons' pictures at the screen's density; the style's own
// picture where the desktop has no theme.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

bool IsFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

}  // namespace

// `programDirectory` must end with a separator, since the relative path is appended as it stands:
// "/opt/r/bin/" gives "/opt/r/bin/../share/doc/rastrum/index.html". The first place that holds a
// file wins, and the path returned is absolute.
std::optional<std::string> ManualPath(const std::string& programDirectory) {
    for (const char* relative : {"../share/doc/rastrum/index.html", "manual/index.html"}) {
        const std::string path = programDirectory + relative;
        if (IsFile(path)) return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    }
    return std::nullopt;
}

// The initializers read services_, not the parameter, which has been moved from by then; services_
// must therefore be declared ahead of the members built from it. In the body the order counts too:
// the controls come before the progress that drives the gauge, and the options dialog before the
// face that is restored.
MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      messages_(services_.messages),
      outputRecord_(OutputRecordPath(services_.settingsFile.Path())),
      reaper_(services_.starter) {
    setObjectName("Form1");
    setWindowTitle("Convert TrueType into TeX fonts");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(ProgramIconSet());
    // The density of the screen's own pixels, for the table's picture. The widgets are laid out by
    // ScreenDensity instead, which can be lower where Qt scales the windows.
    density_ = static_cast<int>(std::lround(Layout96::PixelDensity()));
    tableSize_ = LoadTableSize(services_.settingsFile, kTableSizes);
    BuildControls();
    BuildMenu();
    PlaceControls();
    // Sizes count from 1 and the actions from 0. setChecked does not emit triggered, so this does
    // not run ChooseTableSize.
    tableSizeActions_[static_cast<std::size_t>(tableSize_ - 1)]->setChecked(true);
    progress_ = std::make_unique<GaugeProgress>(gauge);
    // The engine works on another thread, so its messages and progress reach the window through
    // these two instead of touching the widgets directly.
    engineMessages_ = std::make_unique<CrossThreadMessages>(this, messages_);
    engineProgress_ = std::make_unique<CrossThreadProgress>(this, *progress_);
    // May already report a missing output device; messages_ holds that until the window is shown.
    LoadStartState();
    optionsDialog =
        new OptionsDialog(services_.settingsFile, services_.files, services_.folders, messages_, this);
    aboutBox = new AboutBox(this);
    // Needs optionsDialog, because TakeFont reads the Preview setting from it.
    RestoreRememberedFace();
    // The window takes the size its contents ask for and is then fixed at it.
    adjustSize();
    setFixedSize(size());
    CentreOnScreen(this);
    messages_.StopHolding();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Once the window is on the screen, after the events that paint it.
    QTimer::singleShot(0, this, [this] { messages_.Release(); });
}

// While a conversion runs, Convert is still on the stack and the engine uses this window's
// members, so the close is refused. If the user agrees, the stop is requested and Convert closes
// the window once the run is over. Further attempts to close meanwhile are ignored without asking
// again.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!converting_) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeWhenStopped_) return;
    if (!services_.questions.Ask("Rastrum", "A conversion is running. Stop it and close the window?")) return;
    closeWhenStopped_ = true;
    StopConversion();
}

// Only asks for the stop; the engine ends the run later, and Convert sees that as an error of kind
// Stopped. Cancel, Escape and closing the window all come here, and without a running conversion
// nothing happens.
void MainWindow::StopConversion() {
    if (converting_) engineProgress_->RequestStop();
}

// Defined here, where the types the window owns through unique_ptr are complete.
MainWindow::~MainWindow() = default;

// Creates the controls. Those inside the side panel are placed here for good, while those the
// table's size moves get their places from PlaceControls. Whatever needs a face starts disabled
// and is enabled by TakeFont.
void MainWindow::BuildControls() {
    const Layout96 layout(Layout96::ScreenDensity());
    auto* client = Named(new QWidget(this), "Client");
    client->setFont(layout.Font("MS Sans Serif", 11));
    setCentralWidget(client);

    tableFrame = RaisedBevel(client, "Bevel1");
    glyphTable = Named(new QLabel(client), "Image1");
    glyphTable->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusFrame = RaisedBevel(client, "Bevel2");
    statusLine = Named(new QLabel(kNoFontYet, client), "Label1");
    statusLine->setAlignment(Qt::AlignCenter);
    statusLine->setFont(layout.Font("MS Sans Serif", 11));
    statusLine->setAutoFillBackground(true);
    statusLine->setBackgroundRole(QPalette::Button);
    Navy(statusLine);

    sidePanel = Named(new QFrame(client), "Panel1");
    sidePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sidePanel->setLineWidth(1);
    // Wider than the layout's 45 pixels, which "MS Sans Serif" alone fitted "Filename:" into.
    fileNameLabel = Named(new QLabel("File&name:", sidePanel), "Label2");
    layout.Place(fileNameLabel, 8, 8, 96, 13);
    fileNameEdit = Named(new QLineEdit(sidePanel), "Edit1");
    layout.Place(fileNameEdit, 8, 24, 96, 20);
    fileNameEdit->setEnabled(false);
    fileNameEdit->setValidator(new TypingLimit(fileNameEdit, kTypedNameLimit));
    fileNameEdit->setFont(layout.Font("Courier", 11));
    fileNameEdit->setToolTip("Mind spaces!");
    Navy(fileNameEdit);
    fileNameLabel->setBuddy(fileNameEdit);

    resolutionBox = Named(new QGroupBox(" Resolution (XY) ", sidePanel), "GroupBox1");
    layout.Place(resolutionBox, 8, 56, 96, 48);
    // The whole inside of the frame: 80 pixels cut "32767x32767dpi".
    resolutionLabel = Named(new QLabel(resolutionBox), "LabelRes");
    layout.Place(resolutionLabel, 2, 20, 92, 20);
    resolutionLabel->setAlignment(Qt::AlignCenter);
    resolutionLabel->setFont(layout.Font("MS Sans Serif", 11));
    Navy(resolutionLabel);

    scaledBox = Named(new QGroupBox(" Scaled ", sidePanel), "GroupBox2");
    layout.Place(scaledBox, 8, 112, 96, 52);
    magnificationBox = Named(new QComboBox(scaledBox), "ComboBox1");
    layout.Place(magnificationBox, 12, 20, 72, 20);
    // The third entry, "1000", is selected by its index in LoadStartState, so an entry put before
    // it would change the starting choice. The text itself goes into the conversion request.
    magnificationBox->addItems({"800", "900", "1000", "1095", "1200", "1440", "1728", "2074", "2488"});
    magnificationBox->setEnabled(false);

    convertButton = Named(new QPushButton("  Convert  ", client), "BitBtn1");
    convertButton->setIcon(ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
    convertButton->setEnabled(false);
    convertButton->setShortcut(QKeySequence(kConvertShortcut));
    connect(convertButton, &QPushButton::clicked, this, &MainWindow::Convert);

    gauge = Named(new TwoToneGauge(kNavyColor, Qt::white, client), "Gauge1");
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setVisible(false);

    printGlyphsButton = Named(new QPushButton(" Print glyphs ", client), "BtnPrGl");
    printGlyphsButton->setIcon(ThemeIcon("document-print", QStyle::SP_FileDialogDetailedView));
    printGlyphsButton->setEnabled(false);
    printGlyphsButton->setShortcut(QKeySequence(kPrintShortcut));
    printGlyphsButton->setToolTip(WithShortcut("Prints the glyph table of the face", kPrintShortcut));
    connect(printGlyphsButton, &QPushButton::clicked, this, &MainWindow::PrintGlyphs);

    outputFolderStatus = Named(new QLabel(statusBar()), "StatusFolder");
    statusBar()->addWidget(outputFolderStatus, 1);
    statusBar()->setSizeGripEnabled(false);
    // Sits in the status bar, which ConvertOffThisThread leaves enabled, so it can be clicked
    // while the other controls wait.
    cancelButton = Named(new QPushButton("Cancel", statusBar()), "CancelConversion");
    cancelButton->setToolTip("Stops the conversion; the earlier files stay as they were (Esc)");
    cancelButton->setVisible(false);
    statusBar()->addPermanentWidget(cancelButton);
    connect(cancelButton, &QPushButton::clicked, this, &MainWindow::StopConversion);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::StopConversion);
    // The tooltip holds the whole text of the message shown, so it has to go when the message
    // does.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& shown) {
        if (shown.isEmpty()) statusBar()->setToolTip({});
    });
}

// The table's size and every control the table moves: the status line below it, the side
// controls beside it, each where the layout puts it, shifted by what the table gained.
void MainWindow::PlaceControls() {
    const Layout96 layout(Layout96::ScreenDensity());
    // Size 2 is 150 percent: the table gains 272 * 50 / 100 = 136 pixels in width and 240 * 50 /
    // 100 = 120 in height, which makes the client area 536 by 396. At size 1 both gains are 0.
    const int scale = TableScalePercent(tableSize_);
    const int wider = kPictureWidth * (scale - 100) / 100, taller = kPictureHeight * (scale - 100) / 100;
    // Fixes only the client area; the window follows when the caller runs adjustSize.
    centralWidget()->setFixedSize(layout.Px(kClientWidth + wider), layout.Px(kClientHeight + taller));
    layout.Place(tableFrame, 4, 4, 276 + wider, 244 + taller);
    layout.Place(glyphTable, 6, 6, kPictureWidth + wider, kPictureHeight + taller);
    layout.Place(statusFrame, 4, 252 + taller, 276 + wider, 20);
    layout.Place(statusLine, 8, 254 + taller, 268 + wider, 16);
    layout.Place(sidePanel, 284 + wider, 4, 112, 172);
    layout.Place(convertButton, 288 + wider, 180, 104, 40);
    layout.Place(gauge, 288 + wider, 224, 104, 16);
    layout.Place(printGlyphsButton, 288 + wider, 244, 104, 28);
}

// Applies the new size at once and stores it last, so a settings file that cannot be written does
// not hold up the change.
void MainWindow::ChooseTableSize(int chosen) {
    if (chosen == tableSize_) return;
    tableSize_ = chosen;
    tableSizeActions_[static_cast<std::size_t>(chosen - 1)]->setChecked(true);
    PlaceControls();
    // The window is fixed at its old size, and adjustSize could not change it before these limits
    // are lifted. It is fixed again right after.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(size());
    // The folder's text is cut to the window's width, which has just changed.
    ShowOutputFolder();
    if (fontChoice_) DrawGlyphTable();
    RememberInSettings([&] { StoreTableSize(services_.settingsFile, chosen); });
}

void MainWindow::BuildMenu() {
    mainMenu = Named(menuBar(), "MainMenu1");
    fileMenu = Named(mainMenu->addMenu("Fil&e"), "File1");
    outputFolderAction = Named(fileMenu->addAction("&Output folder..."), "OutputFolder1");
    fileMenu->addSeparator();
    exitAction = Named(fileMenu->addAction("E&xit"), "Exit1");
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    fontAction = Named(mainMenu->addAction("&Font"), "Font1");
    deviceAction = Named(mainMenu->addAction("&Device"), "Device1");
    optionsAction = Named(mainMenu->addAction("&Options"), "Options1");
    viewMenu = Named(mainMenu->addMenu("&View"), "View1");
    // The group keeps one size checked at a time.
    auto* sizes = new QActionGroup(this);
    const char* names[kTableSizes] = {"&Small table", "&Medium table", "&Large table"};
    for (int size = 1; size <= kTableSizes; ++size) {
        QAction* action = viewMenu->addAction(names[size - 1]);
        action->setObjectName(QString("TableSize%1").arg(size));
        action->setCheckable(true);
        // Ctrl+1 to Ctrl+3, since the digit keys have consecutive codes in Qt.
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + size)));
        action->setActionGroup(sizes);
        // triggered fires for the user's choice but not for setChecked, so marking the current
        // size in code does not come back here.
        connect(action, &QAction::triggered, this, [this, size] { ChooseTableSize(size); });
        // Added in order of size, so the action of size n stands at n - 1, as the two places that
        // check one expect.
        tableSizeActions_.push_back(action);
    }
    helpMenu = Named(mainMenu->addMenu("&Help"), "Help1");
    contentsAction = Named(helpMenu->addAction("Contents..."), "Contents1");
    helpMenu->addSeparator();
    aboutAction = Named(helpMenu->addAction("About"), "About2");
    connect(outputFolderAction, &QAction::triggered, this, &MainWindow::ChooseOutputFolder);
    connect(exitAction, &QAction::triggered, this, &MainWindow::Exit);
    connect(fontAction, &QAction::triggered, this, &MainWindow::ChooseFont);
    connect(deviceAction, &QAction::triggered, this, &MainWindow::ChooseDevice);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::ShowOptions);
    connect(contentsAction, &QAction::triggered, this, &MainWindow::ShowManual);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::LoadStartState() {
    // The mark of "no face chosen yet", which PrintGlyphs tests for.
    selectedFont_.faceName = kNoFontFaceName;
    ReadResolution(StartupDevice(LoadRememberedDevice(services_.settingsFile), services_.printers), true);
    magnificationBox->setCurrentIndex(2);
    outputFolder_ = LoadOutputFolder(services_.settingsFile);
    ShowOutputFolder();
}

// The face of the last Font command comes back as that command left it; a face no longer
// installed is passed over in silence.
void MainWindow::RestoreRememberedFace() {
    const std::optional<RememberedFace> face =
        LoadRememberedFace(services_.settingsFile, kSmallestPointSize, kLargestPointSize);
    if (!face) return;
    const std::optional<FaceEntry> entry = services_.catalog.Get()->FindFaceEntry(face->family, face->style);
    // An entry of another style, or one whose file is gone, counts as not installed: the window
    // then starts without a face rather than with a different one.
    if (!entry || entry->style != face->style || !IsFile(entry->file)) return;
    // Through TakeFont and not ChooseFont, so nothing is written back to the settings.
    TakeFont({entry->family, entry->style, face->pointSize});
}

// An empty outputFolder_ stands for the current folder, which is looked up at each call. Convert
// therefore calls this again before it starts.
void MainWindow::ShowOutputFolder() {
    const QString folder =
        outputFolder_.empty() ? "the current folder, " + QDir::currentPath() : QString::fromStdString(outputFolder_);
    outputFolderStatus->setText(ForStatusBar("Output folder: " + folder));
    outputFolderStatus->setToolTip(folder);
    convertButton->setToolTip(WithShortcut("Writes the GF and PL files into " + folder, kConvertShortcut));
}

// A long text is cut in its middle to the window's width, so that both ends of a path show.
QString MainWindow::ForStatusBar(const QString& whole) const {
    // Measured by the central widget, whose width PlaceControls has already fixed, so the result
    // holds before the window is first shown.
    const int room = centralWidget()->width() - Layout96(Layout96::ScreenDensity()).Px(12);
    return statusBar()->fontMetrics().elidedText(whole, Qt::ElideMiddle, room);
}

// News goes to the status bar, shortened where it must be, whole in its tooltip.
void MainWindow::ShowNews(const QString& whole) {
    statusBar()->showMessage(ForStatusBar(whole));
    statusBar()->setToolTip(whole);
}

// The message on the bar may be cut, so the whole text is read back from the tooltip. With no
// message showing there is no news, whatever the tooltip holds.
QString MainWindow::StatusNews() const {
    return statusBar()->currentMessage().isEmpty() ? QString() : statusBar()->toolTip();
}

// What the window remembers between runs; a settings file that cannot be written is told once a
// run, not at every choice, since the choices themselves are in force either way.
void MainWindow::RememberInSettings(const std::function<void()>& store) {
    // Only the program's own errors are taken here; any other exception passes on to the caller.
    try {
        store();
    } catch (const RastrumError& error) {
        if (!settingsWriteTold_) messages_.Show(ErrorReport(error));
        settingsWriteTold_ = true;
    }
}

void MainWindow::ChooseOutputFolder() {
    const QString start = QString::fromStdString(outputFolder_.empty() ? QDir::currentPath().toStdString() : outputFolder_);
    const std::optional<std::string> chosen = services_.folders.Choose("Output folder", start);
    if (!chosen) return;
    outputFolder_ = *chosen;
    ShowOutputFolder();
    RememberInSettings([&] { StoreOutputFolder(services_.settingsFile, outputFolder_); });
}

// The device becomes the current one; its resolution is taken when it has one.
void MainWindow::ReadResolution(const OutputDevice& device, bool warnOnFailure) {
    device_ = device;
    // The two resolution members and their label change together or not at all.
    if (!device.HasResolution()) {
        if (warnOnFailure)
            messages_.Show({"No output device drivers are installed.", kErrorTitle, MessageIcon::Warning});
        return;
    }
    resolutionX_ = device.resolutionX;
    resolutionY_ = device.resolutionY;
    resolutionLabel->setText(QString::fromStdString(ResolutionText(resolutionX_, resolutionY_)));
}

// Goes through closeEvent, so a running conversion is asked about here as well.
void MainWindow::Exit() { close(); }

void MainWindow::ChooseFont() {
    const std::optional<FontChoice> choice = services_.fonts.Choose(fontChoice_);
    if (!choice) return;
    TakeFont(*choice);
    RememberInSettings([&] {
        StoreRememberedFace(services_.settingsFile, {choice->family, choice->style, choice->pointSize});
    });
}

// Puts a face into force, both for the Font command and for the one restored at the start. Storing
// it is left to the caller.
void MainWindow::TakeFont(const FontChoice& choice) {
    fontChoice_ = choice;
    // Starts from an empty selection so that nothing of the previous face lingers in a field not
    // set below.
    selectedFont_ = rastrum::SelectedFont{};
    selectedFont_.faceName = choice.family;
    selectedFont_.style = choice.style;
    selectedFont_.pointSize = choice.pointSize;
    for (QWidget* control : {static_cast<QWidget*>(magnificationBox), static_cast<QWidget*>(fileNameEdit),
                             static_cast<QWidget*>(convertButton), static_cast<QWidget*>(printGlyphsButton)})
        control->setEnabled(true);
    const bool destination = optionsDialog->CurrentSettings().Preview == 1;
    statusLine->setText(QString::fromStdString(choice.family + " at " + std::to_string(choice.pointSize) + " pt" +
                                           (destination ? " (destination)" : " (source)")));
    // Replaces whatever name was typed for the previous face. The proposal may be longer than the
    // typing limit, which TypingLimit allows for.
    fileNameEdit->setText(QString::fromStdString(ProposedFileNameText(selectedFont_)));
    DrawGlyphTable();
}

// Draws the table into an image in the screen's own pixels and shows it in the label. Called when
// a face is taken and when the table's size changes.
void MainWindow::DrawGlyphTable() {
    const Layout96 pixels(density_);
    const int scale = TableScalePercent(tableSize_);
    // At size 2 the width is 272 * 150 / 100 = 408 layout pixels, which a density of 192 turns
    // into 816 pixels of the image.
    picture_ = QImage(pixels.Px(kPictureWidth * scale / 100), pixels.Px(kPictureHeight * scale / 100),
                      QImage::Format_RGB32);
    {
        // The painter lives in a block of its own because it must have finished before the image
        // is passed on.
        QPainter painter(&picture_);
        PainterCanvas canvas(painter, services_.faces);
        ScreenTableRequest request;
        // The density grows with the table, 96 at size 2 becoming 144, so that its contents are
        // enlarged along with its outline.
        request.density = density_ * scale / 100;
        request.pictureWidth = picture_.width();
        request.pictureHeight = picture_.height();
        request.family = selectedFont_.faceName;
        request.style = selectedFont_.style;
        request.destinationOrder = optionsDialog->CurrentSettings().Preview == 1;
        request.ctFile = optionsDialog->CurrentSettings().CTfile;
        DrawScreenTable(canvas, request, tableCodes_, messages_);
    }
    picture_.setDevicePixelRatio(Layout96::PixelRatio());  // drawn in the screen's pixels, shown as they are
    glyphTable->setPixmap(QPixmap::fromImage(picture_));
}

void MainWindow::ChooseDevice() {
    const std::optional<OutputDevice> chosen = services_.devices.Choose(device_);
    if (!chosen) return;
    ReadResolution(*chosen, false);
    // A device without a resolution becomes the current one but is not remembered for the next
    // start.
    if (!chosen->HasResolution()) return;
    RememberInSettings([&] { StoreRememberedDevice(services_.settingsFile, ToRemembered(*chosen)); });
}

void MainWindow::ShowOptions() { services_.dialogs.Run(*optionsDialog); }

void MainWindow::ShowManual() {
    // Serves both the missing manual and the failed launch. It captures only the window, not
    // locals of this call.
    const auto failed = [this] {
        messages_.Show({"Unable to launch the help viewer", kErrorTitle, MessageIcon::Stop});
    };
    const std::optional<std::string> manual = ManualPath(services_.programDirectory);
    if (!manual) {
        failed();
        return;
    }
    services_.urls.Open(QUrl::fromLocalFile(QString::fromStdString(*manual)), failed);
}

void MainWindow::ShowAbout() { services_.dialogs.Run(*aboutBox); }

// Gives the engine for the current catalog, building rasterizer and engine anew when the catalog's
// generation has moved on. The reference holds until the next rebuild, so it should be asked for
// at each use and not kept.
ConversionEngine& MainWindow::Engine() {
    if (!engine_ || engineCatalog_ != services_.catalog.Generation()) {
        // The old engine was built on the old rasterizer, so it goes before that is replaced.
        // Should the building below throw, engine_ stays empty and the next call tries again.
        engine_.reset();
        engineCatalog_ = services_.catalog.Generation();
        rasterizer_ = std::make_unique<FreeTypeRasterizer>(services_.catalog.Get());
        engine_ = std::make_unique<ConversionEngine>(*rasterizer_, *engineMessages_, *engineProgress_,
                                                     services_.clock);
    }
    return *engine_;
}

// Runs one conversion from the window's current choices. Everything that can end the command
// early, the missing folders and the question about replacing files, comes before any work starts.
void MainWindow::Convert() {
    // Events are handled while a conversion runs, so this can be reached again before the first
    // call has returned.
    if (converting_) return;
    ShowOutputFolder();  // the current folder may have changed
    statusBar()->clearMessage();
    toolResults_.clear();
    // One copy serves the checks, the conversion and the tools, so they all work from the same
    // settings.
    const Settings settings = optionsDialog->CurrentSettings();
    ConversionRequest request;
    request.font = selectedFont_;
    request.fileNameText = fileNameEdit->text().toStdString();
    request.magnificationText = magnificationBox->currentText().toStdString();
    request.resolution = {resolutionX_, resolutionY_};
    request.codeTable = settings.CTfile;
    // A request that will be refused skips the questions and the busy pointer but still goes to
    // the engine, which then returns no result.
    const bool runs = !RefusalOf(request);
    if (runs) {
        const std::string baseName = BaseNameFromText(request.fileNameText);
        const QDir folder(QString::fromStdString(outputFolder_.empty() ? "." : outputFolder_));
        if (!ToolFoldersExist(settings)) return;
        if (!MayReplaceOutput(folder.absoluteFilePath(QString::fromStdString(baseName + ".gf")).toStdString(),
                              folder.absoluteFilePath(QString::fromStdString(baseName + ".pl")).toStdString()))
            return;
        TellWhenNoCodeTable(settings);
    }
    try {
        // Belongs to the try block, so the ordinary pointer is back before the handler shows its
        // message.
        std::optional<BusyPointer> busy;
        if (runs) busy.emplace();
        if (std::optional<FinishedConversion> finished = ConvertOffThisThread(request))
            Converted(std::move(*finished), settings);
    } catch (const RastrumError& error) {
        gauge->setVisible(false);
        if (error.Kind() == ErrorKind::Stopped) ShowNews("Conversion stopped; the earlier files are as they were");
        else messages_.Show(ErrorReport(error));
    }
    // The close that closeEvent put off. converting_ is false again by now, so this time it goes
    // through.
    if (closeWhenStopped_) close();
}

// The conversion runs on a thread of its own while this one goes on with its events, and writes
// its files there; the controls that would start another command wait meanwhile, Cancel and
// Escape stop it. Nothing when the engine refused the request.
std::optional<FinishedConversion> MainWindow::ConvertOffThisThread(const ConversionRequest& request) {
    // Obtained before any control is disabled: if it throws, there is nothing to put back.
    ConversionEngine& engine = Engine();
    std::vector<std::pair<QWidget*, bool>> controls;
    for (QWidget* control : {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(sidePanel),
                             static_cast<QWidget*>(convertButton), static_cast<QWidget*>(printGlyphsButton)}) {
        // The earlier state is kept, so a control that was disabled before the run is not enabled
        // by its end.
        controls.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    converting_ = true;
    // A stop requested during an earlier run would otherwise still stand and end this one.
    engineProgress_->ClearStop();
    cancelButton->setVisible(true);
    const auto restore = [&] {
        converting_ = false;
        cancelButton->setVisible(false);
        for (const auto& [control, enabled] : controls) control->setEnabled(enabled);
    };
    std::optional<FinishedConversion> finished;
    // Runs on the other thread and uses this call's locals by reference, so they must live until
    // it has ended. It reads outputFolder_, which the disabled menu keeps the user from changing.
    // `finished` is set last: if writing the files throws, there is no result.
    const auto convert = [&] {
        ConversionOutcome outcome = engine.Convert(request);
        if (!outcome.finished) return;
        const FontFilePaths files = FontFilesIn(outputFolder_, outcome.parameters.BaseName);
        WriteFontFiles(files, outcome.gf, outcome.pl);
        finished = FinishedConversion{std::move(outcome.parameters), files, {}};
    };
    try {
        RunWhileEventsGoOn(convert);
    } catch (...) {
        // The controls come back on failure too; the error goes on to Convert, which reports it.
        restore();
        throw;
    }
    restore();
    return finished;
}

// The tools start once both files are in place; without them, the status bar says where the
// files went.
void MainWindow::Converted(FinishedConversion conversion, const Settings& settings) {
    const QFileInfo gf(QString::fromStdString(conversion.files.gf));
    // Recorded under the absolute path, the same form in which MayReplaceOutput looks it up.
    RememberMaker(gf.absoluteFilePath().toStdString());
    conversion.tools = LaunchTexTools(conversion.parameters.BaseName, conversion.parameters.MagnifiedDpi, settings,
                                      outputFolder_, reaper_, messages_);
    lastConversion_ = std::move(conversion);
    // Taken from the stored conversion, since the parameter has just been moved from.
    const std::vector<LaunchedTool>& tools = lastConversion_->tools;
    // With tools running, the status bar is left to WatchTools, which reports each one as it ends.
    if (tools.empty())
        ShowNews("GF and PL files written: " + gf.absoluteFilePath() + ", " +
                 QFileInfo(QString::fromStdString(lastConversion_->files.pl)).fileName());
    WatchTools(tools);
}

// Folders the tools write into must be there before anything runs: one message says which to make.
bool MainWindow::ToolFoldersExist(const Settings& settings) {
    const std::vector<std::string> missing = MissingToolFolders(settings, outputFolder_);
    if (missing.empty()) return true;
    messages_.Show(MissingFoldersMessage(missing, "Nothing was converted and no TeX tool was started."));
    return false;
}

// Without a code table the window says so itself, with a way to turn the message off.
void MainWindow::TellWhenNoCodeTable(const Settings& settings) {
    // Silent when a code table is set or the message was turned off earlier. The answer is true
    // when the user turns it off now, and only then is that stored.
    if (!settings.CTfile.empty() || !LoadWarnWithoutCodeTable(services_.settingsFile)) return;
    if (!services_.questions.TellUnlessTurnedOff(kNoCodeTableMessage)) return;
    RememberInSettings([&] { StoreWarnWithoutCodeTable(services_.settingsFile, false); });
}

// The selected face as the output record describes it, or nothing when the catalog has no such
// face. Without it RememberMaker stores nothing, and MayReplaceOutput can ask by family alone.
std::optional<OutputMaker> MainWindow::MakerNow() const {
    const std::optional<FaceEntry> entry =
        services_.catalog.Get()->FindFaceEntry(selectedFont_.faceName, selectedFont_.style);
    if (!entry) return std::nullopt;
    return OutputMaker{entry->file, entry->index, entry->family, selectedFont_.style, selectedFont_.pointSize};
}

void MainWindow::RememberMaker(const std::string& gfPath) {
    const std::optional<OutputMaker> maker = MakerNow();
    if (!maker) return;
    try {
        StoreOutputMaker(outputRecord_, gfPath, *maker);
    } catch (const RastrumError&) {
        // Only the question before replacing files is the poorer for it: the family is still asked by.
    }
}

namespace {

// For example "DejaVu Sans Bold 12 pt".
std::string FaceAtSize(const std::string& family, const std::string& style, int pointSize) {
    return family + " " + style + " " + std::to_string(pointSize) + " pt";
}

}  // namespace

// Files another face made are replaced only when the user says so: faces whose names begin
// alike share a base name ("DejaVu S" for DejaVu Serif, Sans and Sans Mono), and so do the
// styles and sizes of one family, which the record beside the settings tells apart.
bool MainWindow::MayReplaceOutput(const std::string& gfPath, const std::string& plPath) {
    const QFileInfo gf(QString::fromStdString(gfPath));
    // The record is consulted only while the GF file exists, so an entry left behind by a deleted
    // file raises no question.
    const std::optional<OutputMaker> before = gf.exists() ? LoadOutputMaker(outputRecord_, gfPath) : std::nullopt;
    const std::optional<OutputMaker> now = MakerNow();
    // Style and size are named only where they are known; otherwise the family stands alone.
    const auto described = [](const std::string& family, const std::optional<OutputMaker>& maker) {
        return maker ? FaceAtSize(family, maker->style, maker->pointSize) : family;
    };
    const auto ask = [&](const std::string& madeBy) {
        const std::string base = gf.completeBaseName().toStdString();
        const std::string files = base + ".gf and " + base + ".pl in " + gf.absolutePath().toStdString();
        return services_.questions.Ask(
            "Rastrum: Warning", QString::fromStdString(files + " were made from " + madeBy + ". Replace them with " +
                                                       described(selectedFont_.faceName, now) + "?"));
    };
    // Another family is asked about first, with or without a record; the record then only adds the
    // style and size to the question.
    if (const std::optional<std::string> other = OtherFaceOfOutput(gfPath, plPath, selectedFont_.faceName))
        return ask(described(*other, before));
    // From here on the family gives no cause to ask. With either side unknown there is nothing to
    // compare, and the files are replaced without a question.
    if (!before || !now || before->SameFaceAndSize(*now)) return true;
    // Same family, different style or size: a record of Lato Bold 10 pt against a choice of Lato
    // Regular 12 pt asks whether to replace the one with the other.
    return ask(described(selectedFont_.faceName, before));
}

// Each tool's end is told in the status bar; a failure also in a message box, with the tool's
// last line of output.
void MainWindow::WatchTools(const std::vector<LaunchedTool>& tools) {
    for (const LaunchedTool& tool : tools) {
        // The tool is captured by value, since a later conversion may replace lastConversion_, and
        // the list in it, before this tool ends.
        reaper_.WhenEnded(tool.pid, [this, tool](const ToolEnding& ending) {
            RemoveDirectoryLeftEmpty(tool);
            const std::string text = ToolEndedText(tool, ending.exitStatus);
            // The results gather until the next conversion clears them, so the bar shows those of
            // several tools together, joined by "; ".
            toolResults_.push_back(text);
            QStringList results;
            for (const std::string& result : toolResults_) results << QString::fromStdString(result);
            ShowNews(results.join("; "));
            if (ending.exitStatus != 0) messages_.Show({text, kErrorTitle, MessageIcon::Stop, ending.lastLine});
        });
    }
}

// Made at the first print and kept, so that what the user sets in the print dialog lasts until the
// program ends. The current device gives the printer's name only at that moment, and only if it is
// a printer.
QPrinter& MainWindow::PrintPrinter() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (device_.kind == DeviceKind::Printer) printer_->setPrinterName(QString::fromStdString(device_.name));
    }
    return *printer_;
}

// Checks the face, prepares the printer and a PDF name, lets the user choose, and then draws one
// page. Nothing is drawn unless the print dialog is confirmed.
void MainWindow::PrintGlyphs() {
    if (selectedFont_.faceName == kNoFontFaceName) {
        messages_.Show({"No font selected.", kErrorTitle, MessageIcon::None});
        return;
    }
    if (services_.print == nullptr) return;
    try {
        // Called for its effect: it makes sure that rasterizer_ exists and belongs to the current
        // catalog. Opening the face here reports a failure before the print dialog appears instead
        // of after it.
        Engine();
        rasterizer_->Open(selectedFont_, {resolutionX_, resolutionY_});  // a face whose file has gone
    } catch (const RastrumError& error) {
        messages_.Show(ErrorReport(error));
        return;
    }
    QPrinter& printer = PrintPrinter();
    const QString title = QString::fromStdString("Glyph table of " + selectedFont_.faceName);
    printer.setDocName(title);
    // A PDF page goes to the output folder, unless the user picked a file elsewhere before. A
    // printer of the printing system keeps its mode: the dialog proposes the file when the user
    // picks PDF.
    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty();
    // A file name counts as the user's own when it differs from the last one proposed here. "Glyph
    // table of Lato.pdf", proposed earlier, gives way to the name for the next face, while a name
    // the user entered stays and leaves the proposal empty.
    const bool ownFile = !printer.outputFileName().isEmpty() && printer.outputFileName() != pdfProposal_;
    const QDir folder(QString::fromStdString(outputFolder_.empty() ? "." : outputFolder_));
    QString proposal;
    if (!ownFile) {
        pdfProposal_ = proposal = folder.absoluteFilePath(title + ".pdf");
        if (toPdf) printer.setOutputFileName(pdfProposal_);
    }
    if (!services_.print->Choose(printer, proposal)) return;
    try {
        // Worked out after the dialog, where the user may have changed the printer or its
        // settings.
        const int resolution = PageResolution(printer, resolutionY_, services_.printers);
        const PrintedTableGeometry geometry = PrintedTableGeometryFor(resolution);
        PrintedTableRequest request;
        request.font = selectedFont_;
        request.preview = optionsDialog->CurrentSettings().Preview;
        request.codeTableFile = optionsDialog->CurrentSettings().CTfile;
        // Set only now, so the dialog was used with the ordinary pointer; it ends with the try
        // block, before an error is shown.
        BusyPointer busy;
        PrintOnePage(printer, resolution, title, [&](QPainter& painter) {
            PainterCanvas canvas(painter, services_.faces);
            DrawPrintedTable(canvas, geometry, request, tableCodes_, messages_);
        });
        // The format is read again here because the user may have switched to or from PDF in the
        // dialog.
        ShowNews(printer.outputFormat() == QPrinter::PdfFormat
                     ? "PDF file written: " + QFileInfo(printer.outputFileName()).absoluteFilePath()
                     : "Glyph table sent to " + printer.printerName());
    } catch (const RastrumError& error) {
        messages_.Show(ErrorReport(error));
    }
}

}  // namespace rastrum::ui
