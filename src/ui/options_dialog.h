#pragma once
// OptionsDialog, "Rastrum options": the six settings on three tabs. Loads them from the settings file
// when created and stores all six every time it closes, by "OK", the title-bar close or Escape.
// A store that fails is reported with its reason and keeps the dialog open: "OK" tries again,
// while "Cancel" (shown from then on), Escape and the title-bar close close it, the values in
// force for this run only.
#include <QDialog>

#include "common/messages.h"
#include "settings/settings.h"
#include "ui/outside_services.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rastrum::ui {

class OptionsDialog final : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(SettingsFile& settingsFile, CodeTableFileChooser& files, FolderChooser& folders,
                  MessageSink& messages, QWidget* parent = nullptr);

    const Settings& CurrentSettings() const { return settings_; }

    QTabWidget* TabbedNotebook1;
    QGroupBox* rgEncode;
    QRadioButton* rbSource;
    QRadioButton* rbDestination;
    QLabel* Label3;
    QPushButton* Button1;
    QLineEdit* Edit1;
    QCheckBox* cbGFtoPK;
    QLabel* Label1;
    QLineEdit* Dir1;
    QPushButton* Dir1Browse;
    QCheckBox* cbPLtoTF;
    QLabel* Label2;
    QLineEdit* Dir2;
    QPushButton* Dir2Browse;
    QCheckBox* cbWarnNoCodeTable;  // Convert's warning when no code table is given
    QPushButton* Cancel;  // captioned "OK"
    QPushButton* CloseUnstored;  // "Cancel", shown once a store has failed

    // The selected radio button: -1 (none), 0 "source", 1 "destination".
    int EncodingIndex() const;

public slots:
    void Button1Click();
    void CancelClick();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildCommonTab(QWidget* page);
    void FormCreate();
    void TakeValues();
    bool FormClose();
    void SelectEncoding(int index);
    void ChooseFolder(QLineEdit* field);

    SettingsFile& settingsFile_;
    CodeTableFileChooser& files_;
    FolderChooser& folders_;
    MessageSink& messages_;
    Settings settings_;
    QButtonGroup* encoding_;
    bool storeFailed_ = false;  // in this display
};

}  // namespace rastrum::ui
