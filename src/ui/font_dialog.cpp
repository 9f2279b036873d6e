/*
 * Runs the choice of a face: an installed TrueType family, one of its styles and a point size,
 * with a sample line that follows the controls. The text in the family field decides: picking in
 * the family list writes into that field, and the sample and the confirmation both look the family
 * up from it. A new family refills the style list, keeps or replaces the selected style and then
 * redraws the sample once. The chooser refreshes the catalog, lends the dialog two lookups into it
 * and hands back the confirmed choice, or nothing after a cancel.
 */
#include "ui/font_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace rastrum::ui {

namespace {

// Walked byte by byte as glyph codes, not decoded as UTF-8, so each accented letter has to stay a
// single byte.
constexpr const char* kSampleText = "AaBbYyZz 0123 \xE9\xE8\xFC";  // bytes of code page 1252
constexpr int kDefaultPointSize = 12;  // the chooser's first proposal: 16 pixels on a 96 dpi screen

bool SameName(const QString& a, const std::string& b) {
    return a.compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The faces of one family must stand next to each other in `faces`: only the last group is
// compared, so families A, B, A would give three groups. Each group gets a style as soon as it is
// made, so no family comes out without one.
std::vector<FamilyStyles> GroupByFamily(const std::vector<FaceEntry>& faces) {
    std::vector<FamilyStyles> families;
    for (const FaceEntry& face : faces) {
        if (face.family == kNoFontFaceName) continue;
        if (families.empty() || families.back().family != face.family) families.push_back({face.family, {}});
        std::vector<std::string>& styles = families.back().styles;
        // Two faces that share a style name, such as two files of one font, give one entry.
        if (std::find(styles.begin(), styles.end(), face.style) == styles.end()) styles.push_back(face.style);
    }
    return families;
}

std::vector<std::string> StylesInReadingOrder(const FontCatalog& catalog, const std::string& family) {
    std::vector<std::string> styles;
    for (const FamilyFace& face : catalog.ListFamilyFaces(family)) styles.push_back(face.face.style);
    return styles;
}

SampleView::SampleView(FaceCache& faces, QWidget* parent) : QWidget(parent), faces_(faces) {
    setMinimumHeight(100);
}

void SampleView::ShowFace(const std::string& family, const std::string& style, int pointSize) {
    family_ = family;
    style_ = style;
    pointSize_ = pointSize;
    update();
}

// Measures the line first and draws it second, because the height may have to shrink to fit the
// width.
void SampleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter, faces_);
    canvas.Fill(0, 0, width(), height(), kWhite);
    if (family_.empty()) return;
    // Points become pixels at 72 points to the inch: 12 pt at 96 dpi is 12 * 96 / 72 = 16. The cap
    // leaves 2 pixels above and below the line.
    int cellHeight = std::min(height() - 4, static_cast<int>(std::lround(pointSize_ * logicalDpiY() / 72.0)));
    canvas.SetFont({family_, style_, cellHeight, kBlack});
    // A line wider than the view is shown smaller, whole, rather than cut at the right.
    int lineWidth = 0;
    for (const char* byte = kSampleText; *byte != '\0'; ++byte)
        lineWidth += canvas.CodeAdvance(static_cast<std::uint8_t>(*byte));
    // The 8 pixels are the margins of 4 on each side. In a view narrower than that, room is
    // negative and even an empty line would count as too wide, so the second test keeps the
    // division below from dividing by zero.
    if (const int room = width() - 8; lineWidth > room && lineWidth > 0) {
        cellHeight = std::max(1, cellHeight * room / lineWidth);
        canvas.SetFont({family_, style_, cellHeight, kBlack});
    }
    int x = 4;
    for (const char* byte = kSampleText; *byte != '\0'; ++byte) {
        // Through an unsigned type, since a plain char may be signed and would make 0xE9 negative.
        const auto code = static_cast<std::uint8_t>(*byte);
        canvas.DrawCode(x, 2, code);
        x += canvas.CodeAdvance(code);
    }
}

