#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class QCloseEvent;
class QListWidget;
class QPlainTextEdit;

namespace ui {

// Product heading, version and build revision, and the licence texts of the libraries that the
// program contains, one list entry per library. Built without parent and run modally.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    struct License {
        QString label;
        QString resourcePath;
    };

    // The libraries of this build, in the order of the list.
    static QVector<License> licenses();

    explicit AboutDialog(QWidget* parent = nullptr);
    // The dialog with another licence list (for tests): the list ends silently before the first
    // entry whose text cannot be read.
    explicit AboutDialog(const QVector<License>& entries, QWidget* parent = nullptr);

    // Appends an entry with the label and the UTF-8 text of the resource (up to its first NUL).
    // Throws ui::exception::FileReadError when the resource cannot be opened.
    void addLicense(const QString& label, const QString& resourcePath);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* licenseList_ = nullptr;
    QPlainTextEdit* licenseText_ = nullptr;
};

}  // namespace ui
