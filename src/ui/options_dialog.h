#pragma once
// TOptDlg, "Rastrum options": the six settings on three tabs. Loads them from the settings file
// when created and stores all six every time it closes, by "OK", the title-bar close or Escape;
// a store that fails is reported and keeps the dialog open.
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

class TOptDlg final : public QDialog {
    Q_OBJECT
public:
    TOptDlg(SettingsFile& settingsFile, CodeTableFileChooser& files, MessageSink& messages, QWidget* parent = nullptr);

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
    QCheckBox* cbPLtoTF;
    QLabel* Label2;
    QLineEdit* Dir2;
    QPushButton* Cancel;

    // The selected radio button: -1 (none), 0 "source", 1 "destination".
    int EncodingIndex() const;

public slots:
    void Button1Click();
    void CancelClick();

public:
    void done(int result) override;

private:
    void BuildCommonTab(QWidget* page);
    void FormCreate();
    bool FormClose();
    void SelectEncoding(int index);

    SettingsFile& settingsFile_;
    CodeTableFileChooser& files_;
    MessageSink& messages_;
    Settings settings_;
    QButtonGroup* encoding_;
};

}  // namespace rastrum::ui
