/*
 * Draws the program's icon from an SVG resource and builds the About box around it. ProgramIconSet
 * wraps an icon engine that renders the SVG on request, and ProgramIcon asks it for a square
 * picture, which the box shows in a label. The box places its frames and labels by fixed design
 * coordinates passed through Layout96. It then filters the events of each of them, so that a mouse
 * release on any one accepts the dialog.
 */
#include "ui/about_box.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include "ui/layout96.h"

namespace rastrum::ui {

namespace {

constexpr const char* kIconFile = ":/icons/rastrum.svg";

// Draws the SVG at the size asked, in device pixels, so the icon is sharp at every density.
class SvgIconEngine final : public QIconEngine {
public:
    // The mode and state are ignored, so a disabled or selected icon looks like the normal one.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        QSvgRenderer(QString(kIconFile)).render(painter, rect);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap drawn(size);
        // A new QPixmap holds undefined pixels, and the SVG may not cover them all.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, drawn.rect(), mode, state);
        return drawn;
    }
    // The engine has no state, so a new one is as good as a copy.
    QIconEngine* clone() const override { return new SvgIconEngine; }
};

}  // namespace

QPixmap ProgramIcon(int size) { return ProgramIconSet().pixmap(size, size); }

// QIcon takes ownership of the engine.
QIcon ProgramIconSet() { return QIcon(new SvgIconEngine); }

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
    // Inside the class the plain name means the label member, so the function needs its namespace.
    ProgramIcon->setPixmap(rastrum::ui::ProgramIcon(layout.Px(32)));
    ProgramIcon->setScaledContents(true);

    // Created after the icon, so it lies above it and receives the clicks there. It leaves 4 units
    // around the icon on every side: 12 + 4 = 16, and 16 + 32 + 4 = 12 + 40.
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
        // Consuming the release keeps it from going on to the parent panel, whose filter would
        // accept a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace rastrum::ui
