/*
 * Words the warning about absent folders and, where a parent is absent too, names the outermost
 * folder to create.
 */
#include "ui/missing_folders.h"

#include <QDir>
#include <QFileInfo>

namespace rastrum::ui {

namespace {

// The outermost folder of `folder` that does not exist: the first one to create.
QString FirstMissing(const QString& folder) {
    QString missing = QDir::cleanPath(folder);
    // With only /a present, /a/b/c steps up to /a/b and stops there because /a exists. Comparing
    // up with missing ends the walk at the root, whose parent is itself.
    for (QString up = QFileInfo(missing).path(); up != missing && !QFileInfo(up).isDir(); up = QFileInfo(up).path())
        missing = up;
    return missing;
}

}  // namespace

Message MissingFoldersMessage(const std::vector<std::string>& folders, const std::string& before) {
    QStringList named, from;
    for (const std::string& folder : folders) {
        const QString path = QString::fromStdString(folder);
        named << path;
        const QString first = FirstMissing(QDir(path).absolutePath());
        // A folder whose parent exists is its own first missing one, so it adds nothing to the
        // "missing from" part.
        if (first != QDir::cleanPath(QDir(path).absolutePath())) from << first;
    }
    from.removeDuplicates();
    const bool one = folders.size() == 1;
    std::string text = (one ? "The folder " : "The folders ") + named.join(" and ").toStdString() +
                       (one ? " does not exist" : " do not exist");
    if (!from.isEmpty()) text += " (missing from " + from.join(" and ").toStdString() + " on)";
    return {text, kErrorTitle, MessageIcon::Warning,
            "Create " + std::string(one ? "it" : "them") + ", or choose another folder in Options. " + before};
}

}  // namespace rastrum::ui
