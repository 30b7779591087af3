/*
 * Reads the stored tree's bytes from the user's INI settings and passes them to the legacy
 * converter; independently of that, words the message for a failed import.
 */
#include "ui/utility/corvane1TreeImporter.h"

#include <QCoreApplication>
#include <QSettings>

namespace ui::corvane1TreeImporter {

std::string import() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                       QStringLiteral("Corvane"));
    settings.beginGroup(QStringLiteral("HandSelection"));
    const QString key = QStringLiteral("HandSelectionTreeNew");
    // Without this, a missing key would reach the converter as an empty blob.
    if (!settings.contains(key)) return {};
    // The temporary array lives until the call returns, so the view taken of it stays valid.
    return backend::serialization::legacy::getXMLMementoFromInternalTreeMemento(
        settings.value(key).toByteArray());
}

QString importErrorText(const QString& error, const QString& supportAddress) {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("corvane1TreeImporter", text);
    };
    QString text = tr("Import failed with the following error: ") + error + QStringLiteral("\n");
    if (supportAddress.isEmpty()) {
        return text + tr("You can retry the import later via the menu option of Corvane.");
    }
    // The address joins two separately translated pieces, whose spaces beside it must stay.
    return text +
           tr("You can retry the import later via the menu option of Corvane or send your "
              "Corvane.ini file to ") +
           supportAddress + tr(" and we can analyze for you what is wrong.");
}

}  // namespace ui::corvane1TreeImporter
