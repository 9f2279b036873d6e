#pragma once
// AboutBox, "About Rastrum": no title-bar buttons and no button; a click anywhere on its
// content closes it.
#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QFrame;
class QLabel;

namespace rastrum::ui {

// The program's icon, a letter R in printer dots on a glyph-table grid, drawn from its SVG: as a
// picture of `size` x `size` pixels, and as an icon sharp at every size it is asked for.
QPixmap ProgramIcon(int size);
QIcon ProgramIconSet();

class AboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QFrame* Bevel1;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label1;

public slots:
    // Panel1Click, ProgramIconClick, ProductNameClick, VersionClick and Label1Click in one.
    void ContentClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace rastrum::ui
