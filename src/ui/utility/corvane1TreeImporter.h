#pragma once
// The personal range tree that the previous generation kept in its own settings (an INI store in
// the user scope, organisation "Velmora", application "Corvane"; group "HandSelection", key
// "HandSelectionTreeNew"), read only, as range-tree XML for the current personal tree.

#include <QByteArray>
#include <QString>
#include <string>

#include "backend/serialization/legacy/storedTree.h"

namespace ui::corvane1TreeImporter {

// The stored tree as legacy range-tree XML (UTF-8); the empty string when the settings hold no
// stored tree. A damaged tree throws backend::exception::RangeSerializeError. Nothing is created
// or written when the store is absent.
std::string import();

// The text of the "Import error" box for a failed import: the error, then how to retry and,
// when there is a support address, where to send the settings file.
QString importErrorText(const QString& error, const QString& supportAddress);

}  // namespace ui::corvane1TreeImporter

namespace backend::serialization::legacy {

inline TreeInternalMemento loadMemento(const QByteArray& blob) {
    return loadMemento(std::string_view(blob.constData(), static_cast<std::size_t>(blob.size())));
}

inline std::string getXMLMementoFromInternalTreeMemento(const QByteArray& blob) {
    return getXMLMementoFromInternalTreeMemento(
        std::string_view(blob.constData(), static_cast<std::size_t>(blob.size())));
}

}  // namespace backend::serialization::legacy
