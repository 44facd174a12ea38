#include "gui/MessageBoxDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace
{

const QString appTitle = QStringLiteral("Tarumo");

// The real dialogs, over the active window so that they stay in front of the modal screen that asks.
class MessageBoxes : public Dialogs
{
public:
    void message(const QString &text) override { showBox(QMessageBox::NoIcon, displayedMessage(text)); }

    bool question(const QString &text, Default defaultButton) override
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Aviso"), displayedMessage(text), QMessageBox::NoButton,
            QApplication::activeWindow());
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(defaultButton == Default::Yes ? yes : no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &initial) override
    {
        QInputDialog dialog(QApplication::activeWindow());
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
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
    }

    QString saveFile(
        const QString &caption, const QString &folder, const QString &filter, QString *selectedFilter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter, selectedFilter);
    }

    void error(const QString &text) override
    {
        showBox(QMessageBox::Critical, displayedMessage(errorReportText(text)));
    }

private:
    static void showBox(QMessageBox::Icon icon, const QString &text)
    {
        QMessageBox box(icon, appTitle, text, QMessageBox::Ok, QApplication::activeWindow());
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
    }
};

} // namespace

Dialogs &messageBoxDialogs()
{
    static MessageBoxes real;
    return real;
}