FontDialog::FontDialog(const std::vector<FaceEntry>& faces, FaceCache& drawable, RegularStyle regularStyle,
                       StyleOrder styleOrder, const std::optional<FontChoice>& initial, QWidget* parent)
    : QDialog(parent),
      families_(GroupByFamily(faces)),
      regularStyle_(std::move(regularStyle)),
      styleOrder_(std::move(styleOrder)) {
    setObjectName("FontDialog1");
    setWindowTitle("Font");
    FamilyEdit = new QLineEdit(this);
    FamilyEdit->setObjectName("FamilyEdit");
    FamilyList = new QListWidget(this);
    FamilyList->setObjectName("FamilyList");
    for (const FamilyStyles& family : families_) FamilyList->addItem(QString::fromStdString(family.family));
    StyleList = new QListWidget(this);
    StyleList->setObjectName("StyleList");
    SizeBox = new QSpinBox(this);
    SizeBox->setObjectName("SizeBox");
    SizeBox->setRange(kSmallestPointSize, kLargestPointSize);
    SizeBox->setSuffix(" pt");
    Sample = new SampleView(drawable, this);
    Sample->setObjectName("Sample");
    Problem = new QLabel(this);
    Problem->setObjectName("Problem");
    Problem->setStyleSheet("color: #800000");
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName("Buttons");

    auto* grid = new QGridLayout;
    const auto labelFor = [this](const char* text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    grid->addWidget(labelFor("&Font:", FamilyEdit), 0, 0);
    grid->addWidget(labelFor("&Style:", StyleList), 0, 1);
    grid->addWidget(labelFor("Si&ze:", SizeBox), 0, 2);
    grid->addWidget(FamilyEdit, 1, 0);
    grid->addWidget(FamilyList, 2, 0);
    grid->addWidget(StyleList, 1, 1, 2, 1);
    grid->addWidget(SizeBox, 1, 2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new QLabel("Sample:", this));
    column->addWidget(Sample);
    column->addWidget(Problem);
    column->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, &FontDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &FontDialog::reject);
    // textEdited comes from the user's typing only, so the setText in FamilyPicked does not come
    // back here.
    connect(FamilyEdit, &QLineEdit::textEdited, this, [this] { FamilyTyped(); });
    connect(FamilyList, &QListWidget::currentRowChanged, this, [this] { FamilyPicked(); });
    connect(StyleList, &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
    connect(SizeBox, &QSpinBox::valueChanged, this, [this] { ShowSample(); });

    // Set after the connections and after the range, so that the sample follows the value and a
    // size outside the range is clamped.
    SizeBox->setValue(initial ? initial->pointSize : kDefaultPointSize);
    if (initial) {
        FamilyEdit->setText(QString::fromStdString(initial->family));
        FamilyEdit->selectAll();  // typing a name replaces the last one, as in other font dialogs
        // setText does not emit textEdited, so the lists are brought in line by hand.
        FamilyTyped();
        // A style the family no longer has is passed over, and the one ShowStyles selected stays.
        const QList<QListWidgetItem*> style = StyleList->findItems(QString::fromStdString(initial->style), Qt::MatchExactly);
        if (!style.isEmpty()) StyleList->setCurrentItem(style.front());
    }
}

QStringList FontDialog::Families() const {
    QStringList names;
    for (int row = 0; row < FamilyList->count(); ++row) names << FamilyList->item(row)->text();
    return names;
}

QStringList FontDialog::Styles() const {
    QStringList names;
    for (int row = 0; row < StyleList->count(); ++row) names << StyleList->item(row)->text();
    return names;
}

// The whole name must match, apart from case and surrounding spaces. The pointer leads into
// families_, which does not change after construction; FamilyTyped relies on that to turn it into
// a row.
const FamilyStyles* FontDialog::TypedFamily() const {
    const QString typed = FamilyEdit->text().trimmed();
    for (const FamilyStyles& family : families_)
        if (SameName(typed, family.family)) return &family;
    return nullptr;
}

void FontDialog::FamilyTyped() {
    const FamilyStyles* family = TypedFamily();
    // Without the blocker the new row would run FamilyPicked, which would overwrite the text being
    // typed with the catalog's spelling.
    const QSignalBlocker blocker(FamilyList);
    FamilyList->setCurrentRow(family ? static_cast<int>(family - families_.data()) : -1);
    ShowStyles(family);
}

void FontDialog::FamilyPicked() {
    const int row = FamilyList->currentRow();
    if (row < 0) return;
    FamilyEdit->setText(QString::fromStdString(families_[row].family));
    ShowStyles(&families_[row]);
}

// Keeps the selected style when the new family has one of the same name, else takes the regular
// one. A null family empties both list and selection, so the next match starts from its regular
// style.
void FontDialog::ShowStyles(const FamilyStyles* family) {
    const QString previous = StyleList->currentItem() ? StyleList->currentItem()->text() : QString();
    {
        // Clearing and refilling would otherwise redraw the sample at each change of row;
        // ShowSample runs once, after the block.
        const QSignalBlocker blocker(StyleList);
        StyleList->clear();
        if (family)
            for (const std::string& style : StylesInOrder(*family)) StyleList->addItem(QString::fromStdString(style));
        const QList<QListWidgetItem*> same = StyleList->findItems(previous, Qt::MatchExactly);
        StyleList->setCurrentRow(same.isEmpty() ? (family ? RegularStyleRow(*family) : -1) : StyleList->row(same.front()));
    }
    Problem->clear();
    ShowSample();
}

// The row holds for StyleList because both use StylesInOrder. Row 0 stands in when the regular
// style is not among the styles.
int FontDialog::RegularStyleRow(const FamilyStyles& family) const {
    const std::vector<std::string> styles = StylesInOrder(family);
    const auto found = std::find(styles.begin(), styles.end(), regularStyle_(family.family));
    return found == styles.end() ? 0 : static_cast<int>(found - styles.begin());
}

// The order asked for, keeping only the styles the family has and any it leaves out at the end.
std::vector<std::string> FontDialog::StylesInOrder(const FamilyStyles& family) const {
    if (!styleOrder_) return family.styles;
    std::vector<std::string> ordered;
    for (const std::string& style : styleOrder_(family.family))
        if (std::find(family.styles.begin(), family.styles.end(), style) != family.styles.end() &&
            std::find(ordered.begin(), ordered.end(), style) == ordered.end())
            ordered.push_back(style);
    // With Regular, Bold asked for and Bold, Thin, Regular in the family, the result is Regular,
    // Bold, Thin: no style is lost.
    for (const std::string& style : family.styles)
        if (std::find(ordered.begin(), ordered.end(), style) == ordered.end()) ordered.push_back(style);
    return ordered;
}

void FontDialog::ShowSample() {
    const FamilyStyles* family = TypedFamily();
    const QListWidgetItem* style = StyleList->currentItem();
    Sample->ShowFace(family ? family->family : "", style ? style->text().toStdString() : "", SizeBox->value());
}

// Returning without QDialog::accept keeps the dialog open and chosen_ as it was.
void FontDialog::accept() {
    const FamilyStyles* family = TypedFamily();
    if (!family) {
        Problem->setText("There is no TrueType font named \"" + FamilyEdit->text().trimmed() + "\".");
        return;
    }
    const QListWidgetItem* style = StyleList->currentItem();
    chosen_ = FontChoice{family->family,
                         style ? style->text().toStdString() : StylesInOrder(*family)[RegularStyleRow(*family)],
                         SizeBox->value()};
    QDialog::accept();
}

std::optional<FontChoice> QtFontChooser::Choose(const std::optional<FontChoice>& initial) {
    catalog_.Refresh();
    // Held for the whole call: both lambdas refer to this pointer, and the dialog calls them until
    // it closes.
    const std::shared_ptr<const FontCatalog> catalog = catalog_.Get();
    const auto regularStyle = [&catalog](const std::string& family) {
        const std::optional<FaceEntry> regular = catalog->FindFaceEntry(family, "");
        return regular ? regular->style : std::string();
    };
    const auto styleOrder = [&catalog](const std::string& family) { return StylesInReadingOrder(*catalog, family); };
    FontDialog dialog(catalog->ListTrueTypeFaces(), drawable_, regularStyle, styleOrder, initial, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace rastrum::ui
