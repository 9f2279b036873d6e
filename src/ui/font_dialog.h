#pragma once
// The Font command's chooser over fontconfig: TrueType families only, the styles each family
// really has, sizes 4 to 72 points and a sample line drawn in the face itself. A typed family
// name that is not installed is refused; no face named "System" is ever offered.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "job/font_request.h"
#include "raster/font_catalog.h"
#include "ui/outside_services.h"
#include "ui/painter_canvas.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace rastrum::ui {

inline constexpr int kSmallestPointSize = 4;
inline constexpr int kLargestPointSize = 72;

// The families of the TrueType faces, each with its styles, in the catalog's order.
struct FamilyStyles {
    std::string family;
    std::vector<std::string> styles;
};
std::vector<FamilyStyles> GroupByFamily(const std::vector<FaceEntry>& faces);

// The styles of `family` by weight, then width, then slant (Lato: Regular, Italic, Bold, Bold
// Italic, Black, ...), the order people read them in.
std::vector<std::string> StylesInReadingOrder(const FontCatalog& catalog, const std::string& family);

// A line of text in one face at one size, drawn through the glyph tables' canvas.
class SampleView final : public QWidget {
    Q_OBJECT
public:
    SampleView(FaceCache& faces, QWidget* parent = nullptr);
    void ShowFace(const std::string& family, const std::string& style, int pointSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FaceCache& faces_;
    std::string family_;
    std::string style_;
    int pointSize_ = 0;
};

class FontDialog final : public QDialog {
    Q_OBJECT
public:
    // The regular style of a family (its regular weight, upright, normal width), which a family
    // picked first selects.
    using RegularStyle = std::function<std::string(const std::string& family)>;
    // A family's styles in the order people read them: by weight, then width, then slant. Empty:
    // the catalog's order.
    using StyleOrder = std::function<std::vector<std::string>(const std::string& family)>;

    FontDialog(const std::vector<FaceEntry>& faces, FaceCache& drawable, RegularStyle regularStyle,
               StyleOrder styleOrder, const std::optional<FontChoice>& initial, QWidget* parent = nullptr);

    const std::optional<FontChoice>& Chosen() const { return chosen_; }

    QLineEdit* FamilyEdit;
    QListWidget* FamilyList;
    QListWidget* StyleList;
    QSpinBox* SizeBox;
    SampleView* Sample;
    QLabel* Problem;
    QDialogButtonBox* Buttons;

    QStringList Families() const;
    QStringList Styles() const;

public:
    void accept() override;

private:
    const FamilyStyles* TypedFamily() const;
    void FamilyTyped();
    void FamilyPicked();
    void ShowStyles(const FamilyStyles* family);
    void ShowSample();
    int RegularStyleRow(const FamilyStyles& family) const;
    std::vector<std::string> StylesInOrder(const FamilyStyles& family) const;

    std::vector<FamilyStyles> families_;
    RegularStyle regularStyle_;
    StyleOrder styleOrder_;
    std::optional<FontChoice> chosen_;
};

class QtFontChooser final : public FontChooser {
public:
    QtFontChooser(CatalogSource& catalog, FaceCache& drawable, QWidget* parent = nullptr)
        : catalog_(catalog), drawable_(drawable), parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<FontChoice> Choose(const std::optional<FontChoice>& initial) override;

private:
    CatalogSource& catalog_;
    FaceCache& drawable_;
    QWidget* parent_;
};

}  // namespace rastrum::ui
