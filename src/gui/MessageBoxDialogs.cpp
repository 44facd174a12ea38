#include "gui/MessageBoxDialogs.h"
#include "gui/ScreenLayout.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>

namespace
{

const QString appTitle = QStringLiteral("Tarumo");

// The size, type and date columns of the file chooser in Brazilian Portuguese ("1,5 KB", "Pasta",
// "Arquivo txt", "15/12/2026 11:00"): Qt writes sizes and dates in the machine's locale, and its
// translations leave the kinds of file in English.
class BrazilianFileDetails : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    static constexpr int sizeColumn = 1;
    static constexpr int typeColumn = 2;
    static constexpr int dateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < sizeColumn || index.column() > dateColumn)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        switch (index.column()) {
        case dateColumn:
            return brazil.toString(files->lastModified(source), QLocale::ShortFormat);
        case typeColumn:
            return files->isDir(source) ? QStringLiteral("Pasta")
                                        : QStringLiteral("Arquivo %1").arg(files->fileInfo(source).suffix()).trimmed();
        default:
            return files->isDir(source) ? QString() : brazil.formattedDataSize(files->size(source));
        }
    }
};

// A message box is as narrow as its text, which can leave too little room for its caption beside the
// close box: "Senha Inválida!" came out under a caption cut to "T…o". The box is widened to show the
// caption whole.
void fitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont captionFont = box.font();
    captionFont.setBold(true);
    // Room for the window's icon and close box beside the caption.
    constexpr int frameButtons = 160;
    const int wanted = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + frameButtons;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
        grid->columnCount());
}

// The real dialogs, over the active window so that they stay in front of the modal screen that asks.
class MessageBoxes : public Dialogs
{
public:
    void message(const QString &text) override { showBox(QMessageBox::NoIcon, displayedMessage(text)); }

    bool question(const QString &text, Default defaultButton) override
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Aviso"), displayedMessage(text), QMessageBox::NoButton,
            QApplication::activeWindow(), dialogWindowFlags);
        fitCaption(box);
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(defaultButton == Default::Yes ? yes : no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &initial) override
    {
        QInputDialog dialog(QApplication::activeWindow(), dialogWindowFlags);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(displayedMessage(prompt));
        dialog.setTextValue(initial);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Cancela"));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    QString openFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        return chooseFile(QFileDialog::AcceptOpen, caption, folder, filter);
    }

    QString saveFile(
        const QString &caption, const QString &folder, const QString &filter, QString *selectedFilter) override
    {
        return chooseFile(QFileDialog::AcceptSave, caption, folder, filter, selectedFilter);
    }

    void error(const QString &text) override
    {
        showBox(QMessageBox::Critical, displayedMessage(errorReportText(text)));
    }

private:
    // Qt's own chooser, so that it speaks Portuguese on any machine: its texts come from Qt's
    // translation, and its dates and sizes, which Qt writes in the machine's locale, are rewritten in
    // the Brazilian one. Opening takes an existing file; saving asks before it replaces one.
    static QString chooseFile(QFileDialog::AcceptMode mode, const QString &caption, const QString &folder,
        const QString &filter, QString *selectedFilter = nullptr)
    {
        QFileDialog dialog(QApplication::activeWindow(), caption, folder, filter);
        dialog.setWindowFlags(dialogWindowFlags);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new BrazilianFileDetails(&dialog));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // Wide enough that size, type and date are read whole beside the name.
        dialog.resize(900, 500);
        if (auto *details = dialog.findChild<QTreeView *>()) {
            details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
            details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        if (dialog.exec() != QDialog::Accepted)
            return {};
        if (selectedFilter)
            *selectedFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().value(0);
    }

    static void showBox(QMessageBox::Icon icon, const QString &text)
    {
        QMessageBox box(icon, appTitle, text, QMessageBox::Ok, QApplication::activeWindow(), dialogWindowFlags);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        fitCaption(box);
        box.exec();
    }
};

} // namespace

Dialogs &messageBoxDialogs()
{
    static MessageBoxes real;
    return real;
}
