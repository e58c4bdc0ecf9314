/*
 * Implements Dialogs with Qt widgets. MessageBox, ShowMessage and ShowError all go through RunBox,
 * which builds a QMessageBox, widens it to fit its title with a spacer sized by BoxWidthForTitle,
 * and runs it modally. Their text first passes through BoxText. TitleForIcon and QtIcon turn a
 * MsgIcon into a title and a Qt icon. BrowseForFolder runs FolderDialog and OpenFile runs a
 * QFileDialog fed by NameFiltersFrom; both write the choice back through their string argument
 * only when the user accepts, and return false otherwise.
 */
#include "platform/gui/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>

#include "platform/gui/folder_dialog.h"

namespace gui {

QString TitleForIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error:
            return QStringLiteral("Error");
        case MsgIcon::Question:
            return QStringLiteral("Confirm");
        case MsgIcon::Information:
            return QStringLiteral("Information");
        // None gets an empty title, so the box's title bar stays blank.
        case MsgIcon::None:
            break;
    }
    return QString();
}

QString BoxText(const std::string& text) {
    QString t = QString::fromStdString(text);
    // CR LF is replaced before lone CR, so "a\r\nb" becomes "a\nb" rather than two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

QStringList NameFiltersFrom(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QChar('|'));
    QStringList filters;
    // Parts pair up as description then patterns; an odd last part has no patterns and is dropped.
    // Example: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // SkipEmptyParts drops the empty patterns that ";;" or a trailing ";" would give.
        QStringList patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QChar(' ')) + QChar(')');
    }
    return filters;
}

int BoxWidthForTitle(const QString& title) {
    // Title bars draw their text bold in the window font.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Beside the text the bar holds the window's icon and up to three
    // buttons, each about as wide as the bar is high, and the frame's edges.
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                             metrics.height() + 8);
    // With a 20-pixel bar and a 100-pixel title this gives 100 + 4 * 20 + 16 = 196 pixels: four
    // bar widths for the icon and three buttons, 16 for the frame's edges.
    return metrics.horizontalAdvance(title) + 4 * bar + 16;
}

namespace {

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

int RunBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, owner);
    // The box sizes itself to its layout, so the room its title needs is an
    // empty row across the layout, as wide as that title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(BoxWidthForTitle(title), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Ok is the default in every box, so Enter accepts; Escape maps to Cancel only when the box
    // has a Cancel button.
    box.setDefaultButton(QMessageBox::Ok);
    if (buttons & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    return box.exec();
}

}  // namespace

MsgResult QtDialogs::MessageBox(QWidget* owner, const std::string& text, MsgIcon icon,
                                MsgButtons buttons) {
    // Only OkCancel gets two buttons; any other value shows Ok alone.
    auto qtButtons = buttons == MsgButtons::OkCancel
                         ? QMessageBox::Ok | QMessageBox::Cancel
                         : QMessageBox::StandardButtons(QMessageBox::Ok);
    int r = RunBox(owner, QtIcon(icon), TitleForIcon(icon), BoxText(text), qtButtons);
    // A box with Ok alone reports Ok however it was closed; for OkCancel any result other than Ok,
    // Escape included, is Cancel.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    return r == QMessageBox::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

void QtDialogs::ShowMessage(QWidget* owner, const std::string& title, const std::string& text) {
    // The result is dropped: the box offers only Ok.
    RunBox(owner, QMessageBox::NoIcon, QString::fromStdString(title), BoxText(text),
           QMessageBox::Ok);
}

void QtDialogs::ShowError(QWidget* owner, const std::string& title, const std::string& text) {
    RunBox(owner, QMessageBox::Critical, QString::fromStdString(title), BoxText(text),
           QMessageBox::Ok);
}

bool QtDialogs::BrowseForFolder(QWidget* owner, const std::string& title, const std::string& root,
                                std::string& folder) {
    // The root is a display name; one that names no folder here ("我的电脑")
    // leaves the whole file system in the tree.
    const QString rootDir = QString::fromStdString(root);
    const QString top = root != " " && QFileInfo(rootDir).isDir() ? rootDir : QString();
    const QString text = QString::fromStdString(folder);
    // A preselection that is no existing folder is replaced in the caller's string too, before the
    // dialog runs, so the caller sees kNoPreselection even after a cancel.
    if (!QFileInfo(text).isDir()) folder = kNoPreselection;
    const QString preselect = folder == kNoPreselection ? QString() : text;

    FolderDialog dialog(owner, QString::fromStdString(title), top, preselect);
    // A cancel or an empty choice returns false and leaves folder as set above.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenFolder().isEmpty()) return false;
    folder = QDir::toNativeSeparators(dialog.ChosenFolder()).toStdString();
    return true;
}

bool QtDialogs::OpenFile(QWidget* owner, const std::string& filter, std::string& fileName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The chosen file need not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The type list shows each filter's description alone.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFiltersFrom(filter);
    dialog.setNameFilters(filters);
    // The first pair is preselected; with fewer than two parts the list is empty and nothing is
    // selected.
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    // A previous name reopens the dialog in that file's folder with the file selected;
    // absolutePath resolves a relative name against the current folder.
    if (!fileName.empty()) {
        QFileInfo last(QString::fromStdString(fileName));
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    // Only the first selected file is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
    return true;
}

}  // namespace gui
