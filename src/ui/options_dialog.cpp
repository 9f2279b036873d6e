/*
 * Shows the program's settings in three tabs and writes them back when the dialog closes. The
 * constructor builds the widgets and then loads the values into them; from then on the widgets
 * hold the edits until TakeValues copies them into settings_. OK, Esc and the window's close
 * button all end in done, which stores first and closes only if that succeeded. After a failed
 * store the dialog stays open with a second button, and rejecting it then closes it while keeping
 * the values in settings_ alone. Showing the dialog again clears that failed state.
 */
#include "ui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <tuple>

#include "common/error.h"
#include "common/text.h"
#include "postprocess/tex_tools_launch.h"
#include "settings/window_settings.h"
#include "ui/layout96.h"
#include "ui/missing_folders.h"
#include "ui/qt_sinks.h"

namespace rastrum::ui {

namespace {

constexpr int kTextLimit = static_cast<int>(kMaxTextLength);

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The GF-PK and PL-TFM tabs: whether to call the tool, and the directory its files go to.
struct ToolTabText {
    // The call and label members are texts on the screen, where & marks the Alt shortcut; the
    // members ending in Name are handed to Named.
    const char* call;
    const char* callName;
    const char* label;
    const char* labelName;
    const char* directoryName;
    const char* browseName;
};

// Carries the new widgets back to the constructor. The page is their Qt parent and deletes them,
// so these pointers own nothing.
struct ToolTab {
    QCheckBox* call;
    QLabel* label;
    QLineEdit* directory;
    QPushButton* browse;
};

// The label spans the field under it: the layout's widths were made for "MS Sans Serif", and its
// stand-ins cut "TeX fonts base directory:" short.
ToolTab BuildToolTab(QWidget* page, const ToolTabText& text) {
    const Layout96 layout(Layout96::ScreenDensity());
    auto* call = Named(new QCheckBox(text.call, page), text.callName);
    layout.Place(call, 8, 16, 97, 17);
    auto* label = Named(new QLabel(text.label, page), text.labelName);
    layout.Place(label, 8, 40, 240, 13);
    auto* directory = Named(new QLineEdit(page), text.directoryName);
    layout.Place(directory, 8, 60, 240, 20);
    directory->setMaxLength(kTextLimit);
    // The buddy makes the label's Alt shortcut move the focus into the field.
    label->setBuddy(directory);
    auto* browse = Named(new QPushButton("...", page), text.browseName);
    layout.Place(browse, 252, 60, 32, 20);
    browse->setToolTip("Choose the folder");
    return {call, label, directory, browse};
}

// A typed folder that exists is a folder even without its final "/"; a leading "~/" is the home
// folder, which no tool would expand.
std::string TypedFolder(const QString& typed) {
    QString folder = typed;
    // Dropping only the "~" keeps the slash: with the home folder /home/u, "~/tex" becomes
    // "/home/u/tex", and the next line makes it "/home/u/tex/" if that folder exists. The
    // expansion has to come first, because QFileInfo does not know "~".
    if (folder.startsWith("~/")) folder = QDir::homePath() + folder.mid(1);
    if (!folder.isEmpty() && !folder.endsWith('/') && QFileInfo(folder).isDir()) folder += '/';
    return folder.toStdString();
}

constexpr const char* kRunOnly =
    "The settings are in force for this run only. OK tries again; Cancel or Esc closes the dialog without "
    "storing them.";

}  // namespace

OptionsDialog::OptionsDialog(SettingsFile& settingsFile, CodeTableFileChooser& files, FolderChooser& folders,
                             MessageSink& messages, QWidget* parent)
    : QDialog(parent), settingsFile_(settingsFile), files_(files), folders_(folders), messages_(messages) {
    setObjectName("OptDlg");
    setWindowTitle("Rastrum options");
    const Layout96 layout(Layout96::ScreenDensity());
    setFont(layout.Font("MS Sans Serif", 11));
    setFixedSize(layout.Px(320), layout.Px(168));

    TabbedNotebook1 = Named(new QTabWidget(this), "TabbedNotebook1");
    layout.Place(TabbedNotebook1, 0, 0, 320, 140);
    // The order of this list fixes the indexes 0, 1 and 2 by which the tabs are filled below.
    for (const char* tab : {"Common", "GF-PK", "PL-TFM"}) TabbedNotebook1->addTab(new QWidget, tab);
    BuildCommonTab(TabbedNotebook1->widget(0));
    const ToolTab pk = BuildToolTab(TabbedNotebook1->widget(1), {"Call GFtoPK", "cbGFtoPK", "TeX fonts &base directory:",
                                                                 "Label1", "Dir1", "Dir1Browse"});
    std::tie(cbGFtoPK, Label1, Dir1, Dir1Browse) = std::tuple(pk.call, pk.label, pk.directory, pk.browse);
    const ToolTab tfm = BuildToolTab(TabbedNotebook1->widget(2), {"Call PLtoTF", "cbPLtoTF", "&TFM directory:", "Label2",
                                                                  "Dir2", "Dir2Browse"});
    std::tie(cbPLtoTF, Label2, Dir2, Dir2Browse) = std::tuple(tfm.call, tfm.label, tfm.directory, tfm.browse);

    // The member called Cancel is the OK button: its click reaches accept through CancelClick. The
    // button that reads "Cancel" is CloseUnstored.
    Cancel = Named(new QPushButton("OK", this), "Cancel");
    layout.Place(Cancel, 116, 144, 80, 20);
    Cancel->setDefault(true);
    CloseUnstored = Named(new QPushButton("Cancel", this), "CloseUnstored");
    layout.Place(CloseUnstored, 204, 144, 80, 20);
    // Stays hidden until a store fails, since before that a rejected dialog stores its values just
    // as OK does.
    CloseUnstored->hide();
    connect(Cancel, &QPushButton::clicked, this, &OptionsDialog::CancelClick);
    connect(CloseUnstored, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &OptionsDialog::Button1Click);
    connect(Dir1Browse, &QPushButton::clicked, this, [this] { ChooseFolder(Dir1); });
    connect(Dir2Browse, &QPushButton::clicked, this, [this] { ChooseFolder(Dir2); });
    // Must come after both kinds of tab are built, because it writes into their fields and check
    // boxes.
    FormCreate();
}

void OptionsDialog::BuildCommonTab(QWidget* page) {
    const Layout96 layout(Layout96::ScreenDensity());
    rgEncode = Named(new QGroupBox(" Glyph preview encoding ", page), "rgEncode");
    layout.Place(rgEncode, 8, 8, 137, 48);
    rbSource = Named(new QRadioButton("source", rgEncode), "rbSource");
    // Below the frame's caption, which the stand-ins of "MS Sans Serif" make taller.
    layout.Place(rbSource, 8, 16, 120, 15);
    rbDestination = Named(new QRadioButton("destination", rgEncode), "rbDestination");
    layout.Place(rbDestination, 8, 31, 120, 15);
    encoding_ = new QButtonGroup(this);
    // The ids are the values of settings_.Preview, so EncodingIndex can be stored without
    // translation.
    encoding_->addButton(rbSource, 0);
    encoding_->addButton(rbDestination, 1);
    // Offers again the warning that Convert's "Do not show this again" turned off.
    cbWarnNoCodeTable = Named(new QCheckBox("&Warn without code table", page), "cbWarnNoCodeTable");
    layout.Place(cbWarnNoCodeTable, 156, 16, 152, 17);
    Label3 = Named(new QLabel("&CodeTable file:", page), "Label3");
    layout.Place(Label3, 8, 64, 200, 13);  // the layout's 71 pixels fitted "MS Sans Serif" alone
    Button1 = Named(new QPushButton("Browse...", page), "Button1");
    layout.Place(Button1, 232, 56, 72, 20);
    Edit1 = Named(new QLineEdit(page), "Edit1");
    layout.Place(Edit1, 8, 80, 296, 20);
    Edit1->setMaxLength(kTextLimit);
    Label3->setBuddy(Edit1);
}

void OptionsDialog::FormCreate() {
    settings_ = LoadSettings(settingsFile_);
    Dir1->setText(QString::fromStdString(settings_.PKpath));
    Dir2->setText(QString::fromStdString(settings_.TFMpath));
    Edit1->setText(QString::fromStdString(settings_.CTfile));
    // Brings a stored number into the range of the buttons: -3 gives -1 and checks neither, 0 and
    // 1 pass through, and 5 gives 1.
    SelectEncoding(settings_.Preview < 0 ? -1 : settings_.Preview > 1 ? 1 : settings_.Preview);
    cbGFtoPK->setChecked(settings_.CallGFtoPK);
    cbPLtoTF->setChecked(settings_.CallPLtoTF);
    cbWarnNoCodeTable->setChecked(LoadWarnWithoutCodeTable(settingsFile_));
}

void OptionsDialog::SelectEncoding(int index) {
    if (index < 0) {
        encoding_->setExclusive(false);  // an exclusive group keeps one button checked
        rbSource->setChecked(false);
        rbDestination->setChecked(false);
        encoding_->setExclusive(true);
        return;
    }
    encoding_->button(index)->setChecked(true);
}

// With neither button checked this is -1, which TakeValues stores and FormCreate turns back into
// two clear buttons.
int OptionsDialog::EncodingIndex() const { return encoding_->checkedId(); }

void OptionsDialog::Button1Click() {
    // The chooser starts at "ctfpath" only when the current directory has an entry of that name;
    // otherwise it gets a null QString.
    const QString start = QDir::current().exists("ctfpath") ? QDir::current().absoluteFilePath("ctfpath") : QString();
    const std::optional<std::string> chosen = files_.Choose(start);
    if (!chosen) return;
    settings_.CTfile = CutText(*chosen);
    // The field must show the text as CutText left it, because TakeValues later reads the field
    // and overwrites settings_.CTfile.
    Edit1->setText(QString::fromStdString(settings_.CTfile));
}

void OptionsDialog::ChooseFolder(QLineEdit* field) {
    const std::optional<std::string> chosen = folders_.Choose("Choose a folder", field->text());
    if (!chosen) return;
    // The slash is added before the cut, so that it counts towards the length: "/opt/tex" goes in
    // as "/opt/tex/", while a choice that already ends in a slash gets no second one.
    field->setText(QString::fromStdString(CutText(chosen->ends_with('/') ? *chosen : *chosen + "/")));
}

void OptionsDialog::CancelClick() { accept(); }

// Copies the widgets into settings_ without touching the settings file. The two directories are
// also written back to their fields, so the user sees the form that was taken.
void OptionsDialog::TakeValues() {
    settings_.PKpath = DirectoryPart(TypedFolder(Dir1->text()));
    Dir1->setText(QString::fromStdString(settings_.PKpath));
    settings_.TFMpath = DirectoryPart(TypedFolder(Dir2->text()));
    Dir2->setText(QString::fromStdString(settings_.TFMpath));
    settings_.CTfile = Text(Edit1);
    settings_.Preview = static_cast<std::int16_t>(EncodingIndex());
    settings_.CallGFtoPK = cbGFtoPK->isChecked();
    settings_.CallPLtoTF = cbPLtoTF->isChecked();
}

// Returns false only when storing failed, which makes done keep the dialog open. Missing tool
// folders merely bring up a warning and do not prevent closing.
bool OptionsDialog::FormClose() {
    TakeValues();
    try {
        // settings_ already holds the new values here, so they survive an exception. Either store
        // may throw; if the second one does, the first has already been carried out.
        StoreSettings(settingsFile_, settings_);
        // Written only when changed, so that the settings file stays as the six keys leave it.
        if (cbWarnNoCodeTable->isChecked() != LoadWarnWithoutCodeTable(settingsFile_))
            StoreWarnWithoutCodeTable(settingsFile_, cbWarnNoCodeTable->isChecked());
    } catch (const RastrumError& error) {
        Message report = ErrorReport(error);
        // A detail such as "Disk full" becomes "Disk full." with kRunOnly on the next line; an
        // empty one leaves kRunOnly alone, without a stray full stop.
        report.detail = (report.detail.empty() ? "" : report.detail + ".\n") + kRunOnly;
        messages_.Show(report);
        storeFailed_ = true;
        CloseUnstored->show();
        return false;
    }
    const std::vector<std::string> missing = MissingToolFolders(settings_, {});
    if (!missing.empty()) messages_.Show(MissingFoldersMessage(missing, "The TeX tools cannot run until they exist."));
    return true;
}

// QDialog's accept and reject both arrive here, so this one override covers each way of closing.
// OK after a failure goes through FormClose again and thereby retries the store.
void OptionsDialog::done(int result) {
    if (storeFailed_ && result == QDialog::Rejected) {
        // Picks up edits made since the failed attempt, so that the values in force are those last
        // seen in the dialog.
        TakeValues();
    } else if (!FormClose()) {
        // Leaving without QDialog::done keeps the dialog on the screen with its edits.
        return;
    }
    QDialog::done(result);
}

void OptionsDialog::showEvent(QShowEvent* event) {
    cbWarnNoCodeTable->setChecked(LoadWarnWithoutCodeTable(settingsFile_));  // Convert may have turned it off
    // A failure belongs to one showing: if the flag stayed set, Esc in the next showing would
    // close without trying to store.
    storeFailed_ = false;
    CloseUnstored->hide();
    QDialog::showEvent(event);
}

}  // namespace rastrum::ui
