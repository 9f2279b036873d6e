#include "ui/about_box.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "ui/layout96.h"

namespace rastrum::ui {

QPixmap ProgramIcon(int size) {
    QPixmap icon(32, 32);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setPen(QColor(128, 128, 128));
    for (int k = 0; k < 32; k += 4) {
        painter.drawLine(k, 0, k, 31);
        painter.drawLine(0, k, 31, k);
    }
    // An "R" of whole raster cells.
    static constexpr const char* kRows[] = {"11110", "10001", "10001", "11110", "10100", "10010", "10001"};
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            if (kRows[row][column] == '1') painter.fillRect(6 + column * 4, 2 + row * 4, 4, 4, QColor(0, 0, 128));
    painter.end();
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("AboutBox");
    setWindowTitle("About Rastrum");
    const Layout96 layout(Layout96::ScreenDensity());
    setFixedSize(layout.Px(300), layout.Px(140));

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    layout.Place(Panel1, 4, 4, 292, 132);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    layout.Place(ProgramIcon, 16, 16, 32, 32);
    ProgramIcon->setPixmap(rastrum::ui::ProgramIcon(layout.Px(32)));
    ProgramIcon->setScaledContents(true);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    layout.Place(Bevel1, 12, 12, 40, 40);

    ProductName = new QLabel("Rastrum", Panel1);
    ProductName->setObjectName("ProductName");
    ProductName->setAlignment(Qt::AlignCenter);
    ProductName->setFont(layout.Font("Times New Roman", 19, true));
    layout.Place(ProductName, 56, 12, 224, 24);

    Version = new QLabel("Version 1.32", Panel1);
    Version->setObjectName("Version");
    Version->setAlignment(Qt::AlignCenter);
    Version->setFont(layout.Font("MS Sans Serif", 13));
    layout.Place(Version, 128, 40, 73, 16);

    Label1 = new QLabel("Help: Contents... in the Help menu", Panel1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(layout.Font("Courier New", 13));
    layout.Place(Label1, 8, 108, 276, 16);

    for (QWidget* content : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(ProgramIcon),
                             static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(ProductName),
                             static_cast<QWidget*>(Version), static_cast<QWidget*>(Label1)})
        content->installEventFilter(this);
}

void AboutBox::ContentClick() { accept(); }

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        ContentClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace rastrum::ui
